// The layout of the bitmap a picture is decoded into: the 40-byte info
// header, then rows of three bytes a pixel, each padded to a multiple of
// four bytes. As a BMP file it would have a 14-byte file header in front,
// whose 32-bit size field bounds the whole picture: the saver takes no
// picture larger. The extraction, the look inside a saver and the
// benchmark's floors all size a picture by these.
#pragma once

#include <cstdint>

constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpInfoHeaderSize = 40;
constexpr uint32_t kBmpHeaderSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// Bytes of one row of width pixels.
constexpr uint64_t BmpRowSize(uint32_t width) { return ((uint64_t)width * 3 + 3) & ~(uint64_t)3; }

// Bytes of the whole file for a picture of width x height pixels.
constexpr uint64_t BmpFileSize(uint32_t width, uint32_t height) {
  return kBmpHeaderSize + BmpRowSize(width) * height;
}

// Whether that file's size fits its 32-bit size field (below 4 GiB).
constexpr bool BmpFitsSizeField(uint32_t width, uint32_t height) {
  return BmpFileSize(width, height) <= 0xFFFFFFFFu;
}
