// ExtractJpegToBmp writing its BMP file to a drive without room for it: the
// drive S:, a real file system of 256 KiB. Only the drive is short; the
// stream, the decoding and the C run-time's streams are the real ones.
#include <gtest/gtest.h>

#include <string>

#include "jpeg_extract.h"
#include "picture_files.h"
#include "small_drive.h"

namespace {

using namespace pictures_test;

TEST(FullDrive, ExtractionFailsAndLeavesNoPartialPicture) {
  const std::string root = fixture::SmallDriveRoot();
  if (root.empty()) GTEST_SKIP() << "no small drive S: (making one needs root)";
  struct Case {
    const char *what;
    int width, height;
    int result;
  } cases[] = {
      {"a picture that fits", 64, 64, 1},
      {"larger than the drive: the last flush fails", 320, 320, 0},
      {"larger than the stream's buffer too: a row's write fails", 1024, 512, 0},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    ScratchFiles files;
    const std::string data =
        files.Write("data.bin", fixture::SolidJpeg(k.width, k.height, {200, 100, 50}));
    const std::string bmp = root + "picture.bmp";
    EXPECT_EQ(ExtractJpegToBmp(data.c_str(), bmp.c_str(), 0, 0), k.result);
    if (k.result) {
      const uint32_t row = ((uint32_t)k.width * 3 + 3) / 4 * 4;
      EXPECT_EQ(ReadBytes(bmp).size(), 54 + row * k.height);
      EXPECT_TRUE(RemoveFile(bmp)) << "the BMP file is still open";
    } else {
      EXPECT_FALSE(FileExists(bmp)) << "a partial picture is left";
    }
    EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
  }
}

}  // namespace
