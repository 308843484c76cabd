// Photographs as cameras and phones store them, for the tests of what the
// maker stores: EXIF blocks with an orientation tag and GPS position, other
// metadata segments, and decoding back to pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_fixture.h"

namespace fixture {

// The EXIF payload of an APP1 segment ("Exif\0\0" and a TIFF structure in
// the byte order asked): the first directory holds the camera's make, its
// serial number, the orientation tag (left out when orientation is 0) and
// a pointer to a GPS directory with latitude and its reference.
std::string ExifPayload(int orientation, bool big_endian = false);
// Bytes of that payload that name the place and the camera, each unlikely
// to occur anywhere else.
std::vector<std::string> ExifTelltales(bool big_endian = false);

struct Segment {
  int marker;  // 0xE0 to 0xEF for APPn, 0xFE for a comment
  std::string payload;
};
// The stream with the segments inserted right after its SOI marker.
std::string WithSegments(const std::string &jpeg, const std::vector<Segment> &segments);

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // top row first, 3 bytes a pixel
  bool ok = false;
  Rgb At(int x, int y) const {
    const uint8_t *p = &rgb[((size_t)y * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};
Decoded DecodeJpeg(const std::string &jpeg);
// Decoded so that every pixel depends on its own blocks only (chroma is
// repeated, not interpolated across blocks): a region cut out losslessly
// decodes to the very pixels it had in the whole picture. Inks (CMYK and
// YCCK, inverted where Adobe's marker says so) come back as light.
Decoded DecodeBlockExact(const std::string &jpeg);
// A binary PPM file of 8 bits (P6), as ImageMagick and dwebp write them;
// not ok when it cannot be read or is of another kind.
Decoded ReadPpm(const std::string &path);

// The start of the stream a content file's slot names, to the file's end
// (the decoder stops at its EOI); empty when the slot names none.
std::string StoredStream(const std::string &content_file, int slot);

// The stream's frame marker (0xC0 to 0xCF but 0xC4, 0xC8, 0xCC), 0 when none.
int FrameMarker(const std::string &jpeg);

// A stream of two colour components, which no colour space names.
std::string TwoComponentJpeg(int width, int height);

}  // namespace fixture
