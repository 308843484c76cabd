// What one picture table entry of a content file gives the saver: the JPEG
// stream's size, kind and length, and whether the saver's decoder will show
// it. The stream is read through the content file's own reader and decoded
// with the JPEG library the way the saver's extraction decodes it, a row at a
// time, without holding the picture.
#pragma once

#include <cstdint>
#include <string>

#include "saver_data.h"

namespace info {

// A 32-bit program's address space: what the saver can hold at once. The
// saver lets decodings run side by side within half of what is free of it
// (PictureDecodingBudget), but one alone always goes ahead: whether it
// decodes is the allocator's answer, so a picture fails for its size only
// when it needs more than the whole space.
constexpr uint64_t kSaverMemory = 2ull << 30;

struct PictureInfo {
  enum Outcome {
    kShows,     // decodes as stored
    kDamaged,   // decodes, but parts of it show grey or scrambled
    kNoStream,  // the offset names no JPEG stream
    kFails,     // the saver's decoder gives up: the slot stays empty
  };
  Outcome outcome = kFails;
  bool header_read = false;  // the fields below hold the stream's frame header
  int width = 0, height = 0;
  int components = 0;
  int precision = 0;  // bits per sample
  bool progressive = false, arithmetic = false;
  const char *colour_space = "";
  // The size before the makers averaged it down (reduced_mark.h); 0 when
  // it is stored at its photograph's own size.
  int reduced_from_width = 0, reduced_from_height = 0;
  // Bytes from the start marker to the end of the end marker; 0 when the
  // stream has no end marker before the file ends or the decoder gave up.
  uint32_t length = 0;
  std::string problem;  // why it does not show as stored
};

// The stream at offset of a file of file_size bytes, decoded at the scale
// the saver decodes it for a texture side of at most max_side (0: full
// size). The saver holds what its extraction counts while it decodes
// (JpegDecodingBytes), then the picture and its texture image; a picture
// that needs more than memory_limit bytes is reported as failing without
// being decoded.
PictureInfo ReadPictureInfo(const content::ContentFile &f, uint32_t offset, uint32_t file_size,
                            int32_t max_side, uint64_t memory_limit = kSaverMemory);

}  // namespace info
