// The kinds of photograph the makers take, told from their first bytes and
// never from the file's name (a phone's "IMG_0001.JPG" may well be HEIC).
#pragma once

#include <cstdint>
#include <string>

namespace maker {

enum class PhotoKind { kUnknown, kJpeg, kHeic, kPng, kWebp };

PhotoKind PhotoKindOf(const std::string &bytes);

// The kind as the makers' messages name it ("HEIC").
const char *PhotoKindName(PhotoKind kind);

// The pixels of the picture a photograph of that kind holds (its primary
// picture's, a canvas's), as its header says, without decoding it; 0 when
// the header cannot be read.
uint64_t PhotoPixelsOf(const std::string &bytes, PhotoKind kind);

}  // namespace maker
