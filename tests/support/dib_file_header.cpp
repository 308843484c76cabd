/*
 * Works out sizes and colour counts from bitmap headers and completes a header before a block is
 * made for it. A core header is widened by DibHeaderFromCore first; CompleteDibHeader then settles
 * the image size and colour count, and DibBlockSize adds up the finished header, so it has to come
 * last.
 */
#include "dib_file_header.h"

#include <cstring>

uint16_t FileDibColorCount(const void *header) {
  uint32_t size;
  memcpy(&size, header, 4);
  if (size != kDibCoreHeaderSize) return DibColorCount(header);
  DibCoreHeader core;
  memcpy(&core, header, sizeof core);
  return core.bcBitCount <= 8 ? (uint16_t)(1u << core.bcBitCount) : 0;
}

uint32_t FileDibColorTableSize(const void *header) {
  uint32_t size;
  memcpy(&size, header, 4);
  if (size == kDibCoreHeaderSize) return FileDibColorCount(header) * 3u;
  DibHeader h;
  memcpy(&h, header, sizeof h);
  return DibColorTableSize(header) + (h.biCompression == kDibBitFields ? kDibMaskBytes : 0);
}

int DibRowsSize(const DibHeader &h, uint32_t *size) {
  if (h.biWidth < 0) return 0;
  // Widened to 64 bits before the negation, since the most negative 32-bit height has no positive
  // counterpart in 32 bits.
  const uint64_t height = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
  // Rounds the bits up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, so 3 words or 12
  // bytes.
  const uint64_t row = ((uint64_t)h.biBitCount * (uint64_t)h.biWidth + 31) / 32 * 4;
  const uint64_t total = row * height;  // at most 2^33 × 2^31
  if (total > 0xFFFFFFFFu) return 0;
  *size = (uint32_t)total;
  return 1;
}

DibHeader DibHeaderFromCore(const DibCoreHeader &core, uint16_t colours) {
  DibHeader h{};
  h.biSize = kDibInfoHeaderSize;
  h.biWidth = core.bcWidth;
  h.biHeight = core.bcHeight;
  h.biPlanes = core.bcPlanes;
  h.biBitCount = core.bcBitCount;
  h.biClrUsed = colours;
  h.biClrImportant = colours;
  return h;
}

int CompleteDibHeader(DibHeader *h) {
  if (h->biClrUsed > 0xFFFF) return 0;
  uint32_t rows;
  if (!DibRowsSize(*h, &rows)) return 0;
  if (h->biSizeImage == 0 && h->biHeight < 0) return 0;
  if (h->biSizeImage < rows) h->biSizeImage = rows;
  if (h->biClrUsed == 0) h->biClrUsed = DibColorCount(h);
  return 1;
}

int DibBlockSize(const DibHeader &h, uint32_t *size) {
  const uint64_t total = (uint64_t)h.biSize + FileDibColorTableSize(&h) + h.biSizeImage;
  if (total > 0xFFFFFFFFu) return 0;
  *size = (uint32_t)total;
  return 1;
}
