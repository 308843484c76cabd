// The one rule by which a picture is made smaller (or larger) here: every
// pixel of the result is the mean of the area of the picture it covers,
// source pixels weighted by how much of them lies inside it. The saver's
// textures, the authoring window's thumbnails and the makers' reduced
// pictures all take it. No Win32; built in every tree.
#pragma once

#include <cstddef>
#include <cstdint>

// Rows of a picture of three bytes a pixel (any order of the channels,
// kept as it is), stride bytes from the start of one row to the next; the
// first row in memory is the picture's top when top_down, else its bottom.
struct PictureRows {
  const uint8_t *first;
  int32_t width, height;
  size_t stride;
  bool top_down;
};

// Where the averaged pixels go: width x height pixels of pixel_bytes (3,
// or 4 with the fourth byte set to 255) in rows stride bytes apart, laid
// out top first or bottom first as the picture's are told.
struct AveragedRows {
  uint8_t *first;
  int32_t width, height;
  size_t stride;
  int pixel_bytes;
  bool top_down;
};

// Writes out from the whole picture, each direction stretched on its own:
// a picture made smaller keeps no detail finer than a pixel of out; one
// made larger in a direction repeats its pixels, blending at their edges.
// Returns 1; 0 (nothing written) for a picture or an out without pixels,
// or when the room to work in cannot be had.
int AverageArea(const PictureRows &picture, const AveragedRows &out);
