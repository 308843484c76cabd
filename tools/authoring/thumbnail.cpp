#include "thumbnail.h"

#include <algorithm>
#include <vector>

#include "area_average.h"
#include "jpeg_reading.h"

namespace authoring {
namespace {

struct SmallDecoding {
  int side;
  std::vector<unsigned char> *bgr;  // the caller's: the steps own nothing
  int width, height;
};

// The stream's header, then its rows at the scale the saver would choose
// for a texture of side (the smallest that still covers it), as blue, green,
// red, the top row first; the colour spaces as the saver converts them.
int DecodeSmallSteps(JpegDecoder *d, void *context) {
  SmallDecoding *small = (SmallDecoding *)context;
  j_decompress_ptr cinfo = &d->cinfo;
  jpeg_read_header(cinfo, TRUE);
  ChooseJpegScale(cinfo, small->side);
  JSAMPARRAY samples = ChooseBgrOutput(cinfo);
  jpeg_start_decompress(cinfo);
  small->width = (int)cinfo->output_width;
  small->height = (int)cinfo->output_height;
  const size_t row_bytes = (size_t)ThumbnailPixels::RowBytes(small->width);
  small->bgr->assign(row_bytes * small->height, 0);
  while (cinfo->output_scanline < cinfo->output_height)
    ReadBgrRow(cinfo, samples, small->bgr->data() + row_bytes * cinfo->output_scanline);
  jpeg_finish_decompress(cinfo);
  return 1;
}

// The picture decoded small into *bgr (rows of RowBytes(width) bytes).
// Returns 0 on any fault of the stream.
int DecodeSmall(const std::string &stream, int side, std::vector<unsigned char> *bgr, int *width,
                int *height) {
  JpegDecoder d;
  OpenJpegMemory(&d, stream.data(), stream.size());
  SmallDecoding small = {side, bgr, 0, 0};
  const int decoded = DecodeJpeg(&d, DecodeSmallSteps, &small);
  CloseJpegDecoder(&d);
  *width = small.width;
  *height = small.height;
  return decoded == 1;
}

// The grey of the square around a picture that is not square.
constexpr unsigned char kBackground = 128;
// The frame around a fill square, and how much of their light the parts
// of the picture outside it keep.
constexpr unsigned char kFrame = 255;
constexpr int kDimmedPercent = 40;

// Each pixel of the w x h rectangle at (left, top) of t is the mean of the
// area of the small picture it covers, as the saver's textures are made.
void FitAveraged(const SmallPicture &small, int left, int top, int w, int h, ThumbnailPixels *t) {
  const size_t out_row = (size_t)ThumbnailPixels::RowBytes(t->side);
  const PictureRows picture = {small.bgr.data(), small.width, small.height,
                               (size_t)ThumbnailPixels::RowBytes(small.width), true};
  const AveragedRows out = {&t->bgr[(size_t)top * out_row + (size_t)left * 3], w, h, out_row, 3,
                            true};
  AverageArea(picture, out);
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
