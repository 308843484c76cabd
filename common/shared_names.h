// Names that the saver, the uninstaller and the installer share: the
// registry keys and folders where they meet, the song files' pattern and
// the size of the buffers that paths are built in. If one of them drifted
// between the programs, the uninstaller would delete the wrong key or the
// saver would not find what the installer put in place. Header only, so
// the uninstaller takes the names without linking any of the saver's code.
#pragma once

// Paths and key names are built in buffers of this size: at most 259
// characters and the terminating zero.
constexpr int kPathBuffer = 260;

// A saver's uninstall entry, under HKEY_LOCAL_MACHINE: this root followed
// by the saver's name.
constexpr char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A saver's settings key, under HKEY_CURRENT_USER: this root followed by
// its title (the saver's name, as the uninstaller knows it).
constexpr char kSettingsRoot[] = "Software\\Tarnwick LLC\\Made with Lumivale\\";

// A saver's data folder: the all-users application-data folder, this,
// and the saver's name.
constexpr char kDataSubfolder[] = "\\Tarnwick LLC\\Lumivale\\";

// The song files of a data folder, searched as folder + "\" + this.
constexpr char kSongPattern[] = "juk?????.*";

#ifdef _WIN32
#include <windows.h>

// The module that created a window: the saver's own, for its resources,
// its file name and the windows it creates.
inline HINSTANCE InstanceOf(HWND window) {
  return (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
}
#endif
