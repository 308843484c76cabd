#include "packed_dib.h"

#include "dib_header.h"

namespace {

// The extraction writes every byte of its block, so it need not be zeroed.
void *AllocatePicture(uint32_t size) { return GlobalAlloc(GMEM_FIXED, size); }
void ReleasePicture(void *block) { GlobalFree(block); }

}  // namespace

PackedDib ExtractPackedDib(const char *data_path, int32_t offset, int32_t max_side,
                           const ExtractionTurns *turns) {
  return ExtractJpegToDib(data_path, offset, max_side, {AllocatePicture, ReleasePicture}, turns);
}

void FreePackedDib(PackedDib dib) { GlobalFree(dib); }

void DrawPackedDib(HDC dc, int x, int y, int width, int height, PackedDib dib, int src_x,
                   int src_y, int src_width, int src_height, DWORD rop) {
  if (!dib) {
    PatBlt(dc, x, y, width, height, rop);
    return;
  }
  const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)dib;
  const BYTE *rows = (const BYTE *)dib + info->biSize + DibColorTableSize(info);
  StretchDIBits(dc, x, y, width, height, src_x, src_y, src_width, src_height, rows,
                (const BITMAPINFO *)dib, DIB_RGB_COLORS, rop);
}
