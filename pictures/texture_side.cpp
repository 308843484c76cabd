/*
 * Rounds a picture's mean dimension down to a power of two, then applies the limit.
 */
#include "texture_side.h"

int32_t FloorPowerOfTwo(int32_t value) {
  if (value <= 0) return 0;
  int halvings = 0;
  while (value != 0 && halvings < 16) {
    value >>= 1;
    halvings++;
  }
  // For 600, ten halvings reach 0, giving 1 << 9 = 512.
  return (int32_t)1 << (halvings - 1);
}

int32_t TextureSide(int32_t width, int32_t height, int32_t limit) {
  if (limit <= 0) return 0;
  // Widened before negation: INT32_MIN has no positive int32_t counterpart.
  const int64_t magnitude = height < 0 ? -(int64_t)height : height;
  // Truncates toward zero, as signed division does; 64 bits keep the sum.
  const int64_t mean = ((int64_t)width + magnitude) / 2;
  int32_t side = FloorPowerOfTwo(mean > INT32_MAX ? INT32_MAX : (int32_t)mean);
  return side < limit ? side : limit;
}
