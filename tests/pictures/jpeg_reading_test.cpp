// The reading layer's error frame and sources: the library's fatal errors
// and a stop come back to the caller as a failure with the error's code and
// words, warnings are counted with the first one's words, and every source
// gives the same stream; a stream inside a content file ends where its end
// marker does, or at the file's end with a warning.
#include "jpeg_reading.h"

#include <gtest/gtest.h>

#include <jerror.h>

#include <cstdio>
#include <memory>
#include <string>

#include "broken_content.h"
#include "content_reader.h"
#include "jpeg_fixture.h"
#include "picture_files.h"

namespace {

using namespace pictures_test;

// What the steps saw of the stream.
struct Seen {
  bool stop_after_header = false;
  uint32_t width = 0, height = 0;
  int rows = 0;
};

// The header, then every row as blue, green, red.
int ReadAllRows(JpegDecoder *d, void *context) {
  Seen *seen = (Seen *)context;
  jpeg_read_header(&d->cinfo, TRUE);
  seen->width = d->cinfo.image_width;
  seen->height = d->cinfo.image_height;
  if (seen->stop_after_header) StopJpegSteps((j_common_ptr)&d->cinfo);
  ChooseJpegScale(&d->cinfo, 0);
  JSAMPARRAY samples = ChooseBgrOutput(&d->cinfo);
  jpeg_start_decompress(&d->cinfo);
  std::string row(d->cinfo.output_width * 3, '\0');
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    ReadBgrRow(&d->cinfo, samples, (unsigned char *)&row[0]);
    seen->rows++;
  }
  jpeg_finish_decompress(&d->cinfo);
  return 1;
}

TEST(JpegReading, FailuresComeBackThroughTheFrameWithTheirWords) {
  const std::string good = fixture::EncodeJpeg(
      24, 16, [](int x, int y) { return fixture::Rgb{(uint8_t)(x * 9), (uint8_t)(y * 13), 90}; });
  const std::string cut = good.substr(0, (broken::ScanData(good) + good.size()) / 2);
  const struct {
    const char *what;
    std::string bytes;
    bool stop;
    int result;
    int code;              // the fatal error's, 0 for none
    bool warns;
    const char *words;     // how the kept words begin
  } cases[] = {
      {"a whole stream", good, false, 1, 0, false, ""},
      {"no stream at all", "a shopping list", false, kJpegStepsFailed, JERR_NO_SOI, false,
       "Not a JPEG"},
      {"a stop asked after the header", good, true, kJpegStepsFailed, 0, false, ""},
      {"a stream cut in its scan", cut, false, 1, 0, true, "Premature end of JPEG file"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    JpegDecoder d;
    OpenJpegMemory(&d, c.bytes.data(), c.bytes.size());
    Seen seen;
    seen.stop_after_header = c.stop;
    const int result = DecodeJpeg(&d, ReadAllRows, &seen);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(d.errors.code, c.code);
    EXPECT_EQ(d.errors.pub.num_warnings > 0, c.warns);
    EXPECT_EQ(std::string(d.errors.message).rfind(c.words, 0), 0u) << d.errors.message;
    if (result == 1) {
      EXPECT_EQ(seen.rows, 16);
    }
    CloseJpegDecoder(&d);
  }
}

TEST(JpegReading, EverySourceGivesTheSameStream) {
  const std::string stream = fixture::SolidJpeg(40, 24, {200, 40, 40});
  const std::string before(100, 'x'), after = "what follows the stream";
  const std::string file_bytes = before + stream + after;
  ScratchFiles files;
  const std::string path = files.Write("data.bin", file_bytes);
  const content::ContentFile content = fixture::MemoryContentFile(&file_bytes);
  auto source = std::make_unique<JpegContentSource>();

  JpegDecoder from_file, from_memory, from_content;
  ASSERT_EQ(OpenJpegFile(&from_file, path.c_str(), (int32_t)before.size()), 1);
  OpenJpegMemory(&from_memory, stream.data(), stream.size());
  OpenJpegContent(&from_content, content, (uint32_t)before.size(), source.get());
  for (JpegDecoder *d : {&from_file, &from_memory, &from_content}) {
    Seen seen;
    EXPECT_EQ(DecodeJpeg(d, ReadAllRows, &seen), 1);
    EXPECT_EQ(seen.width, 40u);
    EXPECT_EQ(seen.rows, 24);
    EXPECT_EQ(d->errors.pub.num_warnings, 0);
    CloseJpegDecoder(d);
  }
  // The content file's stream ends at its end marker, whatever follows.
  EXPECT_FALSE(source->ran_out);
  EXPECT_EQ(JpegContentBytesRead(*source, (uint32_t)before.size()), stream.size());

  // A stream the file's end cuts: the rest is filled in, with a warning.
  const std::string cut =
      before + stream.substr(0, (broken::ScanData(stream) + stream.size()) / 2);
  const content::ContentFile cut_content = fixture::MemoryContentFile(&cut);
  JpegDecoder from_cut;
  OpenJpegContent(&from_cut, cut_content, (uint32_t)before.size(), source.get());
  Seen seen;
  EXPECT_EQ(DecodeJpeg(&from_cut, ReadAllRows, &seen), 1);
  EXPECT_TRUE(source->ran_out);
  EXPECT_GT(from_cut.errors.pub.num_warnings, 0);
  CloseJpegDecoder(&from_cut);

  // Offsets that name no stream open nothing.
  JpegDecoder none;
  EXPECT_EQ(OpenJpegFile(&none, path.c_str(), -1), 0);
  EXPECT_EQ(OpenJpegFile(&none, files.Path("missing.bin").c_str(), 0), 0);
}

}  // namespace
