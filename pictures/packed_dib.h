// Packed bitmaps: a picture in one global memory block holding the 40-byte
// info header, the colour table and the pixel rows, and the small
// operations on such a block. The saver makes them from its JPEG streams
// and averages them into texture images; the tests also load BMP files
// into them (tests/support/dib_file_loader.h), and the benchmark draws them
// through GDI (bench/dib_drawing.h).
#pragma once

#include <windows.h>

#include "dib_header.h"
#include "jpeg_extract.h"

// One GlobalAlloc block, fixed, so that its handle is its address. The 40-
// byte header has biSizeImage and biClrUsed filled in; the colour-table area
// (DibColorTableSize bytes) follows it; then biSizeImage bytes of rows.
// Whoever receives a PackedDib owns it and releases it with FreePackedDib.
using PackedDib = HGLOBAL;

// The JPEG stream at offset of the file at data_path as a PackedDib of 24
// bits, decoded in memory at the scale max_side asks for (ExtractJpegToDib,
// with the global allocator); none when it cannot be decoded, the memory
// cannot be had or turns stops it.
PackedDib ExtractPackedDib(const char *data_path, int32_t offset, int32_t max_side,
                           const ExtractionTurns *turns = nullptr);

void FreePackedDib(PackedDib dib);

