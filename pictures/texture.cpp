#include "texture.h"

int MakeTexture(HWND window, HPALETTE palette, int32_t max_side, PackedDib *picture, int *side,
                HBITMAP *bitmap, void **pixels) {
  if (!*picture) return 0;
  const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)*picture;
  *side = TextureSide(info->biWidth, info->biHeight, max_side);

  BITMAPINFO square = {};
  square.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  square.bmiHeader.biWidth = *side;
  square.bmiHeader.biHeight = *side;  // positive: bottom-up
  square.bmiHeader.biPlanes = 1;
  square.bmiHeader.biBitCount = 32;
  square.bmiHeader.biCompression = BI_RGB;

  HDC window_dc = GetDC(window);
  HDC memory_dc = CreateCompatibleDC(window_dc);
  ReleaseDC(window, window_dc);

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
