// The tests' bitmap loader: a BMP file read into a PackedDib, as the saver
// once loaded its pictures. The tests keep it to compare the extraction's
// blocks with the BMP files the reference extraction writes
// (bmp_file_extract.h), and to give the texture and drawing tests bitmaps
// of every kind.
#pragma once

#include <windows.h>

#include "packed_dib.h"

// Loads a BMP file, with or without its 14-byte file header, with a 40-byte
// info header or a 12-byte core header. Returns none when the file cannot
// be opened, its header is of another size (64, 108, 124 bytes), describes
// no image that can be held, or memory runs out; the file is closed on
// every path. Bytes the file does not supply are left as the allocator
// left them.
PackedDib LoadDibFile(const char *path);

// Reads the file header (when there is one), the info header and the colour
// table from an open file into a new block of the header and colour table,
// and positions the file at the first pixel byte. Returns none for
// HFILE_ERROR and on the failures LoadDibFile lists.
PackedDib ReadPackedDibHeader(HFILE file);

// Copies the block's header to *out, filling in biSizeImage and biClrUsed of
// a 40-byte header when they are 0 (the block is not changed). Returns
// FALSE when there is no block.
BOOL GetDibInfo(PackedDib dib, BITMAPINFOHEADER *out);

