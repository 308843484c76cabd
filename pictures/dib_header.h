// Bitmap header arithmetic the saver's pictures need: the colour count and
// the colour-table size behind a 40-byte info header, without Win32, so that
// it builds and is tested natively. DibHeader is the info header field for
// field, as it lies in files and in memory (little-endian). The other
// headers a BMP file may hold, and completing a header read from one, are
// the tests' (tests/support/dib_file_header.h): the saver reads no BMP file.
#pragma once

#include <cstdint>

struct DibHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(DibHeader) == 40, "the 40-byte info header");

constexpr uint32_t kDibInfoHeaderSize = 40;

// Colour count of a 40-byte info header: the low 16 bits of biClrUsed when
// they are not 0; otherwise 2 to the power of the bit count for bit counts
// up to 8 (a bit count of 0 gives 1), else 0.
uint16_t DibColorCount(const void *header);

// Bytes of the colour table behind a 40-byte info header without colour
// masks: count × 4. The table can pass 65535 bytes, so the size is given in
// 32 bits.
uint32_t DibColorTableSize(const void *header);
