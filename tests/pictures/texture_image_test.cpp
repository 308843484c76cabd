// Texture images on the CPU: the averaging stretch into level 0 and the
// smaller levels built from it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "texture_image.h"

namespace {

// A picture of 24-bit rows padded to four bytes, stored bottom-up or
// top-down; pixel(x, y) gives blue, green, red with y = 0 the bottom row.
struct Picture {
  std::vector<uint8_t> bytes;
  PictureRows rows;
};

using PixelFn = std::function<uint32_t(int x, int y)>;  // 0xRRGGBB

Picture MakePicture(int width, int height, const PixelFn &pixel, bool top_down = false) {
  Picture p;
  const size_t stride = ((size_t)width * 3 + 3) & ~(size_t)3;
  p.bytes.assign(stride * height, 0xEE);
  for (int y = 0; y < height; y++) {
    uint8_t *row = &p.bytes[(top_down ? height - 1 - y : y) * stride];
    for (int x = 0; x < width; x++) {
      const uint32_t c = pixel(x, y);
      row[3 * x] = (uint8_t)c, row[3 * x + 1] = (uint8_t)(c >> 8), row[3 * x + 2] = (uint8_t)(c >> 16);
    }
  }
  p.rows = {p.bytes.data(), width, height, stride, top_down};
  return p;
}

TextureImage Averaged(const Picture &p, int32_t side) {
  TextureImage image = AllocateTextureImage(side);
  EXPECT_EQ(image.side, side);
  EXPECT_EQ(AverageIntoTexture(p.rows, &image), 1);
  return image;
}

uint32_t At(const TextureImage &image, int level, int x, int y) {
  return TextureLevel(image, level)[(size_t)y * TextureLevelSide(image.side, level) + x];
}

int Channel(uint32_t texel, int shift) { return (int)(texel >> shift & 0xFF); }

TEST(TextureImage, OneColourStaysExactlyThatColour) {
  struct Case {
    int width, height, side;
    bool top_down;
  } cases[] = {{640, 480, 512, false}, {1000, 700, 512, true}, {3, 7, 4, false},
               {1, 1, 1, false},       {1, 1, 8, false},       {2000, 10, 512, false},
               {4099, 3001, 2048, false}, {7, 5, 2, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " into " << c.side);
    const Picture p = MakePicture(c.width, c.height, [](int, int) { return 0x3366CCu; }, c.top_down);
    const TextureImage image = Averaged(p, c.side);
    for (int y = 0; y < c.side; y++)
      for (int x = 0; x < c.side; x++)
        ASSERT_EQ(At(image, 0, x, y), 0xFF3366CCu) << x << ", " << y;
  }
}

// Each texel is the mean of the area it covers: pixels 0, 90 and 180 into
// two texels of one and a half pixels each; and rows the same way.
TEST(TextureImage, TexelsAreTheMeansOfTheAreasTheyCover) {
  const Picture across = MakePicture(3, 1, [](int x, int) { return (uint32_t)(90 * x); });
  const TextureImage a = Averaged(across, 2);
  for (int y = 0; y < 2; y++) {
    EXPECT_EQ(Channel(At(a, 0, 0, y), 0), 30);   // (0 + 90 / 2) / 1.5
    EXPECT_EQ(Channel(At(a, 0, 1, y), 0), 150);  // (90 / 2 + 180) / 1.5
  }
  for (bool top_down : {false, true}) {
    SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
    const Picture p = MakePicture(1, 3, [](int, int y) { return (uint32_t)(90 * y) << 16; }, top_down);
    const TextureImage d = Averaged(p, 2);
    EXPECT_EQ(Channel(At(d, 0, 0, 0), 16), 30) << "row 0 is the bottom of the picture";
    EXPECT_EQ(Channel(At(d, 0, 0, 1), 16), 150);
  }
}

// Stripes one pixel wide, made smaller: every texel is grey, within what
// the part of a stripe at its edges can add (half a stripe's contrast over
// the pixels a texel covers), instead of picking black or white.
TEST(TextureImage, FineStripesBecomeGrey) {
  struct Case {
    int width, height, side;
    bool vertical;  // stripes run up the picture (alternate along a row)
  } cases[] = {{512, 512, 128, true}, {512, 512, 128, false}, {1000, 750, 256, true},
               {1366, 768, 512, false}, {600, 600, 512, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " into " << c.side
                                    << (c.vertical ? ", stripes up" : ", stripes across"));
    const Picture p = MakePicture(c.width, c.height, [&](int x, int y) {
      return ((c.vertical ? x : y) % 2) ? 0xFFFFFFu : 0x000000u;
    });
    const TextureImage image = Averaged(p, c.side);
    const double pixels_per_texel = (double)(c.vertical ? c.width : c.height) / c.side;
    const double most = 127.5 / pixels_per_texel + 1;
    for (int y = 0; y < c.side; y++)
      for (int x = 0; x < c.side; x++)
        for (int shift : {0, 8, 16})
          ASSERT_LE(std::fabs(Channel(At(image, 0, x, y), shift) - 127.5), most) << x << ", " << y;
  }
}

// Every smaller level is the mean of the four texels above it, down to one
// texel, the mean of the whole picture.
TEST(TextureImage, LevelsAreMeansOfTheLevelAbove) {
  const Picture p = MakePicture(8, 8, [](int x, int y) {
    return (uint32_t)(x * 32) << 16 | (uint32_t)(y * 32) << 8 | (uint32_t)((x + y) % 2 * 255);
  });
  TextureImage image = Averaged(p, 8);
  BuildTextureLevels(&image);
  ASSERT_EQ(TextureLevelCount(image.side), 4);
  for (int level = 1; level < 4; level++) {
    const int side = TextureLevelSide(8, level);
    for (int y = 0; y < side; y++)
      for (int x = 0; x < side; x++)
        for (int shift : {0, 8, 16, 24}) {
          const int sum = Channel(At(image, level - 1, 2 * x, 2 * y), shift) +
                          Channel(At(image, level - 1, 2 * x + 1, 2 * y), shift) +
                          Channel(At(image, level - 1, 2 * x, 2 * y + 1), shift) +
                          Channel(At(image, level - 1, 2 * x + 1, 2 * y + 1), shift);
          EXPECT_EQ(Channel(At(image, level, x, y), shift), (sum + 2) / 4)
              << "level " << level << " at " << x << ", " << y << ", channel " << shift;
        }
  }
  // The last is the whole picture's mean: red and green 112, the blue
  // checkerboard half way, alpha opaque.
  EXPECT_EQ(At(image, 3, 0, 0), 0xFF707080u);
}

TEST(TextureImage, WhatCannotBeMadeIsNoImage) {
  for (int32_t side : {0, -4, 3, 100, kLargestTextureSide * 2}) {
    SCOPED_TRACE(side);
    const TextureImage image = AllocateTextureImage(side);
    EXPECT_EQ(image.side, 0);
    EXPECT_EQ(image.texels, nullptr);
  }
  const Picture p = MakePicture(4, 4, [](int, int) { return 0u; });
  TextureImage none;
  EXPECT_EQ(AverageIntoTexture(p.rows, &none), 0);
  TextureImage image = AllocateTextureImage(4);
  PictureRows empty = p.rows;
  empty.width = 0;
  EXPECT_EQ(AverageIntoTexture(empty, &image), 0);
}

}  // namespace
