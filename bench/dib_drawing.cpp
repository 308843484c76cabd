#include "dib_drawing.h"

#include "dib_header.h"

void DrawPackedDib(HDC dc, int x, int y, int width, int height, PackedDib dib, int src_x,
                   int src_y, int src_width, int src_height, DWORD rop) {
  if (!dib) {
    PatBlt(dc, x, y, width, height, rop);
    return;
  }
  const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)dib;
  // A loaded bitmap of 16 or 32 bits may carry its three colour masks
  // between the header and the rows.
  const DWORD masks = info->biCompression == BI_BITFIELDS ? 3 * sizeof(DWORD) : 0;
  const BYTE *rows = (const BYTE *)dib + info->biSize + DibColorTableSize(info) + masks;
  StretchDIBits(dc, x, y, width, height, src_x, src_y, src_width, src_height, rows,
                (const BITMAPINFO *)dib, DIB_RGB_COLORS, rop);
}
