#include "packed_dib.h"

#include <cstddef>
#include <cstring>

static_assert(sizeof(BITMAPINFOHEADER) == sizeof(DibHeader) &&
                  offsetof(BITMAPINFOHEADER, biSizeImage) == offsetof(DibHeader, biSizeImage) &&
                  offsetof(BITMAPINFOHEADER, biClrImportant) == offsetof(DibHeader, biClrImportant),
              "DibHeader lies as BITMAPINFOHEADER does");

namespace {

constexpr WORD kBmpFileType = 0x4D42;  // "BM"

DibHeader ToDibHeader(const BITMAPINFOHEADER &info) {
  DibHeader h;
  memcpy(&h, &info, sizeof h);
  return h;
}

}  // namespace

PackedDib ReadPackedDibHeader(HFILE file) {
  if (file == HFILE_ERROR) return nullptr;
  const LONG start = _llseek(file, 0, FILE_CURRENT);

  WORD type = 0;
  BYTE rest[12] = {};  // bfSize, bfReserved1, bfReserved2, bfOffBits
  _lread(file, &type, 2);
  _lread(file, rest, sizeof rest);
  DWORD off_bits = 0;
  if (type == kBmpFileType)
    memcpy(&off_bits, rest + 8, 4);
  else
    _llseek(file, start, FILE_BEGIN);  // no file header: the info header starts here

  BYTE raw[kDibInfoHeaderSize];
  if (_lread(file, raw, sizeof raw) != sizeof raw) return nullptr;
  const uint16_t colours = DibColorCount(raw);
  DibHeader h;
  memcpy(&h, raw, sizeof h);
  const bool core = h.biSize == kDibCoreHeaderSize;
  if (core) {
    DibCoreHeader c;
    memcpy(&c, raw, sizeof c);
    h = DibHeaderFromCore(c, colours);
    _llseek(file, -(LONG)(kDibInfoHeaderSize - kDibCoreHeaderSize), FILE_CURRENT);
  } else if (h.biSize != kDibInfoHeaderSize) {
    return nullptr;
  }
  if (!CompleteDibHeader(&h)) return nullptr;

  const DWORD mask_room = (h.biBitCount == 16 || h.biBitCount == 32) ? kDibMaskBytes : 0;
  PackedDib dib = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT,
                              kDibInfoHeaderSize + colours * 4u + mask_room);
  if (!dib) return nullptr;
  BYTE *block = (BYTE *)dib;
  memcpy(block, &h, sizeof h);
  BYTE *table = block + kDibInfoHeaderSize;
  if (colours > 0 && core) {
    _lread(file, table, colours * 3u);
    // Widen the triples into quads from the last to the first, so that no
    // triple is overwritten before it has been read.
    for (int i = colours - 1; i >= 0; i--) {
      const BYTE blue = table[i * 3], green = table[i * 3 + 1], red = table[i * 3 + 2];
      table[i * 4] = blue;
      table[i * 4 + 1] = green;
      table[i * 4 + 2] = red;
      table[i * 4 + 3] = 0;
    }
  } else if (colours > 0) {
    _lread(file, table, colours * 4u);
  } else if (mask_room && h.biCompression == kDibBitFields) {
    // Only BI_BITFIELDS stores masks: without a file header to seek by,
    // reading them from a BI_RGB file would take its first pixels.
    _lread(file, table, mask_room);
  }
  if (off_bits != 0) _llseek(file, (LONG)((DWORD)start + off_bits), FILE_BEGIN);
  return dib;
}

PackedDib LoadDibFile(const char *path) {
  // OpenFile keeps the path in its OFSTRUCT, which holds 127 characters: a
  // longer path (a deep temporary folder) is opened read-only by _lopen,
  // which has no such limit.
  OFSTRUCT of;
  HFILE file = strlen(path) < OFS_MAXPATHNAME ? OpenFile(path, &of, OF_READ) : _lopen(path, OF_READ);
  if (file == HFILE_ERROR) return nullptr;
  PackedDib dib = ReadPackedDibHeader(file);
  if (!dib) {
    _lclose(file);
    return nullptr;
  }
  BITMAPINFOHEADER info;
  GetDibInfo(dib, &info);
  uint32_t size;
  PackedDib grown = DibBlockSize(ToDibHeader(info), &size)
                        ? GlobalReAlloc(dib, size, GMEM_MOVEABLE)
                        : nullptr;
  if (!grown) {
    FreePackedDib(dib);
    _lclose(file);
    return nullptr;
  }
  // A short read is not an error: the rows the file lacks stay as they are.
  _lread(file, (BYTE *)grown + info.biSize + DibColorTableSize(&info), info.biSizeImage);
  _lclose(file);
  return grown;
}

BOOL GetDibInfo(PackedDib dib, BITMAPINFOHEADER *out) {
  if (!dib) return FALSE;
  memcpy(out, dib, sizeof *out);
  if (out->biSize == kDibInfoHeaderSize) {
    const DibHeader h = ToDibHeader(*out);
    uint32_t rows;
    if (out->biSizeImage == 0 && out->biHeight >= 0 && DibRowsSize(h, &rows))
      out->biSizeImage = rows;
    if (out->biClrUsed == 0) out->biClrUsed = DibColorCount(out);
  }
  return TRUE;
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
