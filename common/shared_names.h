// Names that the saver, the uninstaller and the installer share: the
// registry keys and folders where they meet, the uninstaller's and its
// install log's files, the uninstall entry's display name, the command line
// that runs a saver, the song files' pattern and the size of the buffers
// that paths are built in. If one of them drifted between the programs, the
// uninstaller would delete the wrong key or the saver would not find what
// the installer put in place. Header only, so the uninstaller takes the
// names without linking any of the saver's code.
#pragma once

#include <cstddef>
#include <string>

// Paths and key names are built in buffers of this size: at most 259
// characters and the terminating zero.
constexpr int kPathBuffer = 260;

// A saver's uninstall entry, under HKEY_LOCAL_MACHINE: this root followed
// by the saver's name.
constexpr char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The publisher the uninstall entry names, whose name the keys and folders
// below begin with.
#define ORVELL_PUBLISHER "Tarnwick LLC"
constexpr char kPublisher[] = ORVELL_PUBLISHER;

// A saver's settings key, under HKEY_CURRENT_USER: this root followed by
// its title (the saver's name, as the uninstaller knows it).
constexpr char kSettingsRoot[] = "Software\\" ORVELL_PUBLISHER "\\Made with Lumivale\\";

// A saver's data folder: the all-users application-data folder, this,
// and the saver's name.
constexpr char kDataSubfolder[] = "\\" ORVELL_PUBLISHER "\\Lumivale\\";

// An installed saver's own folder, where its uninstaller and INSTALL.LOG
// lie: the program-files folder, this, and the saver's name.
constexpr char kInstallSubfolder[] = "\\Lumivale Savers\\";

// The uninstaller's file in that folder, and its install log: the folder
// followed by kInstallLogInFolder.
constexpr char kUninstallerName[] = "uninstaller.exe";
constexpr char kInstallLogInFolder[] = "\\INSTALL.LOG";

// What the list of installed programs calls a saver's uninstall entry.
inline std::string UninstallDisplayName(const std::string &name) { return name + " Screen Saver"; }

// The command line that runs a saver program full screen.
inline std::string FullScreenCommandLine(const std::string &program) {
  return "\"" + program + "\" /s";
}

// A song file's name: this lead, a mark of the order the songs play in (the
// first file's mark asks), four digits from 0001 and the song's own
// extension: juk_0001.mp3 shuffled anew on every pass, juk00001.mp3 in
// sorted order. The data folder's songs are searched as folder + "\" +
// kSongPattern.
#define ORVELL_SONG_LEAD "juk"
constexpr char kSongLead[] = ORVELL_SONG_LEAD;
constexpr char kShuffledSongMark = '_', kSortedSongMark = '0';
constexpr char kSongPattern[] = ORVELL_SONG_LEAD "?????.*";

// Whether a song file's name asks for shuffled play.
constexpr bool IsShuffledSongName(const char *name) {
  for (size_t i = 0; i < sizeof kSongLead - 1; i++)
    if (name[i] == '\0') return false;
  return name[sizeof kSongLead - 1] == kShuffledSongMark;
}

#ifdef _WIN32
#include <windows.h>

// The module that created a window: the saver's own, for its resources,
// its file name and the windows it creates.
inline HINSTANCE InstanceOf(HWND window) {
  return (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
}
#endif
