// The nine scene settings of a content file in words: what the saver makes
// of each value, and a warning where that is not what the value asks for.
#pragma once

#include <array>
#include <string>

#include "saver_data.h"

namespace info {

struct SettingLine {
  const char *name;
  int value;
  std::string meaning;
  std::string warning;  // empty when the saver shows what the value asks for
};

// The shape a PictureCount gives and which pictures its faces show, from
// the scene's own face tables; *warning (when given) says what of the
// count does not show, else it is left as it is.
std::string ShapeMeaning(int8_t count, std::string *warning = nullptr);

// In file order, PictureCount first.
std::array<SettingLine, content::kSettingsSize> DescribeSceneSettings(
    const content::SceneSettings &s);

}  // namespace info
