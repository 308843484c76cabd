/*
 * Compares a saver's name with its title and turns a mismatch into the warning text.
 */
#include "settings_key.h"

#include "file_names.h"
#include "shared_names.h"

namespace content {

int UninstallRemovesSettings(const std::string &name, const std::string &title) {
  // Folding ASCII case keeps the length, so unequal sizes settle it: "Fish" matches "FISH" but not
  // "Fish 2".
  if (name.size() != title.size()) return 0;
  for (size_t i = 0; i < name.size(); i++)
    if (AsciiLower(name[i]) != AsciiLower(title[i])) return 0;
  return 1;
}

std::string SettingsKeyLeftByUninstall(const std::string &name, const std::string &title) {
  if (UninstallRemovesSettings(name, title)) return "";
  return "the title \"" + title + "\" differs from the saver's name \"" + name +
         "\": an uninstall will leave its settings key HKEY_CURRENT_USER\\" + kSettingsRoot +
         title + " behind (it removes the key named after \"" + name + "\")";
}

}  // namespace content
