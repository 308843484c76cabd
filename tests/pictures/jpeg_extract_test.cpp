// ExtractJpegToDib: the packed pictures it makes in memory, byte for byte
// where the format fixes them and against what the BMP file path gave, the
// streams it refuses, and the memory it asks for and gives back. Runs in
// both trees.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include <jpeglib.h>

#include "bmp_file_extract.h"
#include "bmp_layout.h"
#include "content_reader.h"
#include "decode_scale.h"
#include "dib_reader.h"
#include "jpeg_extract.h"
#include "jpeg_fixture.h"
#include "picture_files.h"
#include "saver_writer.h"
#include "texture_side.h"
#ifdef _WIN32
#include "dib_file_loader.h"
#endif

namespace {

using fixture::Rgb;
using namespace pictures_test;

// JPEG is lossy, even at quality 100 with 4:4:4 sampling: the colour
// transform rounds saturated colours off by a level or two, and one-pixel
// colour changes ring a little. Where the format fixes bytes (headers, sizes,
// pad bytes) the tests compare exactly; colours are compared within this.
constexpr int kTolerance = 3;

fixture::JpegOptions Lossless() {
  fixture::JpegOptions o;
  o.quality = 100;
  return o;
}

// The extraction's memory: every block it asks for is counted, filled with
// a pattern rather than zeros (so that a byte it forgets to write shows),
// and must come back unless it is handed out as the picture.
struct CountedMemory {
  static int held, asked;
  static bool refuse;  // no memory to be had
  static void *Allocate(uint32_t size) {
    asked++;
    if (refuse) return nullptr;
    void *block = malloc(size ? size : 1);
    if (block) memset(block, 0xA5, size), held++;
    return block;
  }
  static void Release(void *block) {
    held--;
    free(block);
  }
};
int CountedMemory::held = 0, CountedMemory::asked = 0;
bool CountedMemory::refuse = false;
constexpr PictureMemory kCounted = {CountedMemory::Allocate, CountedMemory::Release};

struct Extracted {
  int result = 0;
  std::string dib;  // the packed picture: 40-byte header, then the rows
};

// The picture of the stream at offset of data_path, as bytes; the block
// itself is given back, and nothing else may be held.
Extracted ExtractFile(const std::string &data, int32_t offset, int32_t max_side,
                      const ExtractionTurns *turns = nullptr) {
  Extracted e;
  const int held = CountedMemory::held;
  const unsigned char *block =
      (const unsigned char *)ExtractJpegToDib(data.c_str(), offset, max_side, kCounted, turns);
  if (block) {
    e.result = 1;
    uint32_t rows;
    memcpy(&rows, block + 20, sizeof rows);  // biSizeImage
    e.dib.assign((const char *)block, 40 + (size_t)rows);
    CountedMemory::Release((void *)block);
  }
  EXPECT_EQ(CountedMemory::held, held) << "a block is left allocated";
  return e;
}

Extracted Extract(const std::string &jpeg, int32_t offset = 0, int32_t max_side = 0) {
  ScratchFiles files;
  return ExtractFile(files.Write("data.bin", jpeg), offset, max_side);
}

// Every header field, laid out as a 24-bit bottom-up bitmap of width ×
// height must have it, and the block as large as it says; resolution
// fields as given.
void ExpectDibHeader(const std::string &dib, int width, int height, uint32_t x_ppm = 0,
                     uint32_t y_ppm = 0) {
  const uint32_t row = ((uint32_t)width * 3 + 3) / 4 * 4;
  ASSERT_EQ(dib.size(), 40 + row * height);
  EXPECT_EQ(LE32(dib, 0), 40u);  // biSize
  EXPECT_EQ(LE32(dib, 4), (uint32_t)width);
  EXPECT_EQ(LE32(dib, 8), (uint32_t)height);
  EXPECT_EQ(LE16(dib, 12), 1u);   // biPlanes
  EXPECT_EQ(LE16(dib, 14), 24u);  // biBitCount
  EXPECT_EQ(LE32(dib, 16), 0u);   // biCompression
  EXPECT_EQ(LE32(dib, 20), row * height);  // biSizeImage
  EXPECT_EQ(LE32(dib, 24), x_ppm);
  EXPECT_EQ(LE32(dib, 28), y_ppm);
  EXPECT_EQ(LE32(dib, 32), 0u);  // biClrUsed
  EXPECT_EQ(LE32(dib, 36), 0u);  // biClrImportant
  for (int r = 0; r < height; r++)
    for (uint32_t p = (uint32_t)width * 3; p < row; p++)
      EXPECT_EQ(dib[40 + r * row + p], 0) << "pad byte " << p << " of stored row " << r;
}

void ExpectDibPixels(const std::string &dib, int width, int height, const fixture::PixelFn &want,
                     int tolerance = kTolerance) {
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      Rgb got = DibPixel(dib, width, height, x, y), w = want(x, y);
      EXPECT_LE(ColourDistance(got, w), tolerance)
          << "pixel " << x << "," << y << ": got " << (int)got.r << " " << (int)got.g << " "
          << (int)got.b << ", want " << (int)w.r << " " << (int)w.g << " " << (int)w.b;
    }
}

Rgb Pattern(int x, int y) {
  return {(uint8_t)(40 + 50 * (x % 4)), (uint8_t)(200 - 30 * (y % 5)), (uint8_t)(90 + 20 * x)};
}

TEST(JpegExtract, RowSizesAndBlockSizes) {
  struct Case {
    int width, height;
    size_t block_size;
  } cases[] = {
      {1, 1, 44},        // 3 colour bytes and one pad byte
      {4, 3, 40 + 36},   // rows of 12: no pad byte
      {5, 2, 40 + 32},   // rows of 16: one pad byte
      {6, 1, 40 + 20},   // rows of 20: two pad bytes
      {7, 2, 40 + 48},   // rows of 24: three pad bytes
      {40, 30, 40 + 3600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const fixture::PixelFn solid = [](int, int) { return Rgb{200, 120, 40}; };
    Extracted e = Extract(fixture::EncodeJpeg(c.width, c.height, solid, Lossless()));
    ASSERT_EQ(e.result, 1);
    ASSERT_EQ(e.dib.size(), c.block_size);
    EXPECT_EQ(kBmpInfoHeaderSize + BmpRowSize((uint32_t)c.width) * (uint32_t)c.height, c.block_size);
    ExpectDibHeader(e.dib, c.width, c.height);
    ExpectDibPixels(e.dib, c.width, c.height, solid);
  }
}

TEST(JpegExtract, TwoByTwoBottomRowFirstInBlueGreenRedOrder) {
  // Top row red, green; bottom row blue, white. The block is 56 bytes: the
  // bottom row (blue, white) first, each pixel B G R, rows padded to 8.
  const fixture::PixelFn four = [](int x, int y) {
    return y == 0 ? (x == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0})
                  : (x == 0 ? Rgb{0, 0, 255} : Rgb{255, 255, 255});
  };
  Extracted e = Extract(fixture::EncodeJpeg(2, 2, four, Lossless()));
  ASSERT_EQ(e.result, 1);
  ASSERT_EQ(e.dib.size(), 56u);
  ExpectDibHeader(e.dib, 2, 2);
  const uint8_t want[16] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  for (int i = 0; i < 16; i++) {
    const int got = (uint8_t)e.dib[40 + i];
    if (i % 8 >= 6)
      EXPECT_EQ(got, 0) << "pad byte " << 40 + i;
    else
      EXPECT_NEAR(got, want[i], kTolerance) << "byte " << 40 + i;
  }
}

TEST(JpegExtract, ResolutionOnlyFromDotsPerCentimetre) {
  struct Case {
    int unit, x_density, y_density;
    uint32_t x_ppm, y_ppm;
  } cases[] = {
      {0, 1, 1, 0, 0},        // an aspect ratio only
      {1, 72, 72, 0, 0},      // dots per inch
      {2, 28, 28, 2800, 2800},
      {2, 28, 40, 2800, 4000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "density unit " << c.unit);
    fixture::JpegOptions o;
    o.density_unit = c.unit;
    o.x_density = c.x_density;
    o.y_density = c.y_density;
    Extracted e = Extract(fixture::SolidJpeg(3, 2, {10, 20, 30}, o));
    ASSERT_EQ(e.result, 1);
    ExpectDibHeader(e.dib, 3, 2, c.x_ppm, c.y_ppm);
  }
}

TEST(JpegExtract, StreamsBackToBackEachToItsOwnEnd) {
  // A content file with three pictures in a row: baseline, progressive and
  // arithmetic-coded, of different sizes and colours.
  fixture::JpegOptions progressive, arithmetic;
  progressive.progressive = true;
  arithmetic.arithmetic = true;
  const fixture::PixelFn pattern = Pattern;
  writer::SaverContent c;
  c.title = "Back to back";
  c.settings.PictureCount = 3;
  c.pictures = {fixture::EncodeJpeg(9, 7, pattern, Lossless()),
                fixture::SolidJpeg(16, 8, {250, 10, 10}, progressive),
                fixture::SolidJpeg(5, 12, {10, 10, 250}, arithmetic)};
  const std::string bytes = writer::LayOutSaverData(c);
  const fixture::ReadBack r = fixture::ReadContentBytes(bytes);
  ASSERT_TRUE(r.scene_ok);

  ScratchFiles files;
  const std::string data = files.Write("saver.dat", bytes);
  struct Want {
    int width, height;
    fixture::PixelFn pixel;
  } want[] = {{9, 7, pattern},
              {16, 8, [](int, int) { return Rgb{250, 10, 10}; }},
              {5, 12, [](int, int) { return Rgb{10, 10, 250}; }}};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(testing::Message() << "picture " << i);
    const Extracted e = ExtractFile(data, (int32_t)r.scene.jpeg_offsets[i], 0);
    ASSERT_EQ(e.result, 1);
    ExpectDibHeader(e.dib, want[i].width, want[i].height);
    ExpectDibPixels(e.dib, want[i].width, want[i].height, want[i].pixel);
  }
}

TEST(JpegExtract, BadOffsetsFailAndLeaveTheFileClosed) {
  writer::SaverContent c;
  c.banner = "Not a picture";
  c.settings.PictureCount = 1;
  c.pictures = {fixture::SolidJpeg(8, 8, {1, 2, 3})};
  const std::string bytes = writer::LayOutSaverData(c);
  const int32_t picture = (int32_t)fixture::ReadContentBytes(bytes).scene.jpeg_offsets[0];
  struct Case {
    const char *what;
    int32_t offset;
  } cases[] = {
      {"the banner", 3584},
      {"the middle of a stream", picture + 20},
      {"the end of the file", (int32_t)bytes.size()},
      {"past the end", (int32_t)bytes.size() + 1000},
      {"before the start", -1},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    ScratchFiles files;
    const std::string data = files.Write("saver.dat", bytes);
    // No block is left allocated (ExtractFile checks).
    EXPECT_EQ(ExtractFile(data, k.offset, 0).result, 0);
    EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
  }
}

TEST(JpegExtract, MissingDataFile) {
  ScratchFiles files;
  const int asked = CountedMemory::asked;
  EXPECT_EQ(ExtractFile(files.Path("missing.dat"), 0, 0).result, 0);
  EXPECT_EQ(CountedMemory::asked, asked) << "no memory asked for";
}

TEST(JpegExtract, TruncatedStreamIsOnlyAWarning) {
  const fixture::PixelFn gradient = [](int x, int y) {
    return Rgb{(uint8_t)(x * 4), (uint8_t)(y * 5), 128};
  };
  const std::string jpeg = fixture::EncodeJpeg(64, 48, gradient);
  Extracted e = Extract(jpeg.substr(0, jpeg.size() * 6 / 10));
  ASSERT_EQ(e.result, 1);
  ExpectDibHeader(e.dib, 64, 48);
  // The rows decoded before the cut are the picture's.
  for (int x = 0; x < 64; x += 9)
    EXPECT_LE(ColourDistance(DibPixel(e.dib, 64, 48, x, 2), gradient(x, 2)), kTolerance);
}

// The stream without its Adobe APP14 segment, as a tool that stores plain
// ink values writes it.
std::string WithoutAdobeSegment(const std::string &jpeg) {
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    const uint8_t marker = (uint8_t)jpeg[at + 1];
    const size_t length = ((size_t)(uint8_t)jpeg[at + 2] << 8) | (uint8_t)jpeg[at + 3];
    if (marker == 0xEE) return jpeg.substr(0, at) + jpeg.substr(at + 2 + length);
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  ADD_FAILURE() << "no Adobe segment";
  return jpeg;
}

TEST(JpegExtract, GrayscaleAndCmykStreamsBecomeBlueGreenRed) {
  // Width 5: a grayscale row of 5 samples and a CMYK row of 20 both become a
  // BMP row of 15 colour bytes and one pad byte.
  const fixture::PixelFn gray = [](int x, int y) {
    uint8_t v = (uint8_t)(30 + 40 * x + 10 * y);
    return Rgb{v, v, v};
  };
  const fixture::PixelFn colours = [](int x, int y) {
    return y < 2 ? Rgb{220, 40, 40} : (x < 2 ? Rgb{40, 200, 60} : Rgb{30, 60, 230});
  };
  const std::string gray_jpeg = fixture::EncodeJpeg(5, 4, gray, Lossless(), fixture::Space::Gray);
  const std::string cmyk_jpeg = fixture::EncodeJpeg(5, 4, colours, Lossless(), fixture::Space::Cmyk);
  struct Case {
    const char *what;
    std::string jpeg;
    fixture::PixelFn want;
  } cases[] = {
      {"grayscale", gray_jpeg, gray},
      {"Adobe CMYK, stored inverted", cmyk_jpeg, colours},
      // Without the marker the same bytes are ink: no black ink reads as
      // full black ink, which leaves no light.
      {"CMYK stored as ink", WithoutAdobeSegment(cmyk_jpeg), [](int, int) { return Rgb{0, 0, 0}; }},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    Extracted e = Extract(k.jpeg);
    ASSERT_EQ(e.result, 1);
    ExpectDibHeader(e.dib, 5, 4);
    ExpectDibPixels(e.dib, 5, 4, k.want);
  }
}

// The library's own test photograph as the original pixels it was made
// from (a binary PPM).
bool ReadPpm(const std::string &path, int *width, int *height, std::string *pixels) {
  std::string b = ReadBytes(path);
  int maxval = 0, used = 0;
  if (sscanf(b.c_str(), "P6 %d %d %d%n", width, height, &maxval, &used) != 3 || maxval != 255)
    return false;
  *pixels = b.substr((size_t)used + 1);
  return pixels->size() == (size_t)*width * *height * 3;
}

struct ReferenceError {
  jpeg_error_mgr pub;
  jmp_buf back;
};

// The library's plain decode of a stream at eighths / 8 of its size: red, green, blue rows from
// jpeg_read_scanlines, turned around and laid out bottom row first with
// their padding into bmp (rows of row bytes), or with bmp null only the
// picture's size. No C++ object lives across the jump back. Returns 1, or
// 0 when the stream does not decode.
int ReferenceDecode(const std::string &jpeg, unsigned eighths, unsigned char *bmp, size_t row,
                    int *width, int *height) {
  jpeg_decompress_struct cinfo;
  ReferenceError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = [](j_common_ptr c) { longjmp(((ReferenceError *)c->err)->back, 1); };
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_mem_src(&cinfo, (const unsigned char *)jpeg.data(), (unsigned long)jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  cinfo.scale_num = eighths;
  cinfo.scale_denom = 8;
  jpeg_calc_output_dimensions(&cinfo);
  *width = (int)cinfo.output_width;
  *height = (int)cinfo.output_height;
  if (bmp) {
    jpeg_start_decompress(&cinfo);
    JSAMPARRAY line = (*cinfo.mem->alloc_sarray)((j_common_ptr)&cinfo, JPOOL_IMAGE,
                                                 cinfo.output_width * 3, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
      unsigned char *out = bmp + row * (cinfo.output_height - 1 - cinfo.output_scanline);
      jpeg_read_scanlines(&cinfo, line, 1);
      for (JDIMENSION x = 0; x < cinfo.output_width; x++)
        for (int c = 0; c < 3; c++) out[3 * x + c] = line[0][3 * x + 2 - c];
    }
    jpeg_finish_decompress(&cinfo);
  }
  jpeg_destroy_decompress(&cinfo);
  return 1;
}

// The BMP pixel bytes of the library's plain decode at eighths / 8;
// empty when the stream does not decode.
std::string ReferenceBmpPixels(const std::string &jpeg, unsigned eighths, int *width,
                               int *height) {
  if (!ReferenceDecode(jpeg, eighths, nullptr, 0, width, height)) return std::string();
  const size_t row = ((size_t)*width * 3 + 3) / 4 * 4;
  std::string pixels(row * *height, '\0');
  if (!ReferenceDecode(jpeg, eighths, (unsigned char *)&pixels[0], row, width, height))
    return std::string();
  return pixels;
}

// The pixels of every BMP file are those of the library's standard decode,
// byte for byte: photographs of odd and even widths, in colour and in gray.
TEST(JpegExtract, PixelsAreTheLibrarysDecodeByteForByte) {
  const fixture::PixelFn photo = [](int x, int y) {
    return Rgb{(uint8_t)(x * 7 + y), (uint8_t)(y * 5 ^ x), (uint8_t)(255 - x * 3)};
  };
  fixture::JpegOptions subsampled;
  subsampled.quality = 75;
  subsampled.full_chroma = false;
  fixture::JpegOptions progressive = subsampled;
  progressive.progressive = true;
  struct Case {
    const char *what;
    std::string jpeg;
  } cases[] = {
      {"odd width, 4:4:4", fixture::EncodeJpeg(37, 21, photo, Lossless())},
      {"even width, 4:2:0", fixture::EncodeJpeg(64, 30, photo, subsampled)},
      {"progressive", fixture::EncodeJpeg(50, 17, photo, progressive)},
      {"grayscale", fixture::EncodeJpeg(33, 9, photo, Lossless(), fixture::Space::Gray)},
      {"the library's test photograph", ReadBytes(LibraryTestImage("testorig.jpg"))},
      {"the library's arithmetic-coded photograph", ReadBytes(LibraryTestImage("testimgari.jpg"))},
  };
  for (const Case &k : cases) {
    if (k.jpeg.empty()) continue;  // a library test image not at hand
    int full_width = 0, full_height = 0;
    ASSERT_EQ(ReferenceDecode(k.jpeg, 8, nullptr, 0, &full_width, &full_height), 1) << k.what;
    // Full size, and texture sides that ask for each of the scalings.
    for (int32_t max_side : {0, 64, 16, 8, 2}) {
      SCOPED_TRACE(testing::Message() << k.what << ", texture side within " << max_side);
      const int eighths = DecodeScaleEighths(full_width, full_height, max_side);
      int width = 0, height = 0;
      const std::string want = ReferenceBmpPixels(k.jpeg, (unsigned)eighths, &width, &height);
      ASSERT_FALSE(want.empty());
      Extracted e = Extract(k.jpeg, 0, max_side);
      ASSERT_EQ(e.result, 1);
      ExpectDibHeader(e.dib, width, height);
      EXPECT_TRUE(e.dib.substr(40) == want) << "pixel bytes differ from the library's decode";
    }
  }
}

// A header claiming 65000 x 65000 pixels: at full size its BMP would pass
// the 4 GB its size field holds, so the extraction fails before it asks
// for the memory, at full size and at every scale alike.
TEST(JpegExtract, PictureOverTheBmpSizeFailsAtEveryScale) {
  std::string jpeg = fixture::SolidJpeg(16, 16, {10, 200, 30});
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) jpeg[at] = (char)0xFD, jpeg[at + 1] = (char)0xE8;
  const int asked = CountedMemory::asked;
  for (int32_t max_side : {0, 4096, 64})
    EXPECT_EQ(Extract(jpeg, 0, max_side).result, 0) << "within " << max_side;
  EXPECT_EQ(CountedMemory::asked, asked) << "the picture's memory is never asked for";
}

// A bitmap file's 32-bit size field holds a picture up to 4 GiB less a
// byte, both headers included: rows of 65500 pixels are 196 500 bytes.
TEST(JpegExtract, TheBmpSizeFieldHoldsPicturesBelowFourGiB) {
  const struct {
    uint32_t width, height;
    bool fits;
  } cases[] = {
      {65500, 21857, true},  // 54 + 196 500 x 21 857: 66 741 bytes to spare
      {65500, 21858, false},
      {65535, 65535, false},
      {1, 1, true},
      {0, 0, true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(BmpFitsSizeField(c.width, c.height), c.fits) << c.width << " x " << c.height;
}

// A picture decoded at a scale gets the texture side its full size gets,
// and has at least that many pixels each way: streams of every kind the
// extraction takes (the library rounds their scaled sizes alike), of odd
// sizes, portrait, one pixel wide and tall, against bounds from the preview
// pane's to past the picture's own.
TEST(JpegExtract, ScaledPicturesKeepTheirTextureSide) {
  const fixture::PixelFn grey = [](int x, int y) { return Rgb{(uint8_t)(x * 3), (uint8_t)y, 90}; };
  fixture::JpegOptions progressive;
  progressive.progressive = true;
  progressive.full_chroma = false;
  const struct {
    const char *what;
    int width, height;
    fixture::JpegOptions options;
    fixture::Space space;
  } streams[] = {
      {"colour", 403, 301, {}, fixture::Space::Rgb},
      {"portrait", 299, 517, {}, fixture::Space::Rgb},
      {"progressive 4:2:0", 641, 479, progressive, fixture::Space::Rgb},
      {"grayscale", 333, 250, {}, fixture::Space::Gray},
      {"CMYK", 257, 255, {}, fixture::Space::Cmyk},
      {"one pixel wide", 1, 700, {}, fixture::Space::Rgb},
      {"one pixel tall", 900, 1, {}, fixture::Space::Rgb},
  };
  for (const auto &k : streams) {
    const std::string jpeg = fixture::EncodeJpeg(k.width, k.height, grey, k.options, k.space);
    for (int32_t max_side : {1, 16, 32, 64, 128, 256, 512, 2048}) {
      SCOPED_TRACE(testing::Message() << k.what << ", texture side within " << max_side);
      Extracted e = Extract(jpeg, 0, max_side);
      ASSERT_EQ(e.result, 1);
      const int32_t width = (int32_t)LE32(e.dib, 4), height = (int32_t)LE32(e.dib, 8);
      const int32_t side = TextureSide(k.width, k.height, max_side);
      EXPECT_EQ(TextureSide(width, height, max_side), side) << width << " x " << height;
      if (width < k.width) {
        EXPECT_GE(width, side);
        EXPECT_GE(height, side);
      }
      ExpectDibHeader(e.dib, width, height);
    }
  }
}

TEST(JpegExtract, LibraryTestPhotographs) {
  const std::string original = LibraryTestImage("testorig.ppm");
  if (original.empty()) GTEST_SKIP() << "the JPEG library's test images are not at hand";
  int width = 0, height = 0;
  std::string rgb;
  ASSERT_TRUE(ReadPpm(original, &width, &height, &rgb));
  for (const char *name : {"testorig.jpg", "testimgari.jpg"}) {
    SCOPED_TRACE(name);
    Extracted e = Extract(ReadBytes(LibraryTestImage(name)));
    ASSERT_EQ(e.result, 1);
    ExpectDibHeader(e.dib, width, height);
    // A photograph at normal quality: close to the original on average, and
    // with the rows and channels in their places.
    long total = 0;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) {
        const size_t at = ((size_t)y * width + x) * 3;
        total += ColourDistance(DibPixel(e.dib, width, height, x, y),
                                {(uint8_t)rgb[at], (uint8_t)rgb[at + 1], (uint8_t)rgb[at + 2]});
      }
    EXPECT_LT((double)total / (width * height), 6.0);
  }

  // Twelve bits per sample: a stream this 8-bit library cannot decode.
  ScratchFiles files;
  const std::string data = files.Write("twelve.jpg", ReadBytes(LibraryTestImage("testorig12.jpg")));
  EXPECT_EQ(ExtractFile(data, 0, 0).result, 0);
  EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
}

// The block the BMP file path gives for the same stream: the reference
// extraction's file, read by the bitmap loader (the loader itself under
// Wine; natively its Win32-free header reading and the rows behind it).
// Empty when the reference fails.
std::string FilePathBlock(const std::string &data, int32_t offset, int32_t max_side) {
  ScratchFiles files;
  const std::string bmp = files.Path("reference.bmp");
  if (ExtractJpegToBmp(data.c_str(), bmp.c_str(), offset, max_side) != 1) return std::string();
#ifdef _WIN32
  PackedDib dib = LoadDibFile(bmp.c_str());
  if (!dib) return std::string();
  const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)dib;
  const std::string block((const char *)dib,
                          info->biSize + FileDibColorTableSize(info) + info->biSizeImage);
  FreePackedDib(dib);
  return block;
#else
  struct File {
    std::string bytes;
    size_t at;
  } file = {ReadBytes(bmp), 0};
  const DibSource source = {
      &file,
      [](void *f, void *buffer, uint32_t size) -> uint32_t {
        File *m = (File *)f;
        const size_t n = m->at >= m->bytes.size() ? 0 : std::min<size_t>(size, m->bytes.size() - m->at);
        memcpy(buffer, m->bytes.data() + m->at, n);
        m->at += n;
        return (uint32_t)n;
      },
      [](void *f, int32_t offset, int origin) -> int32_t {
        File *m = (File *)f;
        m->at = (origin == kDibSeekBegin ? 0 : m->at) + offset;
        return (int32_t)m->at;
      }};
  void *header = ReadDibHeaderBlock(source, [](uint32_t size) { return calloc(1, size); });
  if (!header) return std::string();
  DibHeader h;
  memcpy(&h, header, sizeof h);
  free(header);
  std::string block((const char *)&h, sizeof h);
  return block + file.bytes.substr(file.at, h.biSizeImage);
#endif
}

// The stream cut at fraction of its length.
std::string Cut(const std::string &jpeg, double fraction) {
  return jpeg.substr(0, (size_t)(jpeg.size() * fraction));
}

// The stream with bytes of its entropy-coded data changed, none into or
// out of a marker: the library warns of corrupt data and goes on.
std::string Scrambled(std::string jpeg) {
  const size_t sos = jpeg.rfind("\xFF\xDA");
  for (size_t at = sos + 40; at + 2 < jpeg.size(); at += 23) {
    const uint8_t before = (uint8_t)jpeg[at - 1], byte = (uint8_t)jpeg[at];
    if (before != 0xFF && byte != 0xFF && (byte ^ 0x5A) != 0xFF) jpeg[at] = (char)(byte ^ 0x5A);
  }
  return jpeg;
}

// In memory, the picture is the one the BMP file path gave, byte for byte:
// header, colour table (none) and rows, for every kind of stream the saver
// meets, at full size and at each of the library's scalings.
TEST(JpegExtract, InMemoryPictureIsTheFilePathsPicture) {
  const fixture::PixelFn photo = [](int x, int y) {
    return Rgb{(uint8_t)(x * 5 + y), (uint8_t)(y * 3 ^ x), (uint8_t)(200 - x)};
  };
  fixture::JpegOptions camera, progressive, arithmetic, dense;
  camera.full_chroma = false;
  camera.quality = 80;
  progressive = camera;
  progressive.progressive = true;
  arithmetic = camera;
  arithmetic.arithmetic = true;
  dense.density_unit = 2;
  dense.x_density = 40, dense.y_density = 28;
  const std::string baseline = fixture::EncodeJpeg(203, 117, photo, camera);
  const struct {
    const char *what;
    std::string jpeg;
  } streams[] = {
      {"baseline 4:2:0, odd size", baseline},
      {"baseline 4:4:4, dots per centimetre", fixture::EncodeJpeg(96, 64, photo, dense)},
      {"progressive", fixture::EncodeJpeg(181, 97, photo, progressive)},
      {"arithmetic", fixture::EncodeJpeg(77, 131, photo, arithmetic)},
      {"grayscale", fixture::EncodeJpeg(121, 67, photo, camera, fixture::Space::Gray)},
      {"CMYK", fixture::EncodeJpeg(70, 45, photo, {}, fixture::Space::Cmyk)},
      {"YCCK", fixture::EncodeJpeg(70, 45, photo, {}, fixture::Space::Ycck)},
      {"1 x 300", fixture::EncodeJpeg(1, 300, photo)},
      {"300 x 1", fixture::EncodeJpeg(300, 1, photo)},
      {"cut at half", Cut(baseline, 0.5)},
      {"progressive, cut", Cut(fixture::EncodeJpeg(181, 97, photo, progressive), 0.7)},
      {"scrambled", Scrambled(baseline)},
      {"the library's arithmetic-coded photograph", ReadBytes(LibraryTestImage("testimgari.jpg"))},
  };
  std::set<int> scales;
  for (const auto &k : streams) {
    if (k.jpeg.empty()) continue;  // a library test image not at hand
    ScratchFiles files;
    const std::string data = files.Write("stream.jpg", k.jpeg);
    const std::string full = FilePathBlock(data, 0, 0);
    ASSERT_FALSE(full.empty()) << k.what;
    const uint32_t full_width = LE32(full, 4), full_height = LE32(full, 8);
    for (int32_t max_side : {0, 4, 16, 32, 64}) {
      SCOPED_TRACE(testing::Message() << k.what << ", texture side within " << max_side);
      const std::string want = FilePathBlock(data, 0, max_side);
      ASSERT_FALSE(want.empty());
      const Extracted e = ExtractFile(data, 0, max_side);
      ASSERT_EQ(e.result, 1);
      EXPECT_EQ(e.dib.size(), want.size());
      EXPECT_TRUE(e.dib == want) << "the block differs from the file path's";
      scales.insert(DecodeScaleEighths(full_width, full_height, max_side));
    }
  }
  EXPECT_EQ(scales, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8})) << "every scale is met";
}

// Without the memory for its picture (a picture too large for what the
// process has left) the extraction fails as a broken stream does and gives
// back all it took; so does one whose turn says stop, before its first row
// or in the middle of the picture.
TEST(JpegExtract, NoMemoryOrAStopLeavesNothing) {
  ScratchFiles files;
  fixture::JpegOptions progressive;
  progressive.progressive = true;
  const std::string data = files.Write(
      "stream.jpg", fixture::EncodeJpeg(160, 120, Pattern, progressive));
  struct Turns {
    int begins = 0, ends = 0, rows = 0;
    uint64_t bytes = 0;
    int go = 1;          // what begin answers
    int stop_after = -1;  // rows before stopped answers 1; -1 never
  };
  const ExtractionTurns hooks = {
      nullptr,
      [](void *t, uint64_t bytes) {
        Turns *k = (Turns *)t;
        k->begins++;
        k->bytes = bytes;
        return k->go;
      },
      [](void *t, uint64_t bytes) {
        Turns *k = (Turns *)t;
        k->ends++;
        EXPECT_EQ(bytes, k->bytes) << "the turn ends with what it began with";
      },
      [](void *t) {
        Turns *k = (Turns *)t;
        return k->stop_after >= 0 && k->rows++ >= k->stop_after ? 1 : 0;
      }};
  struct Case {
    const char *what;
    bool memory;
    int go, stop_after;
    int result, ends;
  } cases[] = {
      {"the memory and a turn", true, 1, -1, 1, 1},
      {"no memory", false, 1, -1, 0, 1},
      {"no turn", true, 0, -1, 0, 0},
      {"stopped before the first row", true, 1, 0, 0, 1},
      {"stopped in the middle", true, 1, 60, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Turns t;
    t.go = c.go;
    t.stop_after = c.stop_after;
    ExtractionTurns turns = hooks;
    turns.context = &t;
    CountedMemory::refuse = !c.memory;
    const Extracted e = ExtractFile(data, 0, 0, &turns);
    CountedMemory::refuse = false;
    EXPECT_EQ(e.result, c.result);
    EXPECT_EQ(t.begins, 1);
    EXPECT_EQ(t.ends, c.ends);
    // A progressive stream holds its coefficients, two bytes each, besides
    // the picture's rows until its last scan.
    EXPECT_GE(t.bytes, 40u + 480 * 120 + 160 * 120 * 3 * 2);
  }
  EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
}

}  // namespace
