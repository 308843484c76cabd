// The catalogue of broken content that the saver must survive: content
// files cut short, settings and texts outside the data model, picture-table
// offsets that name no stream, and picture streams broken or in forms a
// camera or a damaged disk gives. The scene-window tests (tests/hostile)
// run every case and check which pictures load; the full-screen tests
// (tests/broken_savers) run the cases marked representative as real saver
// processes. With the byte helpers both use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "saver_writer.h"

namespace broken {

// Little-endian 32-bit numbers in a file's bytes.
uint32_t GetU32(const std::string &bytes, size_t at);
void PutU32(std::string *bytes, size_t at, uint32_t value);

// Where the laid-out file of c holds its picture table.
uint32_t TableOf(const writer::SaverContent &c);

// The offset of the frame header (its FF byte), or npos.
size_t FrameHeader(const std::string &jpeg);
// The first byte of the first scan's entropy-coded data.
size_t ScanData(const std::string &jpeg);
// The stream with its frame header claiming other dimensions.
std::string Claiming(std::string jpeg, uint16_t width, uint16_t height);
// The stream with its bytes from begin to end turned to noise.
std::string Scrambled(std::string jpeg, size_t begin, size_t end);

// A content file cut to its first `length` bytes.
struct Cut {
  std::string what;
  uint32_t length;
  bool representative;
};
// The cuts of c's laid-out file at each field boundary and inside each
// field and each of the first two streams (c has two pictures or more).
std::vector<Cut> CutsOf(const writer::SaverContent &c);

// A picture stream and whether the JPEG library still makes a picture of
// it (the rest of a stream cut short is filled in).
struct Stream {
  std::string what;
  std::string bytes;
  bool loads;
  bool representative;
};
// test_images: the JPEG library's test images folder; their cases are left
// out when the images are not at hand.
std::vector<Stream> BrokenStreams(const std::string &test_images);

// Scene settings outside the data model, with `entries` table entries of
// one picture each; `loads` is the mask of slots that load.
struct Settings {
  std::string what;
  int8_t picture_count, distance_index;
  int entries;
  int loads;
  bool representative;
};
std::vector<Settings> SettingsOutsideTheDataModel();

// Texts as long as their 16-bit lengths allow.
struct Texts {
  std::string what;
  std::string title, description;
  bool representative;
};
std::vector<Texts> LongTexts();

// Offsets that name no stream, for the second of three table entries of
// the laid-out file whole (its picture table at table).
struct Offset {
  std::string what;
  uint32_t offset;
  bool representative;
};
std::vector<Offset> OffsetsNamingNoStream(const std::string &whole, uint32_t table,
                                          uint32_t first_stream_size);

}  // namespace broken
