// How a picture becomes the square a face shows, as the makers choose it
// and the thumbnails show it. Pure geometry: no picture is read here.
#pragma once

#include <cstdint>

namespace maker {

// Every face of the saver's objects is a square, and the saver stretches
// whatever picture it gets into a square texture without keeping its
// aspect ratio. So the maker stores each picture square, one of three ways.
enum class SquareFit : uint8_t {
  kFill,     // the largest square the picture holds, cut out of it
  kFit,      // the whole picture in a square, with black bars
  kStretch,  // the picture as it is: the saver squeezes it into its square
};

// A fill square's place on an axis where none is asked: the middle.
constexpr int kCentred = -1;

// How one picture becomes square. For fill, (x, y) is the place asked for
// the square's top-left corner in the upright picture, in pixels, each
// kCentred or kept within the picture. A stream's blocks can be cut only at
// their boundaries (every 8 or 16 pixels), so the stored square's corner is
// the block boundary nearest the place asked that keeps it in the picture.
struct PictureSquare {
  SquareFit fit = SquareFit::kFill;
  int x = kCentred, y = kCentred;
};

// A square in a picture: its top-left corner and its side, in pixels.
struct SquareRegion {
  int x = 0, y = 0, side = 0;
};

}  // namespace maker
