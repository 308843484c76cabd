/*
 * Makes a square texture in one block of texels. Room for all levels is taken first, the picture
 * is averaged into the largest, and the smaller ones follow from it, each reading the level
 * before. A side of 0 marks an image with nothing to fill, and both later steps then write
 * nothing.
 */
#include "texture_image.h"

#include <new>

#include "area_average.h"

TextureImage AllocateTextureImage(int32_t side) {
  TextureImage image;
  // Clearing the lowest set bit leaves 0 just for a power of two: 8 & 7 is 0, while 6 & 5 is 4 and
  // is refused.
  if (side <= 0 || side > kLargestTextureSide || (side & (side - 1)) != 0) return image;
  const uint64_t texels = TextureTexels(side);
  if (texels > SIZE_MAX / sizeof(uint32_t)) return image;
  image.texels.reset(new (std::nothrow) uint32_t[(size_t)texels]);
  if (image.texels) image.side = side;
  return image;
}

int AverageIntoTexture(const PictureRows &picture, TextureImage *image) {
  const int32_t side = image->side;
  // Texels are blue, green, red, alpha in memory, rows from the bottom up.
  const AveragedRows texels = {(uint8_t *)image->texels.get(), side, side, (size_t)side * 4, 4,
                               false};
  return side > 0 && AverageArea(picture, texels);
}

void BuildTextureLevels(TextureImage *image) {
  const int levels = TextureLevelCount(image->side);
  for (int level = 1; level < levels; level++) {
    const uint32_t *above = TextureLevel(*image, level - 1);
    uint32_t *out = TextureLevel(*image, level);
    const int32_t side = TextureLevelSide(image->side, level), wide = side * 2;
    for (int32_t y = 0; y < side; y++) {
      const uint32_t *lower = above + (size_t)2 * y * wide, *upper = lower + wide;
      for (int32_t x = 0; x < side; x++, out++) {
        const uint32_t a = lower[2 * x], b = lower[2 * x + 1], c = upper[2 * x],
                       d = upper[2 * x + 1];
        // Two channels at a time in 16-bit lanes: four bytes sum to at most 1020.
        const uint32_t even = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) +
                              (d & 0x00FF00FFu) + 0x00020002u;
        // The 2 added to each lane rounds to nearest: 1, 2, 2, 2 sum to 7, and 9 >> 2 gives 2. The
        // mask after the shift drops bits fallen in from the lane above.
        const uint32_t odd = (a >> 8 & 0x00FF00FFu) + (b >> 8 & 0x00FF00FFu) +
                             (c >> 8 & 0x00FF00FFu) + (d >> 8 & 0x00FF00FFu) + 0x00020002u;
        *out = (even >> 2 & 0x00FF00FFu) | (odd >> 2 & 0x00FF00FFu) << 8;
      }
    }
  }
}
