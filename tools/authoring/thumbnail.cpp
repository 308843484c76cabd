#include "thumbnail.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace authoring {
namespace {

struct ErrorJump {
  jpeg_error_mgr pub;
  jmp_buf resume;
};

void JumpBack(j_common_ptr cinfo) { longjmp(((ErrorJump *)cinfo->err)->resume, 1); }
void Quiet(j_common_ptr, int) {}

// The picture decoded at the library's smallest scale that still covers
// side: 24-bit rows, top row first, blue, green, red. Returns 0 on any
// fault of the stream.
int DecodeSmall(const std::string &stream, int side, std::vector<unsigned char> *bgr, int *width,
                int *height) {
  jpeg_decompress_struct cinfo;
  ErrorJump err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = JumpBack;
  err.pub.emit_message = Quiet;
  jpeg_create_decompress(&cinfo);
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_mem_src(&cinfo, (const unsigned char *)stream.data(), (unsigned long)stream.size());
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  while (cinfo.scale_denom < 8 && cinfo.image_width / (cinfo.scale_denom * 2) >= (unsigned)side &&
         cinfo.image_height / (cinfo.scale_denom * 2) >= (unsigned)side)
    cinfo.scale_denom *= 2;
  jpeg_start_decompress(&cinfo);
  *width = (int)cinfo.output_width;
  *height = (int)cinfo.output_height;
  const int row_bytes = (*width * 3 + 3) & ~3;
  bgr->assign((size_t)row_bytes * *height, 0);
  // The library's own row, freed with the decompressor on every path.
  JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(
      (j_common_ptr)&cinfo, JPOOL_IMAGE, cinfo.output_width * (JDIMENSION)cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    unsigned char *out = bgr->data() + (size_t)row_bytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (int x = 0; x < *width; x++) {
      const JSAMPLE *p = rows[0] + (size_t)x * cinfo.output_components;
      if (cmyk) {
        // The stored CMYK of photographs is inverted, as Adobe writes it.
        out[3 * x + 0] = (unsigned char)(p[2] * p[3] / 255);
        out[3 * x + 1] = (unsigned char)(p[1] * p[3] / 255);
        out[3 * x + 2] = (unsigned char)(p[0] * p[3] / 255);
      } else {
        out[3 * x + 0] = p[2];
        out[3 * x + 1] = p[1];
        out[3 * x + 2] = p[0];
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 1;
}

// The grey of the square around a picture that is not square.
constexpr unsigned char kBackground = 128;

// Each pixel of the w x h rectangle at (left, top) of t is the average of
// the pixels of the decoded picture (width x height, rows of row_bytes)
// that it covers.
void FitAveraged(const std::vector<unsigned char> &bgr, int width, int height, int left, int top,
                 int w, int h, ThumbnailPixels *t) {
  const int row_bytes = (width * 3 + 3) & ~3, out_row = ThumbnailPixels::RowBytes(t->side);
  for (int y = 0; y < h; y++) {
    const int y0 = (int)((long long)y * height / h);
    const int y1 = std::max(y0 + 1, (int)((long long)(y + 1) * height / h));
    for (int x = 0; x < w; x++) {
      const int x0 = (int)((long long)x * width / w);
      const int x1 = std::max(x0 + 1, (int)((long long)(x + 1) * width / w));
      unsigned long sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; sy++)
        for (int sx = x0; sx < x1; sx++)
          for (int c = 0; c < 3; c++) sum[c] += bgr[(size_t)sy * row_bytes + sx * 3 + c];
      const unsigned long n = (unsigned long)(y1 - y0) * (x1 - x0);
      unsigned char *out = &t->bgr[(size_t)(top + y) * out_row + (left + x) * 3];
      for (int c = 0; c < 3; c++) out[c] = (unsigned char)((sum[c] + n / 2) / n);
    }
  }
}

}  // namespace

ThumbnailPixels DecodeThumbnail(const std::string &stream, int side) {
  ThumbnailPixels t;
  std::vector<unsigned char> bgr;
  int width = 0, height = 0;
  if (side <= 0 || !DecodeSmall(stream, side, &bgr, &width, &height) || width <= 0 ||
      height <= 0)
    return t;
  t.side = side;
  t.bgr.assign((size_t)ThumbnailPixels::RowBytes(side) * side, kBackground);
  // The whole picture fits the square, centred.
  const int w = width >= height ? side : std::max(1, (int)((long long)width * side / height));
  const int h = width >= height ? std::max(1, (int)((long long)height * side / width)) : side;
  FitAveraged(bgr, width, height, (side - w) / 2, (side - h) / 2, w, h, &t);
  return t;
}

}  // namespace authoring
