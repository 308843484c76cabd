// Completing a bitmap header read from a BMP file: the image's size, the
// widening of a core header, and the size of the packed block the loader
// (dib_file_loader.h) makes. The saver reads no BMP file; the tests' loader,
// its tests and its fuzzer do.
#pragma once

#include <cstdint>

#include "dib_header.h"

// Bytes of the rows that width, |height| and bit count describe, each row
// padded to a multiple of 4. Returns 0 for a negative width or a size that
// does not fit in 32 bits, else 1.
int DibRowsSize(const DibHeader &h, uint32_t *size);

// The 40-byte header for a core header whose colour count is colours.
DibHeader DibHeaderFromCore(const DibCoreHeader &core, uint16_t colours);

// Completes a 40-byte header read from a file: fills in biSizeImage and
// biClrUsed when they are 0. Returns 0 when the header describes no image
// that can be held: biSizeImage 0 with a negative (top-down) height, rows
// too large for 32 bits, or a biClrUsed above 65535, which no 16-bit colour
// count matches. A biSizeImage smaller than the rows is raised to their
// size, so that whoever draws the rows never reads past the block.
int CompleteDibHeader(DibHeader *h);

// Bytes of a packed bitmap for a completed header: header, colour table and
// image. Returns 0 when the total does not fit in 32 bits.
int DibBlockSize(const DibHeader &h, uint32_t *size);
