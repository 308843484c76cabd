/*
 * Turns a JPEG held in memory into a square bitmap in two steps: DecodeSmall unpacks it into a
 * pixel buffer, already reduced by the JPEG library, and MakeThumbnail stretches that buffer onto
 * the square through GDI. The buffer's row padding, byte order and row order must agree with the
 * bitmap header MakeThumbnail fills in. The caller owns the returned bitmap.
 */
#include "thumbnail.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <windows.h>

#include <jpeglib.h>

namespace authoring {
namespace {

struct ErrorJump {
  // Must stay the first field: cinfo->err points to it, and JumpBack casts that pointer to the
  // whole struct.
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
  // A fatal error in the library calls below comes back here with 1, because error_exit must not
  // return to the library.
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  jpeg_mem_src(&cinfo, (const unsigned char *)stream.data(), (unsigned long)stream.size());
  jpeg_read_header(&cinfo, TRUE);
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // The library turns YCCK into CMYK but not CMYK into RGB, so the loop below does that last step
  // itself.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  cinfo.scale_num = 1;
  cinfo.scale_denom = 1;
  // 1000 x 600 with side 200 stops at 2: a half is 500 x 300, but a quarter, 250 x 150, would no
  // longer cover the square.
  while (cinfo.scale_denom < 8 && cinfo.image_width / (cinfo.scale_denom * 2) >= (unsigned)side &&
         cinfo.image_height / (cinfo.scale_denom * 2) >= (unsigned)side)
    cinfo.scale_denom *= 2;
  jpeg_start_decompress(&cinfo);
  *width = (int)cinfo.output_width;
  *height = (int)cinfo.output_height;
  // GDI expects rows padded to 4 bytes: 5 pixels take 15 bytes, rounded up to 16.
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

}  // namespace

HBITMAP MakeThumbnail(const std::string &stream, int side) {
  std::vector<unsigned char> bgr;
  int width = 0, height = 0;
  if (!DecodeSmall(stream, side, &bgr, &width, &height) || width <= 0 || height <= 0)
    return nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and one
  // compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, side, side);
  ReleaseDC(nullptr, screen);
  if (!dc || !bitmap) {
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, side, side};
  FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
  // The whole picture fits the square, its sides kept in proportion.
  const int w = width >= height ? side : MulDiv(width, side, height);
  // A 400 x 300 picture with side 96 becomes 96 x 72, with 12 grey rows above and below.
  const int h = width >= height ? MulDiv(height, side, width) : side;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top row first
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  SetStretchBltMode(dc, HALFTONE);
  StretchDIBits(dc, (side - w) / 2, (side - h) / 2, w, h, 0, 0, width, height, bgr.data(), &bi,
                DIB_RGB_COLORS, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

}  // namespace authoring
