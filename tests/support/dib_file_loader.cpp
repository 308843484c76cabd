/*
 * Loads a BMP file through Win32 file and global-memory calls into one block of header, colour
 * table and pixels. LoadDibFile has ReadPackedDibHeader build the header and table, grows that
 * block to its full size and reads the pixels in behind the table. It does not seek before the
 * pixels, so it relies on the header reader leaving the file at the first pixel byte.
 */
#include "dib_file_loader.h"

#include <cstddef>
#include <cstring>

#include "dib_reader.h"

static_assert(sizeof(BITMAPINFOHEADER) == sizeof(DibHeader) &&
                  offsetof(BITMAPINFOHEADER, biSizeImage) == offsetof(DibHeader, biSizeImage) &&
                  offsetof(BITMAPINFOHEADER, biClrImportant) == offsetof(DibHeader, biClrImportant),
              "DibHeader lies as BITMAPINFOHEADER does");

static_assert(kDibSeekBegin == FILE_BEGIN && kDibSeekCurrent == FILE_CURRENT,
              "the reader's origins are _llseek's");

namespace {

DibHeader ToDibHeader(const BITMAPINFOHEADER &info) {
  DibHeader h;
  memcpy(&h, &info, sizeof h);
  return h;
}

uint32_t ReadHfile(void *file, void *buffer, uint32_t size) {
  const UINT got = _lread(*(HFILE *)file, buffer, size);
  // HFILE_ERROR as a UINT is 0xFFFFFFFF and would pass for a huge byte count, while DibSource
  // wants 0 for an error.
  return got == (UINT)HFILE_ERROR ? 0 : got;
}

int32_t SeekHfile(void *file, int32_t offset, int origin) {
  return _llseek(*(HFILE *)file, offset, origin);
}

void *AllocateFixed(uint32_t size) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size); }

}  // namespace

PackedDib ReadPackedDibHeader(HFILE file) {
  if (file == HFILE_ERROR) return nullptr;
  return ReadDibHeaderBlock(DibSource{&file, ReadHfile, SeekHfile}, AllocateFixed);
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
  // GMEM_MOVEABLE lets the fixed block move when it cannot grow in place, so dib must not be used
  // after a success. After a failure the old block is still allocated and is freed below.
  PackedDib grown = DibBlockSize(ToDibHeader(info), &size)
                        ? GlobalReAlloc(dib, size, GMEM_MOVEABLE)
                        : nullptr;
  if (!grown) {
    FreePackedDib(dib);
    _lclose(file);
    return nullptr;
  }
  // A short read is not an error: the rows the file lacks stay as they are.
  _lread(file, (BYTE *)grown + info.biSize + FileDibColorTableSize(&info), info.biSizeImage);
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

