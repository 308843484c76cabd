// A photograph as the saver stores it: the JPEG stream turned upright as
// its EXIF orientation tag asks, written as one baseline Huffman stream
// whatever its coding (so the saver decodes it a row at a time), and
// without its metadata unless asked to keep it. Everything is done on the
// DCT coefficients with the JPEG library's own lossless transform code, so
// no picture is decoded and encoded again.
#pragma once

#include <string>

namespace maker {

// Makes the stored stream from a photograph's bytes. Returns 1, or 0 with
// *refusal saying what keeps the saver from showing it, in words that
// follow the file's name ("is a 12-bit JPEG, ...").
//
// A turn whose partial edge blocks (the right or bottom edge's part of an
// MCU) cannot move without loss drops them, as trimming does: at most 15
// pixels at that edge. Keeping the metadata keeps every segment except
// those the library writes itself (JFIF, Adobe); the orientation tag of a
// turned picture then says upright.
int MakeStoredStream(const std::string &photo, bool keep_metadata, std::string *stream,
                     std::string *refusal);

}  // namespace maker
