// The one home of how the makers turn a photograph that is no JPEG (HEIC,
// PNG, WebP), or a JPEG of other colours than sRGB's (JpegNeedsConversion,
// decoded_photo.h), into the JPEG the saver shows: once, when the saver is
// made, since the saver itself reads JPEG alone and shows its numbers as
// sRGB. In this order:
//   1. decode it (the file's primary image; an animation's first frame);
//   2. turn it upright (HEIC's own rotation and mirror, the EXIF
//      orientation of a PNG, WebP or JPEG);
//   3. convert it to sRGB where it carries another profile or colour
//      description (a phone's Display P3 shown as sRGB looks dull), with
//      Little CMS, relative colorimetric (a CMYK JPEG through its profile);
//   4. put its alpha over black, the scene's background;
//   5. reduce 16-bit samples to 8;
//   6. encode one baseline JPEG (EncodePictureJpeg, photo_encoding.h).
// The JPEG then goes the way of any photograph (StorePreparedPhoto,
// prepared_photo.h), its metadata dropped unless kept; kept, its EXIF goes
// along and says upright, and no profile does (the picture is sRGB now).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "photo_encoding.h"
#include "photo_kinds.h"

namespace maker {

// A photograph converted up to step 6: upright sRGB pixels of 8 bits, red,
// green, blue, top row first, and the EXIF payload it keeps (marked
// upright; empty unless kept).
struct ConvertedPhoto {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string exif;
};

// Steps 1 to 5. Returns 1 with *photo, or 0 with *refusal in words that
// follow the file's name. kind is the photograph's.
int ConvertPhotoToPixels(const std::string &bytes, PhotoKind kind, bool keep_metadata,
                         ConvertedPhoto *photo, std::string *refusal);

// The segments a converted photograph's JPEG carries: its kept EXIF.
std::vector<JpegSegment> ConvertedSegments(const ConvertedPhoto &photo);

// Step 6: returns 1 with *jpeg, or 0 with *refusal.
int EncodeConvertedPhoto(const ConvertedPhoto &photo, std::string *jpeg, std::string *refusal);

// All six steps: returns 1 with *jpeg the converted stream, or 0 with
// *refusal in words that follow the file's name.
int ConvertPhotoToJpeg(const std::string &bytes, PhotoKind kind, bool keep_metadata,
                       std::string *jpeg, std::string *refusal);

}  // namespace maker
