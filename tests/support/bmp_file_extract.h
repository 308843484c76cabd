// The tests' reference for the extraction: one JPEG stream of a file,
// decoded from its offset into an uncompressed 24-bit bottom-up BMP file,
// which the bitmap loader then reads. The saver once took every picture this
// way; the tests keep it so that the packed picture the extraction now makes
// in memory can be compared with the block the file gives, byte for byte,
// and so that the loader's tests have the files it wrote. Only the C
// run-time's streams and the JPEG library are used, so this builds in both
// trees.
#pragma once

#include <cstdint>

// Decodes the stream whose SOI marker lies at offset in the file at
// data_path and writes the picture to bmp_path (an existing file is
// overwritten). max_side is the largest texture side the picture may get:
// the picture is decoded at the smallest of the library's scalings that
// still gives it its texture side (DecodeScaleEighths); 0 or below
// decodes it at full size. Returns 1, or 0 when the data file cannot be opened, the
// offset cannot be sought to, the BMP file cannot be created or the library
// meets a fatal error, or a write to the BMP file fails (a full drive); both
// files are closed on every path, and a BMP file whose write failed is
// removed, so that no partial picture is left. Whatever follows the stream's
// EOI marker is not read as part of it.
//
// Streams of one component (grayscale) and of four (CMYK, or YCCK, which the
// library delivers as CMYK) are converted to blue, green, red so that such a
// photo shows like any other.
int ExtractJpegToBmp(const char *data_path, const char *bmp_path, int32_t offset, int32_t max_side);
