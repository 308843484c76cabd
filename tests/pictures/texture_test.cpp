// MakeTexture on loaded bitmaps: the side it chooses, the square bottom-up
// image it averages the picture into, and what it does to the picture.
#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "bmp_file_extract.h"
#include "jpeg_fixture.h"
#include "picture_files.h"
#include "dib_file_loader.h"
#include "texture.h"

namespace {

using namespace pictures_test;

// A window bound larger than any side here: the side is the picture's own.
constexpr int32_t kNoBound = 1 << 15;

// A picture to consume, freed at the end when it was not.
struct Picture {
  PackedDib dib = nullptr;
  ~Picture() {
    if (dib) FreePackedDib(dib);
  }
};

// The scratch file lasts until the return value has been formed, which is long enough because the
// loaded block does not need the file.
PackedDib LoadBmpBytes(const std::string &bytes) {
  ScratchFiles files;
  return LoadDibFile(files.Write("picture.bmp", bytes).c_str());
}

// A width and height of 0 give a file with no pixel bytes, which still loads; NoSideLeavesNoPixels
// relies on this.
PackedDib SolidPicture(int width, int height, uint32_t colour) {
  BmpDescription d;
  d.width = width, d.height = height;
  d.pixels = Rows24(width, height, std::vector<uint32_t>((size_t)width * height, colour));
  return LoadBmpBytes(LayOutBmp(d));
}

uint32_t TexturePixel(const TextureImage &image, int x, int row) {
  return image.texels[(size_t)row * image.side + x] & 0xFFFFFF;
}

int Distance(uint32_t a, uint32_t b) {
  return ColourDistance({(uint8_t)(a >> 16), (uint8_t)(a >> 8), (uint8_t)a},
                        {(uint8_t)(b >> 16), (uint8_t)(b >> 8), (uint8_t)b});
}

TEST(Texture, SideFromTheMeanOfWidthAndHeight) {
  struct Case {
    int width, height, side;
    int32_t max_side = kNoBound;
  } cases[] = {{640, 480, 512},  {1600, 1200, 1024}, {300, 200, 128}, {1, 1, 1}, {2000, 10, 512},
               // The largest side cuts it; one of 1 still leaves a texture.
               {1600, 1200, 256, 256}, {640, 480, 512, 1024}, {640, 480, 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " within " << c.max_side);
    Picture p;
    p.dib = SolidPicture(c.width, c.height, 0x3366CC);
    ASSERT_NE(p.dib, nullptr);
    const TextureImage image = MakeTexture(c.max_side, &p.dib);
    EXPECT_EQ(p.dib, nullptr);
    ASSERT_EQ(image.side, c.side);
    ASSERT_NE(image.texels, nullptr);
    // The whole square is the picture, squeezed or not, and opaque.
    for (int q : {0, c.side / 2, c.side - 1}) {
      EXPECT_EQ(TexturePixel(image, q, 0), 0x3366CCu);
      EXPECT_EQ(TexturePixel(image, 0, q), 0x3366CCu);
      EXPECT_EQ(TexturePixel(image, c.side - 1, q), 0x3366CCu);
      EXPECT_EQ(TexturePixel(image, q, c.side - 1), 0x3366CCu);
      EXPECT_EQ(image.texels[q] >> 24, 255u);
    }
  }
}

TEST(Texture, RowZeroIsTheBottomOfThePicture) {
  // Lower half red, upper half blue: once through the whole pipeline from a
  // JPEG stream, once as a top-down bitmap.
  const fixture::PixelFn halves = [](int, int y) {
    return y < 32 ? fixture::Rgb{0, 0, 255} : fixture::Rgb{255, 0, 0};
  };
  ScratchFiles files;
  const std::string jpeg = files.Write("halves.jpg", fixture::EncodeJpeg(64, 64, halves));
  const std::string bmp = files.Path("halves.bmp");
  ASSERT_EQ(ExtractJpegToBmp(jpeg.c_str(), bmp.c_str(), 0, 0), 1);

  std::vector<uint32_t> top_down;
  for (int y = 0; y < 64; y++) top_down.insert(top_down.end(), 64, y < 32 ? 0x0000FFu : 0xFF0000u);
  BmpDescription d;
  d.width = 64, d.height = -64, d.size_image = 64 * 64 * 3;
  const std::string bottom_up = Rows24(64, 64, top_down);
  for (int r = 63; r >= 0; r--) d.pixels += bottom_up.substr((size_t)r * 192, 192);

  struct Case {
    const char *what;
    PackedDib picture;
  } cases[] = {{"from a JPEG stream", LoadDibFile(bmp.c_str())},
               {"top-down", LoadBmpBytes(LayOutBmp(d))}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Picture p;
    p.dib = c.picture;
    ASSERT_NE(p.dib, nullptr);
    const TextureImage image = MakeTexture(kNoBound, &p.dib);
    ASSERT_EQ(image.side, 64);
    for (int row = 0; row < 64; row++)
      for (int x = 0; x < 64; x += 7)
        EXPECT_LE(Distance(TexturePixel(image, x, row), row < 32 ? 0xFF0000u : 0x0000FFu), 8)
            << "row " << row << ", x " << x;
  }
}

// The picture is consumed by the call that makes its image: a second call
// finds nothing.
TEST(Texture, ThePictureIsConsumed) {
  Picture p;
  p.dib = SolidPicture(40, 24, 0x00FF00);
  const TextureImage image = MakeTexture(kNoBound, &p.dib);
  ASSERT_EQ(image.side, 32);
  EXPECT_EQ(p.dib, nullptr);
  EXPECT_EQ(TexturePixel(image, 5, 5), 0x00FF00u);
  const TextureImage again = MakeTexture(kNoBound, &p.dib);
  EXPECT_EQ(again.side, 0);
  EXPECT_EQ(again.texels, nullptr);
}

// A bitmap whose header claims more rows than its block holds.
PackedDib CutPicture() {
  PackedDib dib = GlobalAlloc(GMEM_FIXED, sizeof(BITMAPINFOHEADER) + 64);
  BITMAPINFOHEADER header = {sizeof header, 64, 64, 1, 24, BI_RGB, 64 * 64 * 3, 0, 0, 0, 0};
  memcpy(dib, &header, sizeof header);
  return dib;
}

TEST(Texture, WhatCannotBeMadeLeavesNoImage) {
  BmpDescription grey;
  grey.width = 8, grey.height = 8, grey.bit_count = 8;
  for (int i = 0; i < 256; i++) grey.colours.push_back(0x010101u * i);
  grey.pixels = std::string(64, '\x80');
  struct Case {
    const char *what;
    PackedDib picture;
    int32_t max_side;
  } cases[] = {{"a picture without width and height", SolidPicture(0, 0, 0x123456), kNoBound},
               {"no limit (no context to read it from)", SolidPicture(64, 64, 0x123456), 0},
               {"a picture of 8 bits a pixel", LoadBmpBytes(LayOutBmp(grey)), kNoBound},
               {"a block shorter than its rows", CutPicture(), kNoBound}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Picture p;
    p.dib = c.picture;
    ASSERT_NE(p.dib, nullptr);
    const TextureImage image = MakeTexture(c.max_side, &p.dib);
    EXPECT_EQ(p.dib, nullptr) << "freed all the same";
    EXPECT_EQ(image.side, 0);
    EXPECT_EQ(image.texels, nullptr);
  }
}

// The texture a photograph gets from its picture decoded at the scale its
// side asks for is the texture the full-size picture gives: the same side
// and nearly the same texels, each the mean of the same part of the
// picture, whether the decoder or the averaging made it smaller. For today's photograph sizes at the sides of a full screen and
// of a scene circling near, where the chosen scale lies between the
// halvings (5/8 of 6000 x 4000 for 2048, 3/8 of 8000 x 6000).
TEST(Texture, ScaledDecodeGivesTheFullPicturesTexture) {
  // Colour that changes across the picture, edges every 96 pixels and a
  // finer ripple: what the stretch meets in a photograph.
  const fixture::PixelFn photo = [](int x, int y) {
    const int edge = ((x / 96 + y / 96) % 2) * 60;
    const int ripple = (x / 7 + y / 5) % 3 * 12;
    return fixture::Rgb{(uint8_t)(40 + edge + ripple + x / 60), (uint8_t)(30 + y / 30 + ripple),
                        (uint8_t)(200 - edge - x / 80)};
  };
  fixture::JpegOptions camera;
  camera.full_chroma = false;
  camera.quality = 92;
  const struct {
    int width, height;
    int32_t side;
  } cases[] = {{4000, 3000, 2048}, {6000, 4000, 2048}, {8000, 6000, 2048}, {6000, 4000, 1024}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " for " << c.side);
    ScratchFiles files;
    const std::string path =
        files.Write("photo.jpg", fixture::EncodeJpeg(c.width, c.height, photo, camera));
    Picture full_picture, scaled_picture;
    full_picture.dib = ExtractPackedDib(path.c_str(), 0, 0);
    scaled_picture.dib = ExtractPackedDib(path.c_str(), 0, c.side);
    ASSERT_NE(full_picture.dib, nullptr);
    ASSERT_NE(scaled_picture.dib, nullptr);
    BITMAPINFOHEADER info;
    GetDibInfo(scaled_picture.dib, &info);
    EXPECT_LT(info.biWidth, c.width) << "decoded smaller than full size";
    const TextureImage full = MakeTexture(c.side, &full_picture.dib);
    const TextureImage scaled = MakeTexture(c.side, &scaled_picture.dib);
    ASSERT_EQ(full.side, c.side);
    ASSERT_EQ(scaled.side, c.side);
    uint64_t total = 0, distant = 0;
    for (int row = 0; row < c.side; row++)
      for (int x = 0; x < c.side; x++) {
        const int d = Distance(TexturePixel(full, x, row), TexturePixel(scaled, x, row));
        total += d;
        if (d > 48) distant++;
      }
    const double texels = (double)c.side * c.side;
    testing::Test::RecordProperty(
        "mean_distance_" + std::to_string(c.width) + "_" + std::to_string(c.side),
        std::to_string(total / texels));
    printf("%d x %d for %d: mean distance %.2f, %.3f %% beyond 48\n", c.width, c.height, c.side,
           total / texels, 100.0 * distant / texels);
    // What remains is the decoder's scaling against the averaging's, and
    // the JPEG blocks' rounding at each scale: 1.2 to 1.9 on the mean, no
    // texel beyond 48 (a stretch that picked the nearest pixel lay 6.6
    // away, 0.7 % of the texels beyond 48).
    EXPECT_LT(total / texels, 4.0) << "the mean distance of a texel from the full picture's";
    EXPECT_LT(distant / texels, 0.002) << "the share of texels far from the full picture's";
  }
}

}  // namespace
