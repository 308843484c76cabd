// Which titles an uninstall takes the settings of: the key the saver keeps
// its settings under must be the one the uninstaller removes by the saver's
// name, and where it is not, the words say which key stays.
#include "settings_key.h"

#include <gtest/gtest.h>

#include <string>

#include "shared_names.h"

namespace {

TEST(SettingsKey, AnUninstallRemovesTheSettingsOnlyOfATitleThatNamesTheSameKey) {
  const struct {
    const char *name, *title;
    bool removed;
  } cases[] = {
      {"Ocean Reef", "Ocean Reef", true},
      {"Ocean Reef", "OCEAN reef", true},  // registry names ignore the case of letters
      {"Ocean Reef", "Ocean Reef ", false},
      {"Ocean Reef", "Coral", false},
      {"Ocean Reef", "Ocean", false},
      {"Caf\xE9", "Caf\xE9", true},
      {"Caf\xE9", "CAF\xC9", false},  // beyond ASCII only equal bytes are surely one key
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.title);
    EXPECT_EQ(content::UninstallRemovesSettings(c.name, c.title), c.removed ? 1 : 0);
    EXPECT_EQ(content::SettingsKeyLeftByUninstall(c.name, c.title).empty(), c.removed);
  }
}

TEST(SettingsKey, TheWordsNameTheKeyThatStays) {
  const std::string words = content::SettingsKeyLeftByUninstall("Ocean Reef", "Coral");
  EXPECT_NE(words.find(std::string("HKEY_CURRENT_USER\\") + kSettingsRoot + "Coral behind"),
            std::string::npos)
      << words;
  EXPECT_NE(words.find("\"Ocean Reef\""), std::string::npos) << words;
}

}  // namespace
