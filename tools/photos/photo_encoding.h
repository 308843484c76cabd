// The one encoder of pictures the makers made themselves, a conversion's
// or a reduction's: 8-bit rows into one baseline JPEG with full chroma, at
// the quality measurement chose, with the segments the picture keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maker {

// Chosen by measurement. Converted photographs, on six mate-backgrounds
// photographs at their own size (docs/benchmarks.md): quality 90 with full
// chroma (4:4:4) came within 0.6 dB of quality 92's 47.2 dB mean PSNR at
// 0.90 of its size, and 2.6 dB above quality 92 with 4:2:0 chroma, which
// is only 0.17 smaller. A phone's HEIC has halved chroma already: halving
// it again costs more than it saves. Reduced pictures, on the eight
// mate-backgrounds photographs larger than 2048, each averaged into
// 2048 x 2048 and encoded, against that average: 4:4:4 at quality 85, 88,
// 90, 92 and 95 gave 43.5, 44.4, 45.0, 45.9 and 47.6 dB mean at 0.70,
// 0.81, 0.90, 1.01 and 1.34 MB; 4:2:0 at 90 and 92 gave 43.7 and 44.3 dB
// at 0.73 and 0.80 MB, below 4:4:4 at 88 for its size. Quality 90 at 4:4:4
// serves both: past it each dB costs a tenth more bytes.
constexpr int kEncodedQuality = 90;

// A segment to write after the frame's start: its marker (JPEG_APP0 + n,
// JPEG_COM) and payload.
struct JpegSegment {
  int marker;
  std::string payload;
};

// Encodes width x height pixels of three samples, red, green, blue (blue,
// green, red when bgr), top row first without padding. Returns 1 with
// *jpeg, or 0 with *error the library's words.
int EncodePictureJpeg(const uint8_t *samples, int width, int height, bool bgr,
                      const std::vector<JpegSegment> &segments, std::string *jpeg,
                      std::string *error);

}  // namespace maker
