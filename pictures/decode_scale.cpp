/*
 * Picks the strongest JPEG reduction that leaves the texture's side unchanged, asking TextureSide
 * about the full picture and then about scaled candidates.
 */
#include "decode_scale.h"

#include <initializer_list>

#include "texture_side.h"

uint32_t ScaledSide(uint32_t full, int denominator) {
  return (uint32_t)(((uint64_t)full + (uint64_t)denominator - 1) / (uint64_t)denominator);
}

int DecodeScaleDenominator(uint32_t width, uint32_t height, int32_t max_side) {
  if (max_side <= 0 || width > INT32_MAX || height > INT32_MAX) return 1;
  const int32_t side = TextureSide((int32_t)width, (int32_t)height, max_side);
  if (side <= 0) return 1;  // no texture to make: nothing to scale for
  for (int denominator : {8, 4, 2}) {
    const uint32_t w = ScaledSide(width, denominator), h = ScaledSide(height, denominator);
    // With side 512, width 4090 gives 512 at 1/8 and passes; 4088 gives 511 and fails.
    if ((int64_t)w >= side && (int64_t)h >= side &&
        TextureSide((int32_t)w, (int32_t)h, max_side) == side)
      return denominator;
  }
  return 1;
}
