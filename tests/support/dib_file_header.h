// The headers a BMP file may hold and completing one read from a file: the
// 12-byte core header and the colour masks of BI_BITFIELDS beside the info
// header (dib_header.h), the image's size, the widening of a core header,
// and the size of the packed block the loader (dib_file_loader.h) makes.
// The saver reads no BMP file; the tests' loader, its tests and its fuzzer
// do.
#pragma once

#include <cstdint>

#include "dib_header.h"

// The 12-byte core header field for field, as it lies in files.
struct DibCoreHeader {
  uint32_t bcSize;
  uint16_t bcWidth;
  uint16_t bcHeight;
  uint16_t bcPlanes;
  uint16_t bcBitCount;
};
static_assert(sizeof(DibCoreHeader) == 12, "the 12-byte core header");

constexpr uint32_t kDibCoreHeaderSize = 12;
constexpr uint32_t kDibBitFields = 3;  // biCompression: three colour masks follow the header
constexpr uint32_t kDibMaskBytes = 12;

// Colour count of a header as a file holds it: a 12-byte core header (whose
// bit count lies at offset 10: 2 to its power up to 8 bits, else 0) or a
// 40-byte info header (DibColorCount).
uint16_t FileDibColorCount(const void *header);

// Bytes of the colour-table area behind such a header: count × 3 for a core
// header, count × 4 + 12 with BI_BITFIELDS, count × 4 otherwise.
uint32_t FileDibColorTableSize(const void *header);

// Bytes of the rows that width, |height| and bit count describe, each row
// padded to a multiple of 4. Returns 0 for a negative width or a size that
// does not fit in 32 bits, else 1.
int DibRowsSize(const DibHeader &h, uint32_t *size);

// The 40-byte header for a core header whose colour count is colours.
DibHeader DibHeaderFromCore(const DibCoreHeader &core, uint16_t colours);

// Completes a 40-byte header read from a file: fills in biSizeImage and
// biClrUsed when they are 0. Returns 0 when the header describes no image
// that can be held: biSizeImage 0 with a negative (top-down) height, rows
// too large for 32 bits, or a biClrUsed above 65535, which no 16-bit colour
// count matches. A biSizeImage smaller than the rows is raised to their
// size, so that whoever draws the rows never reads past the block.
int CompleteDibHeader(DibHeader *h);

// Bytes of a packed bitmap for a completed header: header, colour table and
// image. Returns 0 when the total does not fit in 32 bits.
int DibBlockSize(const DibHeader &h, uint32_t *size);
