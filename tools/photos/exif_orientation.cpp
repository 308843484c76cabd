#include "exif_orientation.h"

#include <cstdint>
#include <cstring>

namespace maker {
namespace {

constexpr unsigned char kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShort = 3, kLong = 4;
constexpr size_t kEntrySize = 12;

// The TIFF structure behind the EXIF header, in its byte order.
struct Tiff {
  const unsigned char *at;
  size_t size;
  bool big_endian;

  // Callers check offset + width <= size first.
  uint32_t Get(size_t offset, int width) const {
    uint32_t v = 0;
    for (int i = 0; i < width; i++) {
      const unsigned char b = at[offset + (big_endian ? i : width - 1 - i)];
      v = (v << 8) | b;
    }
    return v;
  }
};

// Where the tag's value lies, relative to data, and its width in bytes.
struct Field {
  size_t offset = 0;
  int width = 0;
  int value = 1;
};

// The TIFF structure of an EXIF payload; false when it has none.
bool OpenTiff(const unsigned char *data, size_t size, Tiff *t) {
  if (!data || size < sizeof kExifHeader + 8 || memcmp(data, kExifHeader, sizeof kExifHeader))
    return false;
  *t = Tiff{data + sizeof kExifHeader, size - sizeof kExifHeader, false};
  if (t->at[0] == 'M' && t->at[1] == 'M') t->big_endian = true;
  else if (t->at[0] != 'I' || t->at[1] != 'I') return false;
  return t->Get(2, 2) == 42;
}

// The offset of the entry of tag in the directory at ifd; 0 when the
// directory has none within the block.
size_t FindEntry(const Tiff &t, uint32_t ifd, uint16_t tag) {
  if (ifd < 8 || ifd > t.size || t.size - ifd < 2) return 0;
  const uint32_t count = t.Get(ifd, 2);
  for (uint32_t i = 0; i < count; i++) {
    const size_t entry = ifd + 2 + (size_t)i * kEntrySize;
    if (entry > t.size || t.size - entry < kEntrySize) break;
    if (t.Get(entry, 2) == tag) return entry;
  }
  return 0;
}

Field FindOrientation(const unsigned char *data, size_t size) {
  Field none;
  Tiff t{nullptr, 0, false};
  if (!OpenTiff(data, size, &t)) return none;
  const size_t entry = FindEntry(t, t.Get(4, 4), kOrientationTag);
  if (!entry) return none;
  const uint32_t type = t.Get(entry + 2, 2), n = t.Get(entry + 4, 4);
  if (n != 1 || (type != kShort && type != kLong)) return none;
  Field f;
  f.width = type == kShort ? 2 : 4;
  const uint32_t v = t.Get(entry + 8, f.width);
  if (v < 1 || v > 8) return none;
  f.offset = sizeof kExifHeader + entry + 8;
  f.value = (int)v;
  return f;
}

// The directory a pointer tag of the directory at ifd names; 0 for none.
uint32_t SubDirectory(const Tiff &t, uint32_t ifd, uint16_t tag) {
  const size_t entry = FindEntry(t, ifd, tag);
  return entry && t.Get(entry + 2, 2) == kLong && t.Get(entry + 4, 4) == 1 ? t.Get(entry + 8, 4) : 0;
}

constexpr uint16_t kExifDirectoryTag = 0x8769, kInteropDirectoryTag = 0xA005;
constexpr uint16_t kColourSpaceTag = 0xA001, kInteropIndexTag = 0x0001;
constexpr uint32_t kUncalibrated = 0xFFFF;
constexpr uint16_t kAscii = 2;

}  // namespace

int ExifMarksAdobeRgb(const unsigned char *data, size_t size) {
  Tiff t{nullptr, 0, false};
  if (!OpenTiff(data, size, &t)) return 0;
  const uint32_t exif = SubDirectory(t, t.Get(4, 4), kExifDirectoryTag);
  const size_t space = exif ? FindEntry(t, exif, kColourSpaceTag) : 0;
  if (!space || t.Get(space + 2, 2) != kShort || t.Get(space + 8, 2) != kUncalibrated) return 0;
  const uint32_t interop = SubDirectory(t, exif, kInteropDirectoryTag);
  const size_t index = interop ? FindEntry(t, interop, kInteropIndexTag) : 0;
  // "R03" and its terminator fit the entry's own value field.
  return index && t.Get(index + 2, 2) == kAscii && t.Get(index + 4, 4) == 4 &&
         !memcmp(t.at + index + 8, "R03", 4);
}

int ReadExifOrientation(const unsigned char *data, size_t size) {
  return FindOrientation(data, size).value;
}

int MarkExifUpright(unsigned char *data, size_t size) {
  const Field f = FindOrientation(data, size);
  if (f.width == 0) return 0;
  const bool big_endian = data[sizeof kExifHeader] == 'M';
  for (int i = 0; i < f.width; i++) data[f.offset + i] = 0;
  data[f.offset + (big_endian ? f.width - 1 : 0)] = 1;
  return 1;
}

}  // namespace maker
