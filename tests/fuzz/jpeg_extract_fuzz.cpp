// Any bytes as a file that holds a JPEG stream at an offset, through the
// extraction the scene window runs on every picture. The first two input
// bytes are the offset (little-endian), the rest is the file. The data file
// and the BMP file are files in memory (memfd), opened by their paths under
// /proc/self/fd, so the extraction runs unchanged on its C streams. When it
// reports a picture, the BMP file must be whole and exactly as large as its
// header says; when it fails, the file is empty or whole, never half
// written. A written picture then goes through the header reader and the
// block arithmetic of the loader, as in the scene window.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dib_reader.h"
#include "jpeg_extract.h"
#include "memory_dib_source.h"

namespace {

int data_fd = -1, bmp_fd = -1;
char data_path[64], bmp_path[64];

uint32_t LE16(const uint8_t *p) { return p[0] | (uint32_t)p[1] << 8; }
uint32_t LE32(const uint8_t *p) { return LE16(p) | LE16(p + 2) << 16; }

void *Allocate(uint32_t size) { return calloc(1, size); }

void CheckBmp(const std::string &bmp) {
  const uint8_t *b = (const uint8_t *)bmp.data();
  if (bmp.size() < 54 || b[0] != 'B' || b[1] != 'M') __builtin_trap();
  const uint32_t width = LE32(b + 18), height = LE32(b + 22);
  const uint64_t row = ((uint64_t)width * 3 + 3) / 4 * 4;
  if (width == 0 || height == 0 || LE32(b + 10) != 54 || LE32(b + 14) != 40 ||
      LE16(b + 26) != 1 || LE16(b + 28) != 24 || LE32(b + 30) != 0)
    __builtin_trap();
  if (LE32(b + 2) != bmp.size() || 54 + row * height != bmp.size()) __builtin_trap();
  for (uint32_t y = 0; y < height; y++)
    for (uint64_t x = (uint64_t)width * 3; x < row; x++)
      if (b[54 + row * y + x] != 0) __builtin_trap();  // pad bytes are zero

  // The loader's steps on it: the completed header and the grown block.
  MemoryFile file = {b, bmp.size(), 0};
  uint8_t *block = (uint8_t *)ReadDibHeaderBlock(MemoryDibSource(&file), Allocate);
  if (!block) __builtin_trap();
  DibHeader h;
  memcpy(&h, block, sizeof h);
  uint32_t size = 0;
  if (file.position != 54 || h.biSizeImage != row * height || !DibBlockSize(h, &size) ||
      size != 40 + row * height || DibColorTableSize(&h) != 0)
    __builtin_trap();
  free(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // The library's memory manager holds the whole picture in memory. Bounded
  // here (2 MB, pictures of about 700 000 pixels), a header that claims a
  // larger picture fails through the error exit at once, as running out of
  // memory does in the 32-bit saver, and the fuzzer spends its time on the
  // streams' structure rather than on decoding pixels. JPEGMEM set outside
  // takes precedence.
  setenv("JPEGMEM", "2M", 0);
  data_fd = memfd_create("data", 0);
  bmp_fd = memfd_create("bmp", 0);
  if (data_fd < 0 || bmp_fd < 0) abort();
  snprintf(data_path, sizeof data_path, "/proc/self/fd/%d", data_fd);
  snprintf(bmp_path, sizeof bmp_path, "/proc/self/fd/%d", bmp_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const int32_t offset = (int32_t)LE16(data);
  if (ftruncate(data_fd, 0) != 0 || ftruncate(bmp_fd, 0) != 0) abort();
  if (pwrite(data_fd, data + 2, size - 2, 0) != (ssize_t)(size - 2)) abort();

  const int made = ExtractJpegToBmp(data_path, bmp_path, offset, (int32_t)(size % 64));
  if (made != 0 && made != 1) __builtin_trap();

  struct stat st;
  if (fstat(bmp_fd, &st) != 0) abort();
  std::string bmp((size_t)st.st_size, '\0');
  if (pread(bmp_fd, &bmp[0], bmp.size(), 0) != (ssize_t)bmp.size()) abort();
  if (made || !bmp.empty()) CheckBmp(bmp);
  return 0;
}
