// A photograph as the saver stores it: the JPEG stream turned upright as
// its EXIF orientation tag asks, made square as its maker chose, written as
// one baseline Huffman stream whatever its coding (so the saver decodes it
// a row at a time), and without its metadata unless asked to keep it.
// Everything is done on the DCT coefficients with the JPEG library's own
// lossless transform code, so no picture is decoded and encoded again.
#pragma once

#include <cstdint>
#include <string>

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

// Where the fill square of a picture of width x height pixels, cut in
// blocks of block_width x block_height, lies for the place asked.
SquareRegion FillSquare(int width, int height, int block_width, int block_height,
                        const PictureSquare &asked);

// Where a picture of width x height pixels lies on its fit square, whose
// side is its longer side: the picture's corner, centred on a block
// boundary. Across the bars the stored picture keeps its whole blocks.
SquareRegion FitSquare(int width, int height, int block_width, int block_height);

// The upright picture a photograph gives before it is made square (after
// the turn and its trimming), and the blocks a cut of it keeps to.
struct UprightGeometry {
  int width = 0, height = 0, block_width = 0, block_height = 0;
};

// The upright picture a photograph's stream gives (as MakeStoredStream
// tells it), from its header and orientation alone. Returns 0 for a stream
// whose header cannot be read.
int ReadUprightGeometry(const std::string &photo, UprightGeometry *geometry);

// Makes the stored stream from a photograph's bytes, square as asked (a
// picture already square is stored as it is). Returns 1, or 0 with
// *refusal saying what keeps the saver from showing it, in words that
// follow the file's name ("is a 12-bit JPEG, ...").
//
// A turn whose partial edge blocks (the right or bottom edge's part of an
// MCU) cannot move without loss drops them, as trimming does: at most 15
// pixels at that edge. So does a fit at the edge that meets a bar. Keeping
// the metadata keeps every segment except those the library writes itself
// (JFIF, Adobe); the orientation tag of a turned picture then says upright.
// With geometry, tells the upright picture's.
int MakeStoredStream(const std::string &photo, bool keep_metadata, const PictureSquare &square,
                     std::string *stream, std::string *refusal,
                     UprightGeometry *geometry = nullptr);

}  // namespace maker
