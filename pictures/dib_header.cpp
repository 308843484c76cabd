/*
 * Derives a colour table's size from its info header.
 */
#include "dib_header.h"

#include <cstring>

uint16_t DibColorCount(const void *header) {
  DibHeader h;
  // Copied out, so header may have any alignment.
  memcpy(&h, header, sizeof h);
  const uint16_t used = (uint16_t)h.biClrUsed;
  if (used) return used;
  return h.biBitCount <= 8 ? (uint16_t)(1u << h.biBitCount) : 0;
}

uint32_t DibColorTableSize(const void *header) { return DibColorCount(header) * 4u; }
