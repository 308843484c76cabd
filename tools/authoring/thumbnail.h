// A picture's thumbnail for the window's list: its stored stream (upright,
// as the saver shows it) decoded small by the JPEG library and fitted,
// sides in proportion, on a grey square. No Win32 here: the worker that
// stores a picture decodes its thumbnail, and the window makes the bitmap
// on its own thread.
#pragma once

#include <string>
#include <vector>

namespace authoring {

struct ThumbnailPixels {
  int side = 0;  // 0: the stream could not be decoded (an empty square)
  // side rows of RowBytes(side) bytes, top row first: blue, green, red,
  // each row padded to four bytes as a 24-bit bitmap's.
  std::vector<unsigned char> bgr;
  static int RowBytes(int side) { return (side * 3 + 3) & ~3; }
};

// The thumbnail of stream on a side x side square.
ThumbnailPixels DecodeThumbnail(const std::string &stream, int side);

}  // namespace authoring
