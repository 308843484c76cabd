// The size a JPEG stream's header declares, read before the picture is
// decoded. Runs in both trees.
#include <gtest/gtest.h>

#include "content_reader.h"
#include "jpeg_size.h"
#include "picture_files.h"
#include "saver_writer.h"

namespace {

using pictures_test::RemoveFile;
using pictures_test::ScratchFiles;

// ReadJpegSize takes a data file and a byte offset, and gives 1 with the declared size, or 0 with
// both outputs set to 0.
TEST(JpegSize, EachStreamOfAContentFileAndEveryPlaceThatHoldsNone) {
  fixture::JpegOptions progressive;
  progressive.progressive = true;
  writer::SaverContent c;
  c.banner = "Not a picture";
  c.settings.PictureCount = 2;
  c.pictures = {fixture::SolidJpeg(9, 7, {1, 2, 3}),
                fixture::SolidJpeg(640, 3, {200, 10, 10}, progressive)};
  const std::string bytes = writer::LayOutSaverData(c);
  const fixture::ReadBack r = fixture::ReadContentBytes(bytes);
  ASSERT_TRUE(r.scene_ok);
  // The offsets are read back from the laid-out bytes, so the test follows whatever place the
  // writer gives each stream.
  const int32_t first = (int32_t)r.scene.jpeg_offsets[0], second = (int32_t)r.scene.jpeg_offsets[1];
  struct Case {
    const char *what;
    int32_t offset;
    int read;
    uint32_t width, height;
  } cases[] = {
      {"the first stream", first, 1, 9, 7},
      {"the second, progressive", second, 1, 640, 3},
      {"the banner", 3584, 0, 0, 0},
      {"the middle of a stream", first + 20, 0, 0, 0},
      {"past the end", (int32_t)bytes.size() + 1000, 0, 0, 0},
      {"before the start", -1, 0, 0, 0},
  };
  ScratchFiles files;
  const std::string data = files.Write("saver.dat", bytes);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // Both start at 99, so a call that fails without writing its outputs does not pass for one
    // that sets them to 0.
    uint32_t width = 99, height = 99;
    EXPECT_EQ(ReadJpegSize(data.c_str(), k.offset, &width, &height), k.read);
    EXPECT_EQ(width, k.width);
    EXPECT_EQ(height, k.height);
  }
  uint32_t width = 99, height = 99;
  // The outputs start at 99 again: left untouched they would add up to 198.
  EXPECT_EQ(ReadJpegSize(files.Path("missing.dat").c_str(), 0, &width, &height), 0);
  EXPECT_EQ(width + height, 0u);
  // Windows refuses to remove a file held open without delete sharing, so this shows whether a
  // ReadJpegSize call above kept its handle.
  EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
}

}  // namespace
