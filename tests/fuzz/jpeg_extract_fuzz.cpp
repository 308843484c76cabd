// Any bytes as a file that holds a JPEG stream at an offset, through the
// extraction the scene window runs on every picture. The first two input
// bytes are the offset (little-endian), the rest is the file. The data file
// is a file in memory (memfd), opened by its path under /proc/self/fd, so
// the extraction runs unchanged on its C stream. When it reports a picture,
// the block must be exactly as large as its header says, with every header
// field a 24-bit bottom-up bitmap has and zero pad bytes, and the bitmap
// header arithmetic the scene draws it with must agree; when it fails, no
// block is left allocated.
//
// Decoding costs time in proportion to the picture's size, which the header
// states and the fuzzer soon learns to raise, and so do markers that run
// past the data's end: the whole search then went into a few slow inputs.
// So each stream is first read in memory by the same library, its header
// and every scan up to the end marker, without making rows: one that claims
// more than kMaxPixels, reads too far past its end or has too many scans
// goes no further. Every decoding path
// (markers, scans of every kind, sampling, colour spaces) is reached by
// small pictures as well as by large ones.
#include <sys/mman.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "dib_file_header.h"
#include "jpeg_extract.h"

namespace {

int data_fd = -1;
char data_path[64];
// The blocks the extraction asked for and has not given back, and the
// size of the last.
int blocks_held = 0;
size_t last_block_size = 0;

uint32_t LE16(const uint8_t *p) { return p[0] | (uint32_t)p[1] << 8; }
uint32_t LE32(const uint8_t *p) { return LE16(p) | LE16(p + 2) << 16; }

// The extraction's memory: not zeroed, so that the sanitizers and the checks
// below see a byte it forgets to write.
void *AllocatePicture(uint32_t size) {
  void *block = malloc(size ? size : 1);
  if (block) {
    memset(block, 0xA5, size);
    blocks_held++;
    last_block_size = size;
  }
  return block;
}

void ReleasePicture(void *block) {
  blocks_held--;
  free(block);
}

// 64 x 64 pixels: four by four MCUs of the largest sampling, time for
// thousands of pictures a second.
constexpr unsigned long long kMaxPixels = 64 * 64;
// Past the end of the data the library's source hands out one made-up end
// marker of two bytes per read, so a marker whose length runs thousands of
// bytes past the end is skipped in as many reads of the extraction's file
// stream, each a system call: more of them only repeat the same steps, at
// the cost of the fuzzer's time.
constexpr int kMaxEndsMet = 16;
// Each scan derives its tables anew; a usual progressive stream has about
// ten, and more of them only repeat the same steps.
constexpr int kMaxScans = 16;

struct TrialErrors {
  jpeg_error_mgr pub;
  jmp_buf resume;
  int ends_met, scans;
  volatile bool too_slow;
};

void TrialExit(j_common_ptr cinfo) { longjmp(((TrialErrors *)cinfo->err)->resume, 1); }

// Every warning and trace message comes through here, whatever the trace
// level.
void CountSteps(j_common_ptr cinfo, int level) {
  TrialErrors *err = (TrialErrors *)cinfo->err;
  const int code = err->pub.msg_code;
  if ((level < 0 && code == JWRN_JPEG_EOF && ++err->ends_met > kMaxEndsMet) ||
      (code == JTRC_SOS && ++err->scans > kMaxScans)) {
    err->too_slow = true;
    longjmp(err->resume, 1);
  }
}

// Whether the stream at the start of bytes is worth extracting: read in
// memory to its end marker, its header claims at most kMaxPixels, and it
// needs at most kMaxEndsMet reads past its end and kMaxScans scans. A
// stream the library refuses on the way is extracted too: the extraction's
// own failure is what is fuzzed then, and it comes as early.
bool WorthExtracting(const uint8_t *bytes, size_t size) {
  jpeg_decompress_struct cinfo;
  TrialErrors err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = TrialExit;
  err.pub.emit_message = CountSteps;
  err.ends_met = err.scans = 0;
  err.too_slow = false;
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    return !err.too_slow;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes, (unsigned long)size);
  jpeg_read_header(&cinfo, TRUE);
  if ((unsigned long long)cinfo.image_width * cinfo.image_height > kMaxPixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  // Every scan taken in, up to the end marker, without making a row.
  cinfo.buffered_image = TRUE;
  jpeg_start_decompress(&cinfo);
  while (jpeg_consume_input(&cinfo) != JPEG_REACHED_EOI) {
  }
  jpeg_destroy_decompress(&cinfo);
  return true;
}

void CheckPicture(const uint8_t *b, size_t size) {
  if (size < 40) __builtin_trap();
  const uint32_t width = LE32(b + 4), height = LE32(b + 8);
  const uint64_t row = ((uint64_t)width * 3 + 3) / 4 * 4;
  if (width == 0 || height == 0 || LE32(b + 0) != 40 || LE16(b + 12) != 1 ||
      LE16(b + 14) != 24 || LE32(b + 16) != 0 || LE32(b + 20) != row * height ||
      LE32(b + 32) != 0 || LE32(b + 36) != 0)
    __builtin_trap();
  if (40 + row * height != size) __builtin_trap();
  for (uint32_t y = 0; y < height; y++)
    for (uint64_t x = (uint64_t)width * 3; x < row; x++)
      if (b[40 + row * y + x] != 0) __builtin_trap();  // pad bytes are zero

  // The header arithmetic the scene draws the block with: the header is
  // complete as it stands, and the block is as large as it says.
  DibHeader h;
  memcpy(&h, b, sizeof h);
  DibHeader completed = h;
  uint32_t block_size = 0;
  if (!CompleteDibHeader(&completed) || memcmp(&completed, &h, sizeof h) != 0 ||
      !DibBlockSize(h, &block_size) || block_size != size || DibColorTableSize(&h) != 0)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  data_fd = memfd_create("data", 0);
  if (data_fd < 0) abort();
  snprintf(data_path, sizeof data_path, "/proc/self/fd/%d", data_fd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const int32_t offset = (int32_t)LE16(data);
  if ((size_t)offset < size - 2 && !WorthExtracting(data + 2 + offset, size - 2 - offset)) return 0;
  if (ftruncate(data_fd, 0) != 0) abort();
  if (pwrite(data_fd, data + 2, size - 2, 0) != (ssize_t)(size - 2)) abort();

  uint8_t *picture = (uint8_t *)ExtractJpegToDib(data_path, offset, (int32_t)(size % 64),
                                                 {AllocatePicture, ReleasePicture});
  if (picture) {
    if (blocks_held != 1) __builtin_trap();
    CheckPicture(picture, last_block_size);
    ReleasePicture(picture);
  }
  if (blocks_held != 0) __builtin_trap();  // a failure left its block
  return 0;
}
