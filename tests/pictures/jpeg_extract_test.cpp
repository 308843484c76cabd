// ExtractJpegToBmp: the BMP files it writes, byte for byte where the format
// fixes them, and the streams it refuses. Runs in both trees.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "bmp_layout.h"
#include "content_reader.h"
#include "decode_scale.h"
#include "jpeg_extract.h"
#include "jpeg_fixture.h"
#include "picture_files.h"
#include "saver_writer.h"
#include "texture_side.h"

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

struct Extracted {
  int result = 0;
  std::string bmp;
};

Extracted Extract(const std::string &jpeg, int32_t offset = 0, int32_t max_side = 0) {
  ScratchFiles files;
  std::string data = files.Write("data.bin", jpeg);
  std::string bmp = files.Path("out.bmp");
  Extracted e;
  e.result = ExtractJpegToBmp(data.c_str(), bmp.c_str(), offset, max_side);
  e.bmp = ReadBytes(bmp);
  return e;
}

// Every header field, laid out as a 24-bit bottom-up BMP of width × height
// must have it; resolution fields as given.
void ExpectBmpHeaders(const std::string &bmp, int width, int height, uint32_t x_ppm = 0,
                      uint32_t y_ppm = 0) {
  const uint32_t row = ((uint32_t)width * 3 + 3) / 4 * 4;
  ASSERT_EQ(bmp.size(), 54 + row * height);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(LE32(bmp, 2), 54 + row * height);  // bfSize
  EXPECT_EQ(LE32(bmp, 6), 0u);                 // bfReserved1, bfReserved2
  EXPECT_EQ(LE32(bmp, 10), 54u);               // bfOffBits
  EXPECT_EQ(LE32(bmp, 14), 40u);               // biSize
  EXPECT_EQ(LE32(bmp, 18), (uint32_t)width);
  EXPECT_EQ(LE32(bmp, 22), (uint32_t)height);
  EXPECT_EQ(LE16(bmp, 26), 1u);   // biPlanes
  EXPECT_EQ(LE16(bmp, 28), 24u);  // biBitCount
  EXPECT_EQ(LE32(bmp, 30), 0u);   // biCompression
  EXPECT_EQ(LE32(bmp, 34), 0u);   // biSizeImage
  EXPECT_EQ(LE32(bmp, 38), x_ppm);
  EXPECT_EQ(LE32(bmp, 42), y_ppm);
  EXPECT_EQ(LE32(bmp, 46), 0u);  // biClrUsed
  EXPECT_EQ(LE32(bmp, 50), 0u);  // biClrImportant
  for (int r = 0; r < height; r++)
    for (uint32_t p = (uint32_t)width * 3; p < row; p++)
      EXPECT_EQ(bmp[54 + r * row + p], 0) << "pad byte " << p << " of file row " << r;
}

void ExpectBmpPixels(const std::string &bmp, int width, int height, const fixture::PixelFn &want,
                     int tolerance = kTolerance) {
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      Rgb got = BmpPixel(bmp, width, height, x, y), w = want(x, y);
      EXPECT_LE(ColourDistance(got, w), tolerance)
          << "pixel " << x << "," << y << ": got " << (int)got.r << " " << (int)got.g << " "
          << (int)got.b << ", want " << (int)w.r << " " << (int)w.g << " " << (int)w.b;
    }
}

Rgb Pattern(int x, int y) {
  return {(uint8_t)(40 + 50 * (x % 4)), (uint8_t)(200 - 30 * (y % 5)), (uint8_t)(90 + 20 * x)};
}

TEST(JpegExtract, RowSizesAndFileSizes) {
  struct Case {
    int width, height;
    size_t file_size;
  } cases[] = {
      {1, 1, 58},        // 3 colour bytes and one pad byte
      {4, 3, 54 + 36},   // rows of 12: no pad byte
      {5, 2, 54 + 32},   // rows of 16: one pad byte
      {6, 1, 54 + 20},   // rows of 20: two pad bytes
      {7, 2, 54 + 48},   // rows of 24: three pad bytes
      {40, 30, 54 + 3600},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const fixture::PixelFn solid = [](int, int) { return Rgb{200, 120, 40}; };
    Extracted e = Extract(fixture::EncodeJpeg(c.width, c.height, solid, Lossless()));
    ASSERT_EQ(e.result, 1);
    ASSERT_EQ(e.bmp.size(), c.file_size);
    EXPECT_EQ(BmpFileSize((uint32_t)c.width, (uint32_t)c.height), c.file_size);
    ExpectBmpHeaders(e.bmp, c.width, c.height);
    ExpectBmpPixels(e.bmp, c.width, c.height, solid);
  }
}

TEST(JpegExtract, TwoByTwoBottomRowFirstInBlueGreenRedOrder) {
  // Top row red, green; bottom row blue, white. The file is 70 bytes: the
  // bottom row (blue, white) first, each pixel B G R, rows padded to 8.
  const fixture::PixelFn four = [](int x, int y) {
    return y == 0 ? (x == 0 ? Rgb{255, 0, 0} : Rgb{0, 255, 0})
                  : (x == 0 ? Rgb{0, 0, 255} : Rgb{255, 255, 255});
  };
  Extracted e = Extract(fixture::EncodeJpeg(2, 2, four, Lossless()));
  ASSERT_EQ(e.result, 1);
  ASSERT_EQ(e.bmp.size(), 70u);
  ExpectBmpHeaders(e.bmp, 2, 2);
  const uint8_t want[16] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0};
  for (int i = 0; i < 16; i++) {
    const int got = (uint8_t)e.bmp[54 + i];
    if (i % 8 >= 6)
      EXPECT_EQ(got, 0) << "pad byte " << 54 + i;
    else
      EXPECT_NEAR(got, want[i], kTolerance) << "byte " << 54 + i;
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
    ExpectBmpHeaders(e.bmp, 3, 2, c.x_ppm, c.y_ppm);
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
    const std::string bmp = files.Path("picture" + std::to_string(i) + ".bmp");
    ASSERT_EQ(ExtractJpegToBmp(data.c_str(), bmp.c_str(), (int32_t)r.scene.jpeg_offsets[i], 0), 1);
    const std::string b = ReadBytes(bmp);
    ExpectBmpHeaders(b, want[i].width, want[i].height);
    ExpectBmpPixels(b, want[i].width, want[i].height, want[i].pixel);
  }
}

TEST(JpegExtract, BadOffsetsFailAndLeaveBothFilesClosed) {
  writer::SaverContent c;
  c.banner = "Not a picture";
  c.settings.PictureCount = 1;
  c.pictures = {fixture::SolidJpeg(8, 8, {1, 2, 3})};
  const std::string bytes = writer::LayOutSaverData(c);
  const int32_t picture = (int32_t)fixture::ReadContentBytes(bytes).scene.jpeg_offsets[0];
  struct Case {
    const char *what;
    int32_t offset;
    bool bmp_created;
  } cases[] = {
      {"the banner", 3584, true},
      {"the middle of a stream", picture + 20, true},
      {"the end of the file", (int32_t)bytes.size(), true},
      {"past the end", (int32_t)bytes.size() + 1000, true},
      {"before the start", -1, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    ScratchFiles files;
    const std::string data = files.Write("saver.dat", bytes);
    const std::string bmp = files.Path("out.bmp");
    EXPECT_EQ(ExtractJpegToBmp(data.c_str(), bmp.c_str(), k.offset, 0), 0);
    // A failure before the finish step leaves the BMP file empty.
    EXPECT_EQ(FileExists(bmp), k.bmp_created);
    if (k.bmp_created) {
      EXPECT_EQ(ReadBytes(bmp).size(), 0u);
      EXPECT_TRUE(RemoveFile(bmp)) << "the BMP file is still open";
    }
    EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
  }
}

TEST(JpegExtract, MissingDataFileOrUncreatableBmpFile) {
  ScratchFiles files;
  const std::string data = files.Write("saver.dat", fixture::SolidJpeg(4, 4, {9, 9, 9}));
  const std::string bmp = files.Path("out.bmp");
  EXPECT_EQ(ExtractJpegToBmp(files.Path("missing.dat").c_str(), bmp.c_str(), 0, 0), 0);
  EXPECT_FALSE(FileExists(bmp));
  const std::string no_folder = files.Path("no-such-folder") + "/out.bmp";
  EXPECT_EQ(ExtractJpegToBmp(data.c_str(), no_folder.c_str(), 0, 0), 0);
  EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
}

TEST(JpegExtract, TruncatedStreamIsOnlyAWarning) {
  const fixture::PixelFn gradient = [](int x, int y) {
    return Rgb{(uint8_t)(x * 4), (uint8_t)(y * 5), 128};
  };
  const std::string jpeg = fixture::EncodeJpeg(64, 48, gradient);
  Extracted e = Extract(jpeg.substr(0, jpeg.size() * 6 / 10));
  ASSERT_EQ(e.result, 1);
  ExpectBmpHeaders(e.bmp, 64, 48);
  // The rows decoded before the cut are the picture's.
  for (int x = 0; x < 64; x += 9)
    EXPECT_LE(ColourDistance(BmpPixel(e.bmp, 64, 48, x, 2), gradient(x, 2)), kTolerance);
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
    ExpectBmpHeaders(e.bmp, 5, 4);
    ExpectBmpPixels(e.bmp, 5, 4, k.want);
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

// The library's plain decode of a stream at 1/denominator of its size: red, green, blue rows from
// jpeg_read_scanlines, turned around and laid out bottom row first with
// their padding into bmp (rows of row bytes), or with bmp null only the
// picture's size. No C++ object lives across the jump back. Returns 1, or
// 0 when the stream does not decode.
int ReferenceDecode(const std::string &jpeg, unsigned denominator, unsigned char *bmp, size_t row,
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
  cinfo.scale_num = 1;
  cinfo.scale_denom = denominator;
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

// The BMP pixel bytes of the library's plain decode at 1/denominator;
// empty when the stream does not decode.
std::string ReferenceBmpPixels(const std::string &jpeg, unsigned denominator, int *width,
                               int *height) {
  if (!ReferenceDecode(jpeg, denominator, nullptr, 0, width, height)) return std::string();
  const size_t row = ((size_t)*width * 3 + 3) / 4 * 4;
  std::string pixels(row * *height, '\0');
  if (!ReferenceDecode(jpeg, denominator, (unsigned char *)&pixels[0], row, width, height))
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
    ASSERT_EQ(ReferenceDecode(k.jpeg, 1, nullptr, 0, &full_width, &full_height), 1) << k.what;
    // Full size, and texture sides that ask for each of the scalings.
    for (int32_t max_side : {0, 64, 16, 8, 2}) {
      SCOPED_TRACE(testing::Message() << k.what << ", texture side within " << max_side);
      const int denominator = DecodeScaleDenominator(full_width, full_height, max_side);
      int width = 0, height = 0;
      const std::string want = ReferenceBmpPixels(k.jpeg, (unsigned)denominator, &width, &height);
      ASSERT_FALSE(want.empty());
      Extracted e = Extract(k.jpeg, 0, max_side);
      ASSERT_EQ(e.result, 1);
      ExpectBmpHeaders(e.bmp, width, height);
      EXPECT_TRUE(e.bmp.substr(54) == want) << "pixel bytes differ from the library's decode";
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
  for (int32_t max_side : {0, 4096, 64})
    EXPECT_EQ(Extract(jpeg, 0, max_side).result, 0) << "within " << max_side;
}

// The BMP's 32-bit size field holds a picture up to 4 GiB less a byte,
// headers included: rows of 65500 pixels are 196 500 bytes.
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
      const int32_t width = (int32_t)LE32(e.bmp, 18), height = (int32_t)LE32(e.bmp, 22);
      const int32_t side = TextureSide(k.width, k.height, max_side);
      EXPECT_EQ(TextureSide(width, height, max_side), side) << width << " x " << height;
      if (width < k.width) {
        EXPECT_GE(width, side);
        EXPECT_GE(height, side);
      }
      ExpectBmpHeaders(e.bmp, width, height);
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
    ExpectBmpHeaders(e.bmp, width, height);
    // A photograph at normal quality: close to the original on average, and
    // with the rows and channels in their places.
    long total = 0;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) {
        const size_t at = ((size_t)y * width + x) * 3;
        total += ColourDistance(BmpPixel(e.bmp, width, height, x, y),
                                {(uint8_t)rgb[at], (uint8_t)rgb[at + 1], (uint8_t)rgb[at + 2]});
      }
    EXPECT_LT((double)total / (width * height), 6.0);
  }

  // Twelve bits per sample: a stream this 8-bit library cannot decode.
  ScratchFiles files;
  const std::string data = files.Write("twelve.jpg", ReadBytes(LibraryTestImage("testorig12.jpg")));
  const std::string bmp = files.Path("twelve.bmp");
  EXPECT_EQ(ExtractJpegToBmp(data.c_str(), bmp.c_str(), 0, 0), 0);
  EXPECT_TRUE(RemoveFile(bmp)) << "the BMP file is still open";
  EXPECT_TRUE(RemoveFile(data)) << "the data file is still open";
}

}  // namespace
