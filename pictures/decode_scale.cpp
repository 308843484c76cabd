#include "decode_scale.h"

#include "texture_side.h"

uint32_t ScaledSide(uint32_t full, int eighths) {
  return (uint32_t)(((uint64_t)full * (uint64_t)eighths + kDecodeScaleDenominator - 1) /
                    kDecodeScaleDenominator);
}

int DecodeScaleEighths(uint32_t width, uint32_t height, int32_t max_side) {
  if (max_side <= 0 || width > INT32_MAX || height > INT32_MAX) return kDecodeScaleDenominator;
  const int32_t side = TextureSide((int32_t)width, (int32_t)height, max_side);
  if (side <= 0) return kDecodeScaleDenominator;  // no texture to make: nothing to scale for
  for (int eighths = 1; eighths < kDecodeScaleDenominator; eighths++) {
    const uint32_t w = ScaledSide(width, eighths), h = ScaledSide(height, eighths);
    // A side cut to a limit that is no power of two (600) is not always
    // the side of a scaled picture with that many pixels each way.
    if ((int64_t)w >= side && (int64_t)h >= side &&
        TextureSide((int32_t)w, (int32_t)h, max_side) == side)
      return eighths;
  }
  return kDecodeScaleDenominator;
}
