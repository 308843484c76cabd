// The rules a file's name is judged by, wherever the saver, the installer,
// the setup programs, the makers or the authoring window judge one: one
// case fold, a plain file name, a song file's name and a song's kind. The
// constant rules are here; the rest is a small library of its own
// (file_names), which links none of the saver's code.
#pragma once

#include <cstddef>
#include <string>

#include "shared_names.h"

// ASCII letters in the other case; every other byte stays as it is. Names
// are compared so where Windows ignores the case of letters: beyond ASCII
// the case a code page gives its letters differs, and only equal bytes are
// surely one name.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c; }

// text with its ASCII letters in lower case.
std::string AsciiFolded(std::string text);

// Whether a file's name (or path) has the extension (".scr"), the case of
// ASCII letters aside, after at least one character of its own.
bool HasExtension(const std::string &name, const char *extension);

// The most bytes a plain file name holds, which a setup program's table,
// the installs and the makers keep to.
constexpr size_t kPlainNameMax = 200;

// 1 when name may be a file's name on Windows as it stands: 1 to
// kPlainNameMax bytes, none of them a control character or one of
// \ / : * ? " < > |, no "..", not ending in a dot or a space (Windows would
// drop them), and not a device's name (CON, NUL, COM1, ...) with or
// without an extension.
int IsPlainFileName(const std::string &name);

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

bool HasSongExtension(const std::string &path);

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
