#include "thumbnail.h"

#include <algorithm>
#include <vector>

#include "jpeg_reading.h"

namespace authoring {
namespace {

struct SmallPicture {
  int side;
  std::vector<unsigned char> *bgr;  // the caller's: the steps own nothing
  int width, height;
};

// The stream's header, then its rows at the scale the saver would choose
// for a texture of side (the smallest that still covers it), as blue, green,
// red, the top row first; the colour spaces as the saver converts them.
int DecodeSmallSteps(JpegDecoder *d, void *context) {
  SmallPicture *small = (SmallPicture *)context;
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
  SmallPicture small = {side, bgr, 0, 0};
  const int decoded = DecodeJpeg(&d, DecodeSmallSteps, &small);
  CloseJpegDecoder(&d);
  *width = small.width;
  *height = small.height;
  return decoded == 1;
}

// The grey of the square around a picture that is not square.
constexpr unsigned char kBackground = 128;

// Each pixel of the w x h rectangle at (left, top) of t is the average of
// the pixels of the decoded picture (width x height, rows of row_bytes)
// that it covers.
void FitAveraged(const std::vector<unsigned char> &bgr, int width, int height, int left, int top,
                 int w, int h, ThumbnailPixels *t) {
  const int row_bytes = ThumbnailPixels::RowBytes(width), out_row = ThumbnailPixels::RowBytes(t->side);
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
