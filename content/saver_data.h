// The content file of a saver: its field layout and the readers of its
// fields. Nothing here calls Win32: each reader is handed a function that
// reads at an absolute offset, so the same code reads a file opened with
// _lopen in the saver and a block of memory in the native tests and fuzzers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "shared_names.h"

namespace content {

// Field offsets and sizes; every field lies at a fixed offset or directly
// behind the one before it.
constexpr uint32_t kBannerOffset = 3584;
constexpr uint32_t kBannerSize = 2048;
constexpr uint32_t kSettingsOffset = 5632;
constexpr uint32_t kSettingsSize = 9;
constexpr uint32_t kTitleLengthOffset = 5641;
constexpr uint32_t kReservedSize = 8;
constexpr uint32_t kPictureEntrySize = 8;
constexpr int kPictureSlots = 6;
constexpr int kDistanceCount = 4;

// The settings key path is kSettingsRoot followed by SaverTitle and stays
// within 255 characters, which bounds the title.
constexpr int kSettingsKeyPathMax = 255;
constexpr int kTitleMax = kSettingsKeyPathMax - (int)(sizeof kSettingsRoot - 1);

// Reads up to size bytes at offset; returns how many were read (0 at or past
// the end, or on an error).
using ReadAtFn = uint32_t (*)(void *file, uint32_t offset, void *buffer, uint32_t size);

struct ContentFile {
  void *file;
  ReadAtFn read_at;
};

// A content file held in memory (the authoring window's laid-out saver, the
// tests' and fuzzers' inputs): reads give what lies at the offset, short at
// the end. bytes must outlive the ContentFile.
ContentFile MemoryContentFile(const std::string *bytes);

// The nine one-byte scene settings, in file order.
struct SceneSettings {
  int8_t PictureCount;
  int8_t ExtraCopies;
  int8_t DistanceIndex;
  int8_t MainOrbits;
  int8_t OrbitStep;
  int8_t SpinStepX;
  int8_t SpinStepY;
  int8_t SpinStepZ;
  int8_t SlowTimer;
};
static_assert(sizeof(SceneSettings) == kSettingsSize, "nine bytes in file order");

// What the scene window reads. A file cut short inside a field reads as if
// the missing bytes were zeros: a shortened title, no more pictures.
struct SceneContent {
  SceneSettings settings;
  std::string title;
  uint32_t reserved_position;  // P: the start of the reserved block
  uint32_t picture_table;      // the first picture entry, behind that block
  // JpegOffset of each slot, 0 for none. Only min(PictureCount, 6) entries
  // are read; a count above 6 never reads or fills a seventh slot.
  std::array<uint32_t, kPictureSlots> jpeg_offsets;
};

// The banner: the text up to the first NUL, or all 2048 bytes when the field
// holds none. Empty when the first byte is 0 or the file ends before it.
std::string ReadBannerText(const ContentFile &f);

// Settings, title, the description's length (stepped over) and the picture
// table. Returns 1, or 0 when not even the settings could be read.
int ReadSceneContent(const ContentFile &f, SceneContent *out);

// Title and description for the configuration dialog. Returns 1 when the
// title's length field could be read.
int ReadDialogTexts(const ContentFile &f, std::string *title, std::string *description);

// Where the fields behind the title's length lie for a title of n and a
// description of m bytes: each follows the one before it. The reader, the
// writer and the look inside a saver all place them by this.
constexpr uint32_t kLengthFieldSize = 2;
struct TextLayout {
  uint32_t title;               // the title's n bytes
  uint32_t description_length;  // the description's length field
  uint32_t description;         // its m bytes
  uint32_t reserved;            // the reserved block (P)
  uint32_t picture_table;       // the first picture entry
};
constexpr TextLayout LayoutForTexts(uint32_t n, uint32_t m) {
  return {kTitleLengthOffset + kLengthFieldSize, kTitleLengthOffset + kLengthFieldSize + n,
          kTitleLengthOffset + 2 * kLengthFieldSize + n,
          kTitleLengthOffset + 2 * kLengthFieldSize + n + m,
          kTitleLengthOffset + 2 * kLengthFieldSize + n + m + kReservedSize};
}

// Position of the picture table for a title of n and a description of m bytes.
constexpr uint32_t PictureTableOffset(uint32_t n, uint32_t m) {
  return LayoutForTexts(n, m).picture_table;
}

// Position of picture slot i's entry (its JpegOffset) in a table at table.
constexpr uint32_t PictureEntryOffset(uint32_t table, int i) {
  return table + kPictureEntrySize * (uint32_t)i;
}

// Whether a picture entry's offset can name a stream: the saver seeks with
// a signed 32-bit offset, so a stream begins below 2^31 or not at all.
constexpr bool IsSeekableOffset(uint32_t offset) { return offset < 0x80000000u; }

// Number of picture slots a PictureCount fills: 0 for none or below, at
// most the six slots there are.
constexpr int PictureSlotsUsed(int8_t count) {
  return count <= 0 ? 0 : (count > kPictureSlots ? kPictureSlots : count);
}

// A DistanceIndex outside 0..3 keeps to the nearest end of the table, so a
// file a little off still shows its object at a sensible distance.
constexpr int ClampDistanceIndex(int8_t index) {
  return index < 0 ? 0 : (index >= kDistanceCount ? kDistanceCount - 1 : index);
}

}  // namespace content
