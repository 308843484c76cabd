// Texture images without Win32: a picture's rows averaged into a square,
// and the square's smaller levels for minification, so that a face drawn
// smaller than its texture shows the picture's mean colours instead of
// single texels picked out of several. Built in every tree, tested
// natively.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "area_average.h"

// A square texture image with every smaller level, each half the side of
// the one before, down to 1 x 1, in one block the image owns. Texels are
// four bytes, blue, green, red and alpha 255; rows run from the bottom of
// the picture up, without padding. Move-only: whoever holds the image owns
// its texels, and handing it on moves them.
struct TextureImage {
  int32_t side = 0;                    // level 0's side, a power of two; 0: no image
  std::unique_ptr<uint32_t[]> texels;  // level 0, then level 1, ...
};

// The levels of a square of side pixels: 1 + log2(side); 0 for no side.
constexpr int TextureLevelCount(int32_t side) {
  int levels = 0;
  for (; side > 0; side >>= 1) levels++;
  return levels;
}

// Texels in levels first to last of side (the offset of level last + 1);
// all levels: (4 side^2 - 1) / 3, a third more than level 0 alone.
constexpr uint64_t TextureLevelTexels(int32_t side, int levels) {
  uint64_t texels = 0;
  for (int level = 0; level < levels && side > 0; level++, side >>= 1)
    texels += (uint64_t)side * (uint64_t)side;
  return texels;
}
constexpr uint64_t TextureTexels(int32_t side) {
  return TextureLevelTexels(side, TextureLevelCount(side));
}

// The largest side a texture image has (as TextureSide gives it).
constexpr int32_t kLargestTextureSide = 1 << 15;

// A texture image of side pixels with room for every level, its texels
// not yet written; an image of side 0 when side is not a power of two from
// 1 to kLargestTextureSide, or the memory cannot be had.
TextureImage AllocateTextureImage(int32_t side);

// The first texel of the level of image, and its side.
inline uint32_t *TextureLevel(const TextureImage &image, int level) {
  return image.texels.get() + TextureLevelTexels(image.side, level);
}
constexpr int32_t TextureLevelSide(int32_t side, int level) { return side >> level; }

// Writes level 0 of image from a picture of blue, green, red: the whole
// picture averaged into the whole square (AverageArea), alpha 255.
// Returns 1; 0 (nothing written) for a picture or an image without
// pixels, or when the room to work in cannot be had.
int AverageIntoTexture(const PictureRows &picture, TextureImage *image);

// Writes every level after level 0 of image from the one before it, each
// texel the mean of the four it covers.
void BuildTextureLevels(TextureImage *image);
