#include "texture.h"

#include <GL/gl.h>

int MakeTexture(HWND window, HPALETTE palette, int32_t side_bound, PackedDib *picture, int *side,
                HBITMAP *bitmap, void **pixels) {
  if (!*picture) return 0;
  // Without a current context nothing is read and the limit stays 0.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  return MakeTextureImage(window, palette, limit < side_bound ? limit : side_bound, picture, side,
                          bitmap, pixels);
}

int MakeTextureImage(HWND window, HPALETTE palette, int32_t side_bound, PackedDib *picture,
                     int *side, HBITMAP *bitmap, void **pixels) {
  if (!*picture) return 0;
  const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)*picture;
  *side = TextureSide(info->biWidth, info->biHeight, side_bound);

  BITMAPINFO square = {};
  square.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  square.bmiHeader.biWidth = *side;
  square.bmiHeader.biHeight = *side;  // positive: bottom-up
  square.bmiHeader.biPlanes = 1;
  square.bmiHeader.biBitCount = 32;
  square.bmiHeader.biCompression = BI_RGB;

  // Without a window the memory device context is the screen's kind; the
  // DIB section's own format decides every pixel either way.
  HDC window_dc = window ? GetDC(window) : nullptr;
  HDC memory_dc = CreateCompatibleDC(window_dc);
  if (window_dc) ReleaseDC(window, window_dc);

  if (*bitmap) {
    DeleteObject(*bitmap);
    *bitmap = nullptr;
  }
  *pixels = nullptr;
  if (memory_dc && *side > 0)
    *bitmap = CreateDIBSection(memory_dc, &square, DIB_RGB_COLORS, pixels, nullptr, 0);
  if (!*bitmap) {
    *pixels = nullptr;
    *side = 0;
    FreePackedDib(*picture);
    *picture = nullptr;
    if (memory_dc) DeleteDC(memory_dc);
    return 0;
  }

  HGDIOBJ previous_bitmap = SelectObject(memory_dc, *bitmap);
  HPALETTE previous_palette = nullptr;
  if (palette) {
    previous_palette = SelectPalette(memory_dc, palette, TRUE);
    RealizePalette(memory_dc);
  }
  SetStretchBltMode(memory_dc, COLORONCOLOR);
  // The whole picture into the whole square, each direction scaled on its
  // own. A top-down picture is drawn by its height's magnitude, upright.
  const int height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  DrawPackedDib(memory_dc, 0, 0, *side, *side, *picture, 0, 0, info->biWidth, height, SRCCOPY);
  GdiFlush();
  FreePackedDib(*picture);
  *picture = nullptr;

  if (previous_palette) SelectPalette(memory_dc, previous_palette, TRUE);
  if (previous_bitmap) SelectObject(memory_dc, previous_bitmap);
  DeleteDC(memory_dc);
  return 1;
}
