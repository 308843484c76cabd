/*
 * Builds a bitmap in memory as header, masks, colour table, gap and pixels, taking sizes, counts
 * and pixel bytes from the description unchecked, so inconsistent bitmaps can be laid out too.
 */
#include "bmp_builder.h"

#include "picture_files.h"

namespace pictures_test {

std::string LayOutBmp(const BmpDescription &d) {
  std::string info;
  PutLE32(&info, d.header_size);
  if (d.header_size == 12) {
    PutLE16(&info, (uint32_t)d.width);
    PutLE16(&info, (uint32_t)d.height);
    PutLE16(&info, 1);
    PutLE16(&info, d.bit_count);
  } else {
    PutLE32(&info, (uint32_t)d.width);
    PutLE32(&info, (uint32_t)d.height);
    PutLE16(&info, 1);
    PutLE16(&info, d.bit_count);
    PutLE32(&info, d.compression);
    PutLE32(&info, d.size_image);
    PutLE32(&info, 2835);  // 72 dots per inch
    PutLE32(&info, 2835);
    PutLE32(&info, d.clr_used);
    PutLE32(&info, 0);
    // Zero-fills the rest of a header larger than 40 bytes; a size under 40, other than 12, would
    // cut off fields just written.
    info.resize(d.header_size, '\0');
  }
  for (uint32_t m : d.masks) PutLE32(&info, m);
  for (uint32_t c : d.colours) {
    info.push_back((char)(c & 0xFF));
    info.push_back((char)((c >> 8) & 0xFF));
    info.push_back((char)((c >> 16) & 0xFF));
    if (d.header_size != 12) info.push_back('\0');
  }
  info.append(d.gap, '\x5A');
  if (!d.file_header) return info + d.pixels;
  std::string file = "BM";
  PutLE32(&file, (uint32_t)(14 + info.size() + d.pixels.size()));
  PutLE32(&file, 0);
  // The pixel offset: info already holds masks, colours and gap, so a 40-byte header with none of
  // them gives 14 + 40 = 54.
  PutLE32(&file, (uint32_t)(14 + info.size()));
  return file + info + d.pixels;
}

std::string Rows24(int width, int height, const std::vector<uint32_t> &top_down) {
  // Width 3 takes 9 bytes, rounded up to 12, so each row ends in 3 zeros.
  const size_t row = ((size_t)width * 3 + 3) / 4 * 4;
  std::string rows;
  rows.reserve(row * height);
  for (int y = height - 1; y >= 0; y--) {
    for (int x = 0; x < width; x++) {
      const uint32_t c = top_down[(size_t)y * width + x];
      rows.push_back((char)(c & 0xFF));
      rows.push_back((char)((c >> 8) & 0xFF));
      rows.push_back((char)((c >> 16) & 0xFF));
    }
    rows.append(row - (size_t)width * 3, '\0');
  }
  return rows;
}

}  // namespace pictures_test
