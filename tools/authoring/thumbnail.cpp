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
// The frame around a fill square, and how much of their light the parts
// of the picture outside it keep.
constexpr unsigned char kFrame = 255;
constexpr int kDimmedPercent = 40;

// Each pixel of the w x h rectangle at (left, top) of t is the average of
// the pixels of the small picture that it covers.
void FitAveraged(const SmallPicture &small, int left, int top, int w, int h, ThumbnailPixels *t) {
  const int width = small.width, height = small.height;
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
          for (int c = 0; c < 3; c++) sum[c] += small.bgr[(size_t)sy * row_bytes + sx * 3 + c];
      const unsigned long n = (unsigned long)(y1 - y0) * (x1 - x0);
      unsigned char *out = &t->bgr[(size_t)(top + y) * out_row + (left + x) * 3];
      for (int c = 0; c < 3; c++) out[c] = (unsigned char)((sum[c] + n / 2) / n);
    }
  }
}

// The picture's place on the square, sides in proportion, centred.
struct Placed {
  int left, top, w, h;
};
Placed PlaceWhole(const SmallPicture &small, int side) {
  const int width = small.width, height = small.height;
  const int w = width >= height ? side : std::max(1, (int)((long long)width * side / height));
  const int h = width >= height ? std::max(1, (int)((long long)height * side / width)) : side;
  return {(side - w) / 2, (side - h) / 2, w, h};
}

// Dims the placed picture outside the rectangle [x0, x1) x [y0, y1) of the
// thumbnail and frames the rectangle.
void FrameSquare(const Placed &p, int x0, int y0, int x1, int y1, ThumbnailPixels *t) {
  const int out_row = ThumbnailPixels::RowBytes(t->side);
  for (int y = p.top; y < p.top + p.h; y++)
    for (int x = p.left; x < p.left + p.w; x++) {
      unsigned char *px = &t->bgr[(size_t)y * out_row + x * 3];
      const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      const bool edge = inside && (x == x0 || x == x1 - 1 || y == y0 || y == y1 - 1);
      for (int c = 0; c < 3; c++)
        px[c] = edge ? kFrame : inside ? px[c] : (unsigned char)(px[c] * kDimmedPercent / 100);
    }
}

}  // namespace

SmallPicture DecodeSmallPicture(const std::string &stream, int side) {
  SmallPicture small;
  if (side <= 0 || !DecodeSmall(stream, side, &small.bgr, &small.width, &small.height) ||
      small.width <= 0 || small.height <= 0)
    small = SmallPicture();
  return small;
}

ThumbnailPixels SquareThumbnail(const SmallPicture &small, int side, maker::SquareFit fit,
                                const maker::SquareRegion &square, int picture_width) {
  ThumbnailPixels t;
  if (side <= 0 || small.width <= 0 || small.height <= 0 || picture_width <= 0) return t;
  t.side = side;
  const bool bars = fit == maker::SquareFit::kFit;
  t.bgr.assign((size_t)ThumbnailPixels::RowBytes(side) * side, bars ? 0 : kBackground);
  if (fit == maker::SquareFit::kStretch) {
    FitAveraged(small, 0, 0, side, side, &t);
    return t;
  }
  const Placed p = PlaceWhole(small, side);
  FitAveraged(small, p.left, p.top, p.w, p.h, &t);
  if (fit != maker::SquareFit::kFill) return t;
  // The square in the thumbnail's pixels: the picture's scaled by the
  // placed picture's width.
  const auto at = [&](int v) { return (int)((long long)v * p.w / picture_width); };
  const int x0 = p.left + at(square.x), y0 = p.top + at(square.y);
  const int x1 = p.left + at(square.x + square.side), y1 = p.top + at(square.y + square.side);
  if (x1 - x0 < p.w || y1 - y0 < p.h) FrameSquare(p, x0, y0, x1, y1, &t);
  return t;
}

}  // namespace authoring
