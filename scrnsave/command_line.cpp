/*
 * Cuts the program's name off the command line, then reads the rest into a mode and an optional
 * window handle: "/p:1234" gives Preview with window 1234.
 */
#include "command_line.h"

#include "file_names.h"

namespace {

struct Letter {
  char letter;
  SaverMode mode;
};

constexpr Letter kLetters[] = {
    {'c', SaverMode::ConfigureOwned}, {'s', SaverMode::FullScreen}, {'p', SaverMode::Preview},
    {'l', SaverMode::Preview},        {'a', SaverMode::ChangePassword},
};

bool IsSkipped(char ch) { return ch == ' ' || ch == '\t' || ch == '-' || ch == '/'; }

}  // namespace

const char *SaverArguments(const char *command_line) {
  const char *p = command_line ? command_line : "";
  if (*p == '"') {
    p++;
    while (*p && *p != '"') p++;
    // A quote that is never closed leaves p at the terminator, so the arguments are empty.
    if (*p) p++;
  } else {
    while (*p && *p != ' ' && *p != '\t') p++;
  }
  return p;
}

SaverCommand ParseSaverCommandLine(const char *args) {
  SaverCommand cmd = {SaverMode::Configure, false, 0};
  const char *p = args ? args : "";
  while (IsSkipped(*p)) p++;
  if (!*p) return cmd;
  const char letter = AsciiLower(*p);
  cmd.mode = SaverMode::Unknown;
  for (const Letter &l : kLetters)
    if (l.letter == letter) cmd.mode = l.mode;
  p++;
  while (*p == ' ' || *p == '\t' || *p == ':') p++;
  // Wider than a handle so that the digit passing 32 bits still fits: 4294967296 ends the loop and
  // is refused, however many digits follow.
  uint64_t value = 0;
  const char *digits = p;
  while (*p >= '0' && *p <= '9' && value <= 0xFFFFFFFFu) value = value * 10 + (uint64_t)(*p++ - '0');
  if (p != digits && value <= 0xFFFFFFFFu) {
    cmd.has_window = true;
    cmd.window = (uint32_t)value;
  }
  return cmd;
}
