// The one home of how the makers turn a photograph that is no JPEG (HEIC,
// PNG, WebP) into the JPEG the saver shows: once, when the saver is made,
// since the saver itself reads JPEG alone. In this order:
//   1. decode it (the file's primary image; an animation's first frame);
//   2. turn it upright (HEIC's own rotation and mirror, the EXIF
//      orientation of a PNG or WebP);
//   3. convert it to sRGB where it carries another profile or colour
//      description (a phone's Display P3 shown as sRGB looks dull);
//   4. put its alpha over black, the scene's background;
//   5. reduce 16-bit samples to 8;
//   6. encode one baseline JPEG at kConvertedQuality with full chroma.
// The JPEG then goes the way of any photograph (StorePhoto, make_saver.h), its metadata
// dropped unless kept; kept, its EXIF says upright.
#pragma once

#include <string>

#include "photo_kinds.h"

namespace maker {

// Chosen by measurement on six mate-backgrounds photographs
// (docs/benchmarks.md): quality 90 with full chroma (4:4:4) came within
// 0.6 dB of quality 92's 47.2 dB mean PSNR at 0.90 of its size, and 2.6 dB
// above quality 92 with 4:2:0 chroma, which is only 0.17 smaller. A
// phone's HEIC has halved chroma already: halving it again costs more than
// it saves.
constexpr int kConvertedQuality = 90;

// Returns 1 with *jpeg the converted stream, or 0 with *refusal in words
// that follow the file's name. kind is the photograph's (not kJpeg).
int ConvertPhotoToJpeg(const std::string &bytes, PhotoKind kind, bool keep_metadata,
                       std::string *jpeg, std::string *refusal);

}  // namespace maker
