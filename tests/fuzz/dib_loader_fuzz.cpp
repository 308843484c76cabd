// Any bytes as a BMP file, through the loader's steps: the header reader
// (file header, info or core header, colour table or masks), then the block
// the loader grows to the size DibBlockSize gives and the rows it reads into
// it. Every block is allocated at exactly the size asked for, so the
// sanitizers catch any access past it; the rows that drawing would read
// (DibRowsSize of the header, behind the colour table) are then read one by
// one, so a header that promises more than its block holds is caught too.
#include <cstdlib>
#include <cstring>

#include "dib_reader.h"
#include "memory_dib_source.h"

namespace {

// Blocks up to this size are allocated and read like the loader does; the
// arithmetic of larger ones is checked without (the global allocator may
// well hold them, but touching them would only slow the fuzzer down).
constexpr uint32_t kLargestBlock = 1u << 20;

uint32_t header_block_size;  // the size of the last block handed out

void *Allocate(uint32_t size) {
  header_block_size = size;
  return size <= kLargestBlock ? calloc(1, size) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  MemoryFile file = {data, size, 0};
  uint8_t *block = (uint8_t *)ReadDibHeaderBlock(MemoryDibSource(&file), Allocate);
  if (!block) return 0;

  // A completed header: always the 40-byte form, with biSizeImage at least
  // the rows, so the loader's copy of it (GetDibInfo) changes nothing.
  DibHeader h;
  memcpy(&h, block, sizeof h);
  uint32_t rows = 0;
  if (h.biSize != kDibInfoHeaderSize || !DibRowsSize(h, &rows) || h.biSizeImage < rows ||
      (h.biSizeImage == 0 && h.biHeight < 0))
    __builtin_trap();
  const uint32_t table = FileDibColorTableSize(&h);
  if (header_block_size < kDibInfoHeaderSize + DibColorCount(&h) * 4u) __builtin_trap();

  // LoadDibFile: grow the block to header, table and image, read the rows.
  // Drawing then reads the colour table and the rows behind it.
  uint32_t block_size = 0;
  if (!DibBlockSize(h, &block_size)) {
    free(block);
    return 0;
  }
  const uint32_t pixels = h.biSize + table;
  if ((uint64_t)pixels + rows > block_size) __builtin_trap();
  if (block_size > kLargestBlock) {
    free(block);
    return 0;
  }
  uint8_t *grown = (uint8_t *)realloc(block, block_size);
  if (!grown) {
    free(block);
    return 0;
  }
  ReadMemory(&file, grown + pixels, h.biSizeImage);
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < pixels; i++) sum += grown[i];
  for (uint32_t i = 0; i < rows; i++) sum += grown[pixels + i];
  free(grown);
  return 0;
}
