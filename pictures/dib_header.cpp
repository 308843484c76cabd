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
