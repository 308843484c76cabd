// A saver's settings key and its uninstall. The saver keeps its settings
// (the "Sound" value) under kSettingsRoot followed by its title; its
// uninstaller removes the key of kSettingsRoot followed by the saver's name,
// the name of its program and content file. Only when the two name one key
// does an uninstall take the settings with it. Every program that makes or
// inspects savers asks here.
#pragma once

#include <string>

namespace content {

// 1 when an uninstall of the saver called name removes the settings of a
// saver with this title: registry key names compare without regard to case
// (of ASCII letters; other bytes must be equal).
int UninstallRemovesSettings(const std::string &name, const std::string &title);

// What to tell a user who gives a saver called name this title: empty when
// an uninstall removes its settings, otherwise the sentence that names the
// settings key an uninstall leaves behind.
std::string SettingsKeyLeftByUninstall(const std::string &name, const std::string &title);

}  // namespace content
