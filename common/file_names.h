// The rules a file's name is judged by, wherever the saver, the installer,
// the setup programs, the uninstaller or the authoring window judge one:
// one case fold, a plain file name, a song file's name and a song's kind.
// Header only, like the names beside it, so that a program takes the rules
// without linking any of the saver's code.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "shared_names.h"

// ASCII letters in the other case; every other byte stays as it is. Names
// are compared so where Windows ignores the case of letters: beyond ASCII
// the case a code page gives its letters differs, and only equal bytes are
// surely one name.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

inline std::string AsciiFolded(std::string text) {
  for (char &c : text) c = AsciiLower(c);
  return text;
}

// Whether a file's name (or path) has the extension (".scr"), the case of
// ASCII letters aside, after at least one character of its own.
inline bool HasExtension(const std::string &name, const char *extension) {
  const size_t n = strlen(extension);
  return name.size() > n && AsciiFolded(name.substr(name.size() - n)) == AsciiFolded(extension);
}

// The most bytes a plain file name holds, which a setup program's table,
// the installs and the makers keep to.
constexpr size_t kPlainNameMax = 200;

// 1 when name may be a file's name on Windows as it stands: 1 to
// kPlainNameMax bytes, none of them a control character or one of
// \ / : * ? " < > |, no "..", not ending in a dot or a space (Windows would
// drop them), and not a device's name (CON, NUL, COM1, ...) with or
// without an extension.
inline int IsPlainFileName(const std::string &name) {
  // Devices Windows opens whatever the folder, and with any extension.
  constexpr const char *kDeviceNames[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3",
                                          "com4", "com5", "com6", "com7", "com8", "com9", "lpt1",
                                          "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8",
                                          "lpt9", "conin$", "conout$"};
  if (name.empty() || name.size() > kPlainNameMax) return 0;
  for (unsigned char c : name)
    if (c < 32 || c == 127 || strchr("\\/:*?\"<>|", c)) return 0;
  if (name.find("..") != std::string::npos || name.back() == '.' || name.back() == ' ') return 0;
  const std::string base = AsciiFolded(name.substr(0, name.find('.')));
  for (const char *device : kDeviceNames)
    if (base == device) return 0;
  return 1;
}

// Whether name is a song file's name, matched against kSongPattern: its
// letters in either case, each '?' exactly one character and the '*' an
// extension of at least one. The makers' names follow it, and the saver's
// search of its data folder finds every name that does.
constexpr bool IsSongFileName(const char *name) {
  const char *p = kSongPattern;
  for (; *p && *p != '*'; p++, name++)
    if (*name == '\0' || (*p != '?' && AsciiLower(*name) != AsciiLower(*p))) return false;
  return *p == '*' ? *name != '\0' : *name == '\0';
}

// The kinds of file the saver plays as songs, by their extension.
constexpr const char *kSongExtensions[] = {".wav", ".mp3", ".mid", ".rmi", ".wma"};

inline bool HasSongExtension(const std::string &path) {
  for (const char *extension : kSongExtensions)
    if (HasExtension(path, extension)) return true;
  return false;
}

// The song kinds as an open dialog's filter, made when the program is
// built: its name with the patterns, then the patterns ("*.wav;*.mp3;..."),
// each ending in a NUL, the list in two.
struct SongFilter {
  char text[96] = {};
};
constexpr SongFilter SongFileFilter() {
  SongFilter f;
  size_t at = 0;
  const auto put = [&f, &at](const char *words) {
    while (*words) f.text[at++] = *words++;
  };
  const auto put_patterns = [&put] {
    for (size_t i = 0; i < sizeof kSongExtensions / sizeof kSongExtensions[0]; i++) {
      put(i == 0 ? "*" : ";*");
      put(kSongExtensions[i]);
    }
  };
  put("Songs (");
  put_patterns();
  put(")");
  at++;
  put_patterns();
  return f;
}
inline constexpr SongFilter kSongFilter = SongFileFilter();
