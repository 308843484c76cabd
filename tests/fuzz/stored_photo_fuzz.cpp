// Any bytes as a photograph through the picture makesaver stores, each way
// square: the first byte chooses fill, fit or stretch, a place for the
// fill square and whether the metadata is kept; the rest is the file.
// Whatever the maker stores reads back as the square it asked for.
#include <csetjmp>
#include <cstdint>
#include <string>

#include <jpeglib.h>

#include "stored_photo.h"

namespace {

struct Jump {
  jpeg_error_mgr mgr;
  jmp_buf resume;
};
void JumpBack(j_common_ptr cinfo) { longjmp(((Jump *)cinfo->err)->resume, 1); }
void Quiet(j_common_ptr, int) {}

// The size the stream's frame header gives; false when it has none.
bool FrameSize(const std::string &jpeg, int *width, int *height) {
  jpeg_decompress_struct cinfo;
  Jump err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JumpBack;
  err.mgr.emit_message = Quiet;
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_mem_src(&cinfo, (const unsigned char *)jpeg.data(), (unsigned long)jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  *width = (int)cinfo.image_width;
  *height = (int)cinfo.image_height;
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// Frames beyond this many pixels would only spend the run's time and memory.
constexpr long long kLargestPhoto = 1 << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const std::string photo((const char *)data + 1, size - 1);
  int w = 0, h = 0;
  maker::PictureSquare square;
  square.fit = (maker::SquareFit)(data[0] % 3);
  if (FrameSize(photo, &w, &h)) {
    // A fit writes a square of the longer side.
    const long long longer = w > h ? w : h;
    if ((long long)w * h > kLargestPhoto ||
        (square.fit == maker::SquareFit::kFit && longer * longer > kLargestPhoto))
      return 0;
  }
  if (data[0] & 4) square.x = data[0] * 7, square.y = data[0] * 3;
  std::string stream, refusal;
  maker::UprightGeometry g;
  if (!maker::MakeStoredStream(photo, (data[0] & 8) != 0, square, &stream, &refusal, &g)) {
    if (refusal.empty() || !stream.empty()) __builtin_trap();
    return 0;
  }
  int sw = 0, sh = 0;
  if (!FrameSize(stream, &sw, &sh)) __builtin_trap();
  const int shorter = g.width < g.height ? g.width : g.height;
  const int longer = g.width < g.height ? g.height : g.width;
  const bool thin = g.width > g.height ? g.height < g.block_height : g.width < g.block_width;
  if (square.fit == maker::SquareFit::kStretch || g.width == g.height ||
      (square.fit == maker::SquareFit::kFit && thin)) {
    if (sw != g.width || sh != g.height) __builtin_trap();
  } else if (square.fit == maker::SquareFit::kFill) {
    if (sw != shorter || sh != shorter) __builtin_trap();
  } else if (sw != longer || sh != longer) {
    __builtin_trap();
  }
  return 0;
}
