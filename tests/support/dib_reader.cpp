#include "dib_reader.h"

#include <cstring>

namespace {

constexpr uint16_t kBmpFileType = 0x4D42;  // "BM"

}  // namespace

void *ReadDibHeaderBlock(const DibSource &f, DibAllocateFn allocate) {
  const int32_t start = f.seek(f.file, 0, kDibSeekCurrent);

  uint16_t type = 0;
  uint8_t rest[12] = {};  // bfSize, bfReserved1, bfReserved2, bfOffBits
  f.read(f.file, &type, 2);
  f.read(f.file, rest, sizeof rest);
  uint32_t off_bits = 0;
  if (type == kBmpFileType)
    memcpy(&off_bits, rest + 8, 4);
  else
    f.seek(f.file, start, kDibSeekBegin);  // no file header: the info header starts here

  uint8_t raw[kDibInfoHeaderSize];
  if (f.read(f.file, raw, sizeof raw) != sizeof raw) return nullptr;
  const uint16_t colours = FileDibColorCount(raw);
  DibHeader h;
  memcpy(&h, raw, sizeof h);
  const bool core = h.biSize == kDibCoreHeaderSize;
  if (core) {
    DibCoreHeader c;
    memcpy(&c, raw, sizeof c);
    h = DibHeaderFromCore(c, colours);
    f.seek(f.file, -(int32_t)(kDibInfoHeaderSize - kDibCoreHeaderSize), kDibSeekCurrent);
  } else if (h.biSize != kDibInfoHeaderSize) {
    return nullptr;
  }
  if (!CompleteDibHeader(&h)) return nullptr;

  const uint32_t mask_room = (h.biBitCount == 16 || h.biBitCount == 32) ? kDibMaskBytes : 0;
  uint8_t *block = (uint8_t *)allocate(kDibInfoHeaderSize + colours * 4u + mask_room);
  if (!block) return nullptr;
  memcpy(block, &h, sizeof h);
  uint8_t *table = block + kDibInfoHeaderSize;
  if (colours > 0 && core) {
    f.read(f.file, table, colours * 3u);
    // Widen the triples into quads from the last to the first, so that no
    // triple is overwritten before it has been read.
    for (int i = colours - 1; i >= 0; i--) {
      const uint8_t blue = table[i * 3], green = table[i * 3 + 1], red = table[i * 3 + 2];
      table[i * 4] = blue;
      table[i * 4 + 1] = green;
      table[i * 4 + 2] = red;
      table[i * 4 + 3] = 0;
    }
  } else if (colours > 0) {
    f.read(f.file, table, colours * 4u);
  } else if (mask_room && h.biCompression == kDibBitFields) {
    // Only BI_BITFIELDS stores masks: without a file header to seek by,
    // reading them from a BI_RGB file would take its first pixels.
    f.read(f.file, table, mask_room);
  }
  if (off_bits != 0) f.seek(f.file, (int32_t)((uint32_t)start + off_bits), kDibSeekBegin);
  return block;
}
