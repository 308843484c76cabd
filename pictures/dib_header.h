// Bitmap header arithmetic the saver's drawing needs: the colour count and
// the colour-table size behind a header, without Win32, so that it builds
// and is tested natively. DibHeader and DibCoreHeader are the 40-byte info
// header and the 12-byte core header field for field, as they lie in files
// and in memory (little-endian). Completing a header read from a BMP file is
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

struct DibCoreHeader {
  uint32_t bcSize;
  uint16_t bcWidth;
  uint16_t bcHeight;
  uint16_t bcPlanes;
  uint16_t bcBitCount;
};
static_assert(sizeof(DibCoreHeader) == 12, "the 12-byte core header");

constexpr uint32_t kDibInfoHeaderSize = 40;
constexpr uint32_t kDibCoreHeaderSize = 12;
constexpr uint32_t kDibBitFields = 3;  // biCompression: three colour masks follow the header
constexpr uint32_t kDibMaskBytes = 12;

// Colour count of a header: a 12-byte core header (whose bit count lies at
// offset 10) or a 40-byte info header. For an info header, the low 16 bits
// of biClrUsed when they are not 0; otherwise 2 to the power of the bit
// count for bit counts up to 8 (a bit count of 0 gives 1), else 0.
uint16_t DibColorCount(const void *header);

// Bytes of the colour-table area behind a header: count × 3 for a core
// header, count × 4 + 12 with BI_BITFIELDS, count × 4 otherwise. The area
// can pass 65535 bytes, so the size is given in 32 bits.
uint32_t DibColorTableSize(const void *header);
