// A photograph in two stages, each a function of its inputs alone (the
// makers run them for several pictures at once): prepared once (its kind
// told, decoded, converted to sRGB and turned upright where it must be)
// and stored for a square choice (cut, averaged down to the side the
// saver can draw, encoded). The authoring window keeps each picture's
// prepared photo, so a new square costs a store, not a decode.
#pragma once

#include <cstdint>
#include <string>

#include "photo_conversion.h"
#include "photo_kinds.h"
#include "stored_photo.h"

namespace maker {

struct PreparedPhoto {
  PhotoKind kind = PhotoKind::kUnknown;  // the photograph's own
  // Converted into a JPEG of its own (ConvertPhotoToJpeg): an HEIC, PNG or
  // WebP, or a JPEG of other colours than sRGB's. A JPEG of sRGB's (or no
  // profile) keeps its own bytes, and turns upright as it is stored.
  bool converted = false;
  // The stream every square is cut from; or, for a conversion prepared to
  // be stored once, its pixels, encoded only for a square that is not
  // reduced, so that a reduced one is encoded once (the makers').
  std::string jpeg;
  ConvertedPhoto pixels;
  UprightGeometry geometry;  // the upright picture it gives
};

// Returns 1 with *photo, or 0 with *refusal in words that follow the file's
// name. Kept metadata goes along into a conversion (its EXIF marked
// upright). With keep_pixels a conversion keeps its pixels instead of its
// stream: for one store, not for many (they take three bytes a pixel).
int PreparePhoto(const std::string &bytes, bool keep_metadata, PreparedPhoto *photo,
                 std::string *refusal, bool keep_pixels = false);

struct StoringChoice {
  bool keep_metadata = false;
  // The photograph's own pixels at its own size, losslessly, however large
  // (--full-size): the maker who wants the originals inside.
  bool full_size = false;
};

// The side a stored picture of width x height is averaged down to, or 0
// when it is stored as it is: a picture within kStoredPictureSide
// (texture_budget.h) both ways is kept; a larger one becomes the square
// texture the saver itself would make of it at that side (TextureSide),
// for the saver squeezes every picture into a square texture. A square
// becomes kStoredPictureSide square; a stretched 4032 x 3024 photograph
// too, where keeping its aspect (2048 x 1536) would halve its texture.
int32_t ReducedSide(int width, int height);

// The stream the saver stores: the prepared photo made square as asked
// (MakeStoredStream), then, unless full_size, averaged down to ReducedSide
// (each pixel the mean of the area it covers, AverageArea) and encoded at
// kEncodedQuality, marked with its size before (reduced_mark.h); a reduced
// picture keeps its metadata when asked, as a lossless one does. A
// converted photograph prepared with its pixels is averaged from them, the
// square as the stream's own cut would give it, and encoded once; one
// prepared as a stream (the window's, which every square is cut from) is
// encoded twice when it is reduced: measured on a 3000 x 2200 Display P3
// photograph stretched, 37.7 dB from the average of its conversion, where
// the pixels' way gives 38.2 dB. Returns 1, or 0 with *refusal in words
// that follow the file's name.
int StorePreparedPhoto(const PreparedPhoto &photo, const PictureSquare &square,
                       const StoringChoice &choice, std::string *stream, std::string *refusal);

}  // namespace maker
