// Packed bitmaps: a BMP file loaded into one global memory block holding
// the 40-byte info header, the colour table and the pixel rows, and the
// small operations on such a block.
#pragma once

#include <windows.h>

#include "dib_header.h"
#include "jpeg_extract.h"

// One GlobalAlloc block, fixed, so that its handle is its address. The 40-
// byte header has biSizeImage and biClrUsed filled in; the colour-table area
// (DibColorTableSize bytes) follows it; then biSizeImage bytes of rows.
// Whoever receives a PackedDib owns it and releases it with FreePackedDib.
using PackedDib = HGLOBAL;

// Loads a BMP file, with or without its 14-byte file header, with a 40-byte
// info header or a 12-byte core header. Returns none when the file cannot
// be opened, its header is of another size (64, 108, 124 bytes), describes
// no image that can be held, or memory runs out; the file is closed on
// every path. Bytes the file does not supply are left as the allocator
// left them.
PackedDib LoadDibFile(const char *path);

// The JPEG stream at offset of the file at data_path as a PackedDib of 24
// bits, decoded in memory at the scale max_side asks for (ExtractJpegToDib,
// with the global allocator); none when it cannot be decoded, the memory
// cannot be had or turns stops it.
PackedDib ExtractPackedDib(const char *data_path, int32_t offset, int32_t max_side,
                           const ExtractionTurns *turns = nullptr);

// Reads the file header (when there is one), the info header and the colour
// table from an open file into a new block of the header and colour table,
// and positions the file at the first pixel byte. Returns none for
// HFILE_ERROR and on the failures LoadDibFile lists.
PackedDib ReadPackedDibHeader(HFILE file);

// Copies the block's header to *out, filling in biSizeImage and biClrUsed of
// a 40-byte header when they are 0 (the block is not changed). Returns
// FALSE when there is no block.
BOOL GetDibInfo(PackedDib dib, BITMAPINFOHEADER *out);

void FreePackedDib(PackedDib dib);

// Stretches the source rectangle of the block into the destination
// rectangle with the raster operation; with no block, fills the destination
// with the raster operation alone.
void DrawPackedDib(HDC dc, int x, int y, int width, int height, PackedDib dib, int src_x,
                   int src_y, int src_width, int src_height, DWORD rop);
