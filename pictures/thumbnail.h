// A picture's thumbnail, for the authoring window's list and the setup
// program's pages: the square its face shows. The picture, upright, is
// decoded small by the JPEG library once and kept; each thumbnail is made
// from it for the square chosen, so that a square dragged along it shows at
// once. No Win32 here: the worker that stores a picture decodes it, and the
// window makes the bitmap on its own thread.
#pragma once

#include <string>
#include <vector>

#include "picture_square.h"

// A picture decoded small, whole and upright: 24-bit rows, top row first,
// blue, green, red, each row padded to four bytes.
struct SmallPicture {
  int width = 0, height = 0;  // 0: the stream could not be decoded
  std::vector<unsigned char> bgr;
};

// The stream decoded at the library's smallest scale that still covers a
// square of side.
SmallPicture DecodeSmallPicture(const std::string &stream, int side);

struct ThumbnailPixels {
  int side = 0;  // 0: the stream could not be decoded (an empty square)
  // side rows of RowBytes(side) bytes, top row first: blue, green, red,
  // each row padded to four bytes as a 24-bit bitmap's.
  std::vector<unsigned char> bgr;
  static int RowBytes(int side) { return (side * 3 + 3) & ~3; }
};

// What the face shows of a picture of picture_width pixels across (small
// is it decoded small), on a side x side square. Fill: the whole picture,
// sides in proportion on grey, with the square the face shows framed and
// the rest dimmed (no frame where the square is the whole picture). Fit:
// the whole picture between black bars. Stretch: the whole picture
// squeezed into the square.
ThumbnailPixels SquareThumbnail(const SmallPicture &small, int side, maker::SquareFit fit,
                                const maker::SquareRegion &square, int picture_width);
