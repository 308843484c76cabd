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

}  // namespace maker
