// Any bytes as the payload of an APP1 segment, through the EXIF orientation
// reader, the rewrite makesaver makes of a turned picture's tag and the
// reader of the Adobe RGB mark, which follows two directory pointers. The
// bytes are copied into a block of exactly their size, so the sanitizers
// catch any read or write past the segment.
#include <cstdint>
#include <cstring>
#include <vector>

#include "exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<unsigned char> segment(data, data + size);
  const int adobe = maker::ExifMarksAdobeRgb(segment.data(), segment.size());
  if (adobe != 0 && adobe != 1) __builtin_trap();
  const int orientation = maker::ReadExifOrientation(segment.data(), segment.size());
  if (orientation < 1 || orientation > 8) __builtin_trap();
  const int rewritten = maker::MarkExifUpright(segment.data(), segment.size());
  if (orientation != 1 && !rewritten) __builtin_trap();
  if (maker::ReadExifOrientation(segment.data(), segment.size()) != 1) __builtin_trap();
  // Only the tag's value may change.
  size_t changed = 0;
  for (size_t i = 0; i < size; i++) changed += segment[i] != data[i];
  if (changed > 4) __builtin_trap();
  return 0;
}
