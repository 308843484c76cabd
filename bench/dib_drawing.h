// Drawing a packed bitmap through GDI, as the benchmark's reference for the
// scene's own averaging stretch (and the tests' view of a bitmap they
// loaded): the saver itself draws no bitmap.
#pragma once

#include <windows.h>

#include "packed_dib.h"

// Stretches the source rectangle of the block into the destination
// rectangle with the raster operation; with no block, fills the destination
// with the raster operation alone.
void DrawPackedDib(HDC dc, int x, int y, int width, int height, PackedDib dib, int src_x,
                   int src_y, int src_width, int src_height, DWORD rop);
