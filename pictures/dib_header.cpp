#include "dib_header.h"

#include <cstring>

namespace {

uint16_t ColorCountOfBits(uint16_t bits) {
  return bits <= 8 ? (uint16_t)(1u << bits) : 0;
}

}  // namespace

uint16_t DibColorCount(const void *header) {
  uint32_t size;
  memcpy(&size, header, 4);
  if (size == kDibCoreHeaderSize) {
    DibCoreHeader core;
    memcpy(&core, header, sizeof core);
    return ColorCountOfBits(core.bcBitCount);
  }
  DibHeader h;
  memcpy(&h, header, sizeof h);
  uint16_t used = (uint16_t)h.biClrUsed;
  return used ? used : ColorCountOfBits(h.biBitCount);
}

uint32_t DibColorTableSize(const void *header) {
  uint32_t size;
  memcpy(&size, header, 4);
  uint32_t count = DibColorCount(header);
  if (size == kDibCoreHeaderSize) return count * 3;
  DibHeader h;
  memcpy(&h, header, sizeof h);
  return count * 4 + (h.biCompression == kDibBitFields ? kDibMaskBytes : 0);
}

int DibRowsSize(const DibHeader &h, uint32_t *size) {
  if (h.biWidth < 0) return 0;
  const uint64_t height = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
  const uint64_t row = ((uint64_t)h.biBitCount * (uint64_t)h.biWidth + 31) / 32 * 4;
  const uint64_t total = row * height;  // at most 2^33 × 2^31
  if (total > 0xFFFFFFFFu) return 0;
  *size = (uint32_t)total;
  return 1;
}
