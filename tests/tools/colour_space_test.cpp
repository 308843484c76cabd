// Which colour spaces the saver shows is one rule: the extraction, the look
// inside a saver and the maker's stored photographs take exactly the
// streams whose library output it names, and refuse the rest.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "colour_spaces.h"
#include "content_reader.h"
#include "jpeg_extract.h"
#include "jpeg_fixture.h"
#include "photo_fixture.h"
#include "picture_files.h"
#include "saver_info.h"
#include "saver_writer.h"
#include "stored_photo.h"

namespace {

// mgr has to stay the first member: the library keeps only a pointer to it, and QuietExit casts
// that pointer back to the whole struct.
struct QuietError {
  jpeg_error_mgr mgr;
  jmp_buf resume;
};
// libjpeg's own error_exit ends the process, and a replacement must not return to the library,
// hence the jump back to the setjmp in OutputSpace.
void QuietExit(j_common_ptr cinfo) { longjmp(((QuietError *)cinfo->err)->resume, 1); }

// The colour space the library delivers the stream in by default.
J_COLOR_SPACE OutputSpace(const std::string &jpeg) {
  jpeg_decompress_struct cinfo;
  QuietError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = QuietExit;
  J_COLOR_SPACE space = JCS_UNKNOWN;
  if (setjmp(err.resume) == 0) {
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, (const unsigned char *)jpeg.data(), (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header has picked the default output space by now, so no pixels need decoding.
    // This is set after the last call that can jump, so a stream with a broken header leaves
    // JCS_UNKNOWN.
    space = cinfo.out_color_space;
  }
  jpeg_destroy_decompress(&cinfo);
  return space;
}

// malloc(0) may return null, which would look like a failed allocation, so an empty request gets
// one byte.
void *Allocate(uint32_t size) { return malloc(size ? size : 1); }
constexpr PictureMemory kPlainMemory = {Allocate, free};

// Lays out a one-picture saver in memory around the stream, has its report printed to a temporary
// file and returns that text.
std::string Report(const std::string &jpeg) {
  writer::SaverContent c;
  c.title = "Reef";
  c.settings.PictureCount = 1;
  c.pictures = {jpeg};
  const std::string bytes = writer::LayOutSaverData(c);
  FILE *out = tmpfile();
  if (!out) return "";
  info::PrintSaverInfo(fixture::MemoryContentFile(&bytes), (uint32_t)bytes.size(), "Reef.dat", out);
  std::string text;
  // Besides going back to the start, this is the repositioning C requires between writing a stream
  // and reading it.
  rewind(out);
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
  fclose(out);
  return text;
}

TEST(ColourSpaces, TheExtractionTheLookInsideAndTheMakerTakeTheSameStreams) {
  const fixture::PixelFn pattern = [](int x, int y) {
    // Over 16 x 12 pixels red runs from 0 to 135 and green from 200 down to 145, so neither wraps
    // in its byte.
    return fixture::Rgb{(uint8_t)(x * 9), (uint8_t)(200 - y * 5), 90};
  };
  const struct {
    const char *what;
    std::string jpeg;
    bool shown;
  } cases[] = {
      {"colour", fixture::EncodeJpeg(16, 12, pattern), true},
      {"grayscale", fixture::EncodeJpeg(16, 12, pattern, {}, fixture::Space::Gray), true},
      {"CMYK", fixture::EncodeJpeg(16, 12, pattern, {}, fixture::Space::Cmyk), true},
      {"two components", fixture::TwoComponentJpeg(16, 12), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Checks the rule itself against the library's answer; the three checks after it hold each
    // user of the rule to the same expected value.
    EXPECT_EQ(IsShownColourSpace(OutputSpace(c.jpeg)), c.shown);

    pictures_test::ScratchFiles files;
    const std::string data = files.Write("data.bin", c.jpeg);
    void *picture = ExtractJpegToDib(data.c_str(), 0, 0, kPlainMemory);
    EXPECT_EQ(picture != nullptr, c.shown);
    // Matches the malloc in kPlainMemory, and does nothing for a refused stream's null.
    free(picture);

    const std::string report = Report(c.jpeg);
    EXPECT_EQ(report.find("picture 1 will not decode") == std::string::npos, c.shown) << report;

    std::string stream, refusal;
    EXPECT_EQ(maker::MakeStoredStream(c.jpeg, false, maker::PictureSquare(), &stream, &refusal), c.shown ? 1 : 0)
        << refusal;
  }
}

}  // namespace
