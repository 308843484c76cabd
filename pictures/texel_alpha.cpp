/*
 * Treats the square as one run of texels: texel 2's alpha is byte 11.
 */
#include "texel_alpha.h"

#include <cstddef>

void SetTexelsOpaque(void *pixels, int32_t side) {
  unsigned char *texel = (unsigned char *)pixels;
  const size_t count = (size_t)side * (size_t)side;
  for (size_t i = 0; i < count; i++) texel[4 * i + 3] = 255;
}
