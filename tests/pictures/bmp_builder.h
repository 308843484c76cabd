// BMP files of every kind the loader meets, laid out field by field from a
// description, so that no test holds typed bytes of a bitmap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures_test {

struct BmpDescription {
  bool file_header = true;
  uint32_t header_size = 40;  // 12 (core), 40, or a larger version's size
  int32_t width = 1, height = 1;
  uint16_t bit_count = 24;
  uint32_t compression = 0;
  uint32_t size_image = 0;
  uint32_t clr_used = 0;
  std::vector<uint32_t> colours;  // 0xRRGGBB; quads, or triples behind a core header
  std::vector<uint32_t> masks;    // right behind the info header
  uint32_t gap = 0;               // bytes between the colour table and the pixels
  std::string pixels;             // the rows as stored
};

std::string LayOutBmp(const BmpDescription &d);

// Rows of a 24-bit bitmap, bottom row first, from colours given top row
// first (0xRRGGBB), each row padded to a multiple of 4.
std::string Rows24(int width, int height, const std::vector<uint32_t> &top_down);

}  // namespace pictures_test
