// Photographs that are no JPEG, as makesaver (native, or makesaver.exe under
// Wine) stores them. Each comes from Debian's own tools with an independent
// decode of it beside it (make-photo-fixtures): the stored JPEG must be
// upright (its sides those of the decode), in sRGB, and within the stated
// PSNR of that decode (stored whole: --fit stretch); by default each is
// made square as a JPEG is. Broken files are refused by name, leaving
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content_reader.h"
#include "maker_runner.h"
#include "photo_fixture.h"
#include "saver_writer.h"

namespace {

using maker_test::Scratch;

std::string Fixture(const std::string &name) {
  return std::string(PHOTO_FIXTURES) + maker_test::kSeparator + name;
}

double Psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); i++) sum += (double)(a[i] - b[i]) * (a[i] - b[i]);
  const double mse = sum / (double)a.size();
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Display P3 to sRGB: both with D65 white and the sRGB curve, so the
// linear values go through the one matrix between their primaries.
std::vector<uint8_t> DisplayP3ToSrgb(const std::vector<uint8_t> &p3) {
  constexpr double kMatrix[3][3] = {{1.2249, -0.2247, 0.0},
                                    {-0.0420, 1.0419, 0.0},
                                    {-0.0197, -0.0786, 1.0979}};
  const auto linear = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const auto encoded = [](double v) {
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return (uint8_t)std::lround(v * 255);
  };
  std::vector<uint8_t> out(p3.size());
  for (size_t i = 0; i + 2 < p3.size(); i += 3) {
    double l[3];
    for (int c = 0; c < 3; c++) l[c] = linear(p3[i + c] / 255.0);
    for (int r = 0; r < 3; r++)
      out[i + r] = encoded(kMatrix[r][0] * l[0] + kMatrix[r][1] * l[1] + kMatrix[r][2] * l[2]);
  }
  return out;
}

struct PhotoCase {
  const char *file;
  const char *reference;  // the independent decode, upright, alpha over black
  bool display_p3;        // the reference holds the file's P3 values as stored
  double min_psnr;        // dB, against the reference
};

// The PSNR stated for each: the stored JPEG's own coding at quality 90 with
// full chroma loses 41.5 to 46 dB on this detailed 241 x 157 photograph
// (measured), so 40 dB is required; the palette's dithering, all fine
// detail, gives 34.8 and is held to 33. A lossy source's reference is its
// own coding's decode.
constexpr PhotoCase kPhotoCases[] = {
    {"png-rgb8.png", "png-rgb8.ppm", false, 40},
    {"png-rgb16.png", "png-rgb16.ppm", false, 40},
    {"png-palette.png", "png-palette.ppm", false, 33},
    {"png-grey.png", "png-grey.ppm", false, 40},
    {"png-alpha.png", "png-alpha.ppm", false, 40},
    {"png-alpha16.png", "png-alpha16.ppm", false, 40},
    {"png-grey-alpha.png", "png-grey-alpha.ppm", false, 40},
    {"png-turned.png", "png-turned.ppm", false, 40},
    {"png-orientation2.png", "png-orientation2.ppm", false, 40},
    {"png-orientation3.png", "png-orientation3.ppm", false, 40},
    {"png-orientation4.png", "png-orientation4.ppm", false, 40},
    {"png-orientation5.png", "png-orientation5.ppm", false, 40},
    {"png-orientation7.png", "png-orientation7.ppm", false, 40},
    {"png-orientation8.png", "png-orientation8.ppm", false, 40},
    {"webp-lossy.webp", "webp-lossy.ppm", false, 40},
    {"webp-lossless.webp", "webp-lossless.ppm", false, 40},
    {"webp-alpha.webp", "webp-alpha.ppm", false, 40},
    {"webp-turned.webp", "webp-turned.ppm", false, 40},
    {"webp-animation.webp", "webp-animation.ppm", false, 40},
    {"heic-plain.heic", "heic-plain.ppm", false, 40},
    {"heic-turned.heic", "heic-turned.ppm", false, 40},
    {"heic-alpha.heic", "heic-alpha.ppm", false, 40},
    {"heic-10bit.heic", "heic-10bit.ppm", false, 40},
    {"heic-display-p3.heic", "heic-display-p3.ppm", true, 40},
    {"png-display-p3.png", "png-display-p3.ppm", true, 40},
    {"webp-display-p3.webp", "webp-display-p3.ppm", true, 40},
};

TEST(PhotoFormats, StoredUprightInSrgbAndCloseToAnIndependentDecode) {
  Scratch dir("photo-formats");
  for (const PhotoCase &c : kPhotoCases) {
    SCOPED_TRACE(c.file);
    const fixture::Decoded reference = fixture::ReadPpm(Fixture(c.reference));
    ASSERT_TRUE(reference.ok) << "no reference decode " << c.reference;
    const std::string out = dir / "saver.dat";
    const maker_test::Result run =
        maker_test::RunMaker({"--out", out, "--fit", "stretch", "--picture", Fixture(c.file)});
    ASSERT_EQ(run.status, 0) << run.output;
    std::string content;
    ASSERT_TRUE(writer::ReadFileBytes(out, &content));
    const fixture::Decoded stored = fixture::DecodeJpeg(fixture::StoredStream(content, 0));
    ASSERT_TRUE(stored.ok);
    EXPECT_EQ(stored.width, reference.width);
    EXPECT_EQ(stored.height, reference.height);
    if (stored.width != reference.width || stored.height != reference.height) {
      continue;
    }
    const std::vector<uint8_t> expected =
        c.display_p3 ? DisplayP3ToSrgb(reference.rgb) : reference.rgb;
    const double psnr = Psnr(stored.rgb, expected);
    EXPECT_GE(psnr, c.min_psnr);
    if (c.display_p3) {  // shown without the conversion it would be visibly duller
      EXPECT_GE(psnr, Psnr(stored.rgb, reference.rgb) + 3);
    }
  }
}

// The square choice applies to a converted photograph as to a JPEG: by
// default the largest square it holds, each of fit's bars black.
TEST(PhotoFormats, ConvertedPhotographsAreMadeSquare) {
  Scratch dir("photo-formats-square");
  for (const char *fit : {"fill", "fit"}) {
    for (const char *file : {"heic-turned.heic", "png-rgb8.png", "webp-lossy.webp"}) {
      SCOPED_TRACE(std::string(fit) + " " + file);
      const std::string out = dir / "saver.dat";
      ASSERT_EQ(maker_test::RunMaker({"--out", out, "--fit", fit, "--picture", Fixture(file)}).status, 0);
      std::string content;
      ASSERT_TRUE(writer::ReadFileBytes(out, &content));
      const fixture::Decoded stored = fixture::DecodeJpeg(fixture::StoredStream(content, 0));
      ASSERT_TRUE(stored.ok);
      EXPECT_EQ(stored.width, stored.height);
      // The upright photograph is 157 x 241 or 241 x 157: fill keeps about
      // its short side, fit about its long one.
      const int side = std::string(fit) == "fill" ? 157 : 241;
      EXPECT_NEAR(stored.width, side, 16);
    }
  }
}

// Kept metadata: a turned photograph's EXIF goes along and says upright, an
// HEIC's too, whose own rotation turned it while its EXIF still said 6.
TEST(PhotoFormats, KeptExifOfATurnedPhotographSaysUpright) {
  Scratch dir("photo-formats-exif");
  for (const char *file : {"png-turned.png", "webp-turned.webp", "heic-turned.heic"}) {
    SCOPED_TRACE(file);
    const std::string out = dir / "saver.dat";
    for (const bool keep : {false, true}) {
      std::vector<std::string> args = {"--out", out, "--fit", "stretch", "--picture", Fixture(file)};
      if (keep) args.push_back("--keep-metadata");
      ASSERT_EQ(maker_test::RunMaker(args).status, 0);
      std::string content;
      ASSERT_TRUE(writer::ReadFileBytes(out, &content));
      const std::string stream = fixture::StoredStream(content, 0);
      const size_t exif = stream.find(std::string("Exif\0\0II*\0", 10));
      EXPECT_EQ(exif != std::string::npos, keep);
      if (exif == std::string::npos) continue;
      // The one directory entry: tag 0x0112, type 3, count 1, value.
      const std::string entry = stream.substr(exif + 6 + 10, 10);
      EXPECT_EQ(entry, std::string("\x12\x01\x03\x00\x01\x00\x00\x00\x01\x00", 10));
    }
  }
}

// The first picture a content file stores, decoded without colour
// management.
fixture::Decoded StoredPicture(const std::string &content_file) {
  std::string content;
  if (!writer::ReadFileBytes(content_file, &content)) return fixture::Decoded();
  return fixture::DecodeJpeg(fixture::StoredStream(content, 0));
}

struct ColourCase {
  const char *file;
  const char *reference;  // ImageMagick's conversion of the file into sRGB
};

// A JPEG's numbers in another space than sRGB, by its profile or by EXIF's
// mark alone: stored in sRGB, against an independent conversion of the
// same file: 41 to 42 dB measured (the stored JPEG's own coding of this
// detailed 241 x 157 photograph), so 39 is required.
constexpr ColourCase kColourCases[] = {
    {"jpeg-display-p3.jpg", "jpeg-display-p3.ppm"},
    {"jpeg-adobe-rgb.jpg", "jpeg-adobe-rgb.ppm"},
    {"jpeg-adobe-rgb-exif.jpg", "jpeg-adobe-rgb-exif.ppm"},
    {"jpeg-prophoto.jpg", "jpeg-prophoto.ppm"},
    {"jpeg-cmyk.jpg", "jpeg-cmyk.ppm"},
};

TEST(PhotoFormats, JpegsOfOtherColoursAreStoredInSrgb) {
  Scratch dir("photo-formats-colours");
  const std::string out = dir / "saver.dat";
  for (const ColourCase &c : kColourCases) {
    SCOPED_TRACE(c.file);
    const fixture::Decoded reference = fixture::ReadPpm(Fixture(c.reference));
    ASSERT_TRUE(reference.ok);
    const maker_test::Result run =
        maker_test::RunMaker({"--out", out, "--fit", "stretch", "--picture", Fixture(c.file)});
    ASSERT_EQ(run.status, 0) << run.output;
    const fixture::Decoded stored = StoredPicture(out);
    ASSERT_TRUE(stored.ok);
    ASSERT_EQ(stored.width, reference.width);
    ASSERT_EQ(stored.height, reference.height);
    EXPECT_GE(Psnr(stored.rgb, reference.rgb), 39);
  }
  // A flat sRGB orange, stored as Display P3 numbers (186, 71, 52) and as
  // Adobe RGB's (174, 63, 46), comes back within a few levels of itself.
  for (const char *file : {"flat-display-p3.jpg", "flat-adobe-rgb.jpg"}) {
    SCOPED_TRACE(file);
    ASSERT_EQ(maker_test::RunMaker({"--out", out, "--picture", Fixture(file)}).status, 0);
    const fixture::Decoded stored = StoredPicture(out);
    ASSERT_TRUE(stored.ok);
    const fixture::Rgb centre = stored.At(stored.width / 2, stored.height / 2);
    EXPECT_NEAR(centre.r, 201, 3);
    EXPECT_NEAR(centre.g, 60, 3);
    EXPECT_NEAR(centre.b, 40, 3);
  }
}

// A JPEG of sRGB, by its profile (Ghostscript's, not the one the maker
// compares with) or for want of one, keeps its very pixels.
TEST(PhotoFormats, SrgbAndUntaggedJpegsKeepTheirPixels) {
  Scratch dir("photo-formats-srgb");
  const std::string out = dir / "saver.dat";
  for (const char *file : {"jpeg-untagged.jpg", "jpeg-srgb-tagged.jpg"}) {
    SCOPED_TRACE(file);
    std::string photo;
    ASSERT_TRUE(writer::ReadFileBytes(Fixture(file), &photo));
    ASSERT_EQ(maker_test::RunMaker({"--out", out, "--fit", "stretch", "--picture", Fixture(file)}).status, 0);
    const fixture::Decoded stored = StoredPicture(out), original = fixture::DecodeJpeg(photo);
    ASSERT_TRUE(stored.ok && original.ok);
    EXPECT_TRUE(stored.rgb == original.rgb);
  }
}

// Every pixel of width x height the mean of the area of picture it
// covers, each source pixel weighted by the part of it inside: the rule
// written plainly, in doubles.
std::vector<uint8_t> AreaAverage(const fixture::Decoded &picture, int width, int height) {
  // For each pixel of the result along an axis: its source pixels and weights.
  const auto spans = [](int length, int side) {
    std::vector<std::vector<std::pair<int, double>>> out((size_t)side);
    for (int t = 0; t < side; t++) {
      const double begin = (double)t * length / side, end = (double)(t + 1) * length / side;
      for (int i = (int)begin; i < length && i < end; i++)
        out[(size_t)t].push_back({i, (std::min(end, i + 1.0) - std::max(begin, (double)i)) / (end - begin)});
    }
    return out;
  };
  const auto across = spans(picture.width, width), down = spans(picture.height, height);
  std::vector<uint8_t> out((size_t)width * height * 3);
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int c = 0; c < 3; c++) {
        double sum = 0;
        for (const auto &[sy, wy] : down[(size_t)y])
          for (const auto &[sx, wx] : across[(size_t)x])
            sum += wy * wx * picture.rgb[((size_t)sy * picture.width + sx) * 3 + c];
        out[((size_t)y * width + x) * 3 + c] = (uint8_t)std::lround(sum);
      }
  return out;
}

// A 3000 x 2200 photograph: its fill square (2200), its fit (3000) and its
// stretch (the 2048 texture the saver makes of it) are each averaged down
// to 2048 x 2048, against the average of the full-size square: 38.4 to
// 38.9 dB measured (the reduced picture's coding), so 36 is required. The
// same photograph in Display P3 is averaged from its converted pixels,
// which must give the very square the full-size stream is cut as. --info
// tells which were reduced.
TEST(PhotoFormats, LargerPicturesAreAveragedDownToTheSideTheSaverDraws) {
  Scratch dir("photo-formats-reduced");
  const std::string full = dir / "full.dat", reduced = dir / "reduced.dat";
  for (const char *file : {"large.jpg", "large-display-p3.jpg"}) {
    for (const char *fit : {"fill", "fit", "stretch"}) {
      SCOPED_TRACE(std::string(file) + " " + fit);
      const std::vector<std::string> args = {"--fit", fit, "--picture", Fixture(file)};
      std::vector<std::string> own_size = {"--out", full, "--full-size"};
      std::vector<std::string> by_default = {"--out", reduced};
      own_size.insert(own_size.end(), args.begin(), args.end());
      by_default.insert(by_default.end(), args.begin(), args.end());
      ASSERT_EQ(maker_test::RunMaker(own_size).status, 0);
      ASSERT_EQ(maker_test::RunMaker(by_default).status, 0);
      const fixture::Decoded whole = StoredPicture(full), small = StoredPicture(reduced);
      ASSERT_TRUE(whole.ok && small.ok);
      EXPECT_GT(std::max(whole.width, whole.height), 2048);
      ASSERT_EQ(small.width, 2048);
      ASSERT_EQ(small.height, 2048);
      EXPECT_GE(Psnr(small.rgb, AreaAverage(whole, 2048, 2048)), 36);
      const std::string words = "was averaged down from " + std::to_string(whole.width) + " x " +
                                std::to_string(whole.height);
      EXPECT_NE(maker_test::RunMaker({"--info", reduced}).output.find(words), std::string::npos);
      EXPECT_EQ(maker_test::RunMaker({"--info", full}).output.find("averaged down"), std::string::npos);
    }
  }
}

struct Refusal {
  const char *file;
  const char *words;
};

constexpr Refusal kRefusals[] = {
    {"broken-cut.png", "cannot be read as a PNG"},
    {"broken-damaged.png", "cannot be read as a PNG"},
    {"broken-huge.png", "is 30000 x 30000 pixels, larger than the maker decodes"},
    {"broken-cut.heic", "cannot be read as an HEIC"},
    {"broken-no-codec-data.heic", "cannot be read as an HEIC"},
    {"broken-sequence.heic", "is an image sequence without a primary image"},
    {"broken-cut.webp", "cannot be read as a WebP"},
    {"broken-damaged.webp", "cannot be read as a WebP"},
    {"broken-not-a-photograph.webp", "is not a JPEG, HEIC, PNG or WebP photograph"},
};

TEST(PhotoFormats, BrokenFilesAreRefusedByNameLeavingNothing) {
  Scratch dir("photo-formats-broken");
  for (const Refusal &r : kRefusals) {
    SCOPED_TRACE(r.file);
    const std::string folder = dir / "saver";
    const maker_test::Result run =
        maker_test::RunMaker({"--folder", folder, "--name", "Broken", "--picture", Fixture(r.file)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find(Fixture(r.file) + " " + r.words), std::string::npos) << run.output;
    EXPECT_FALSE(maker_test::Exists(folder));
  }
}

}  // namespace
