// The EXIF fields makesaver reads: the orientation tag (0x0112 of the first
// image directory), which says how a camera's stored picture must be
// turned to show upright, and the mark of a camera set to Adobe RGB. Every read is bounded by the segment; a tag that
// is missing, malformed or out of range reads as upright, so no picture is
// refused for its EXIF block.
#pragma once

#include <cstddef>

namespace maker {

// data, size: the payload of an APP1 segment (from "Exif\0\0" on).
// Returns 1 to 8 as EXIF numbers them; 1 when the segment holds no usable tag.
int ReadExifOrientation(const unsigned char *data, size_t size);

// 1 when the segment marks the picture Adobe RGB as cameras do without a
// profile: ColorSpace (0xA001) "uncalibrated" (0xFFFF) and the
// interoperability index (0x0001 of its own directory) "R03".
int ExifMarksAdobeRgb(const unsigned char *data, size_t size);

// Rewrites a usable orientation tag in place as 1, for a picture that has
// been turned upright. Returns 1 when there was one to rewrite.
int MarkExifUpright(unsigned char *data, size_t size);

// The turn that makes a picture of an EXIF orientation upright, in the
// upright picture's terms: whether its sides are the stored picture's
// swapped, and whether its columns and its rows run backwards through the
// stored picture. The lossless turn of a stored stream and the turn of
// decoded pixels both follow this one table.
struct UprightTurn {
  bool transposes, reverses_x, reverses_y;
};
constexpr UprightTurn kUprightTurns[9] = {
    {false, false, false},  // 0: no usable tag, read as upright
    {false, false, false},  // 1: upright
    {false, true, false},   // 2: mirrored left to right
    {false, true, true},    // 3: turned half round
    {false, false, true},   // 4: mirrored top to bottom
    {true, false, false},   // 5: mirrored about the leading diagonal
    {true, true, false},    // 6: stored a quarter turn counter-clockwise
    {true, true, true},     // 7: mirrored about the other diagonal
    {true, false, true},    // 8: stored a quarter turn clockwise
};

// Where the upright picture's pixel (x, y) lies in the stored picture of
// stored_width x stored_height pixels.
constexpr void StoredPosition(const UprightTurn &turn, int stored_width, int stored_height, int x,
                              int y, int *sx, int *sy) {
  const int upright_width = turn.transposes ? stored_height : stored_width;
  const int upright_height = turn.transposes ? stored_width : stored_height;
  const int u = turn.reverses_x ? upright_width - 1 - x : x;
  const int v = turn.reverses_y ? upright_height - 1 - y : y;
  *sx = turn.transposes ? v : u;
  *sy = turn.transposes ? u : v;
}

}  // namespace maker
