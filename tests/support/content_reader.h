// Reads a content file's bytes back through the product's readers: from
// memory in the native tree, from a real file opened with _lopen under Wine.
#pragma once

#include <string>

#include "saver_data.h"

namespace fixture {

struct ReadBack {
  int scene_ok = 0;
  content::SceneContent scene{};
  std::string banner;
  int dialog_ok = 0;
  std::string title, description;
};

ReadBack ReadContentBytes(const std::string &bytes);

using content::MemoryContentFile;

}  // namespace fixture
