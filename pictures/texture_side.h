// The side of a texture image, without Win32, so that it builds and is
// tested natively.
#pragma once

#include <cstdint>

// The largest power of two not above value, at most 2^15 (32768); 0 for 0
// and for negative values, which no power of two lies below.
int32_t FloorPowerOfTwo(int32_t value);

// Side of the square texture for a picture of width × height: the power of
// two below the mean of width and the height's magnitude (a top-down
// picture has a negative height), cut to limit, the OpenGL implementation's
// maximum texture size. A limit of 0 or below (none could be read) gives 0.
int32_t TextureSide(int32_t width, int32_t height, int32_t limit);
