// Writes a saver's content file: the banner, the nine scene settings, the
// title, the description and the pictures as JPEG streams behind the
// picture table. Used by the makesaver command and by every test that needs
// a content file.
#pragma once

#include <string>
#include <vector>

#include "saver_data.h"

namespace writer {

struct SaverContent {
  std::string banner;
  std::string title;
  std::string description;
  content::SceneSettings settings{};
  // One table entry each, in slot order; an empty string leaves its slot
  // without a picture (JpegOffset 0).
  std::vector<std::string> pictures;
};

// The file's bytes, laid out as given, without any check: tests use it to
// write files outside the data model too. Fields longer than their length
// fields can hold are cut.
std::string LayOutSaverData(const SaverContent &c);

// What the data model forbids in c, as a message for the user; empty when
// the content may be written.
std::string CheckSaverContent(const SaverContent &c);

// 1 when bytes begin with a JPEG stream whose header the decoder reads.
int IsDecodableJpeg(const std::string &bytes);

// Whole-file helpers. ReadFileBytes returns 0 when the file cannot be read.
int ReadFileBytes(const std::string &path, std::string *bytes);
int WriteFileBytes(const std::string &path, const std::string &bytes);

}  // namespace writer
