// makesaver's command line: one table of options drives the parsing, the
// defaults and the help text.
#pragma once

#include <string>
#include <vector>

#include "make_saver.h"

namespace maker {

// The values a numeric setting's option takes.
struct SettingRange {
  int lo, hi;
};
constexpr SettingRange kCopiesRange{0, 2};
constexpr SettingRange kDistanceRange{0, content::kDistanceCount - 1};
constexpr SettingRange kStepRange{-128, 127};  // degrees per tick: any signed byte

// One option. An option either stores its value in the request (set) or is
// an action that runs instead of making a saver (run, given the value or
// nullptr, returning the exit code).
struct MakerOption {
  const char *name;
  const char *value_name;  // what --help shows as its value; nullptr for a flag
  const char *fallback;    // the value set before the command line is read, or nullptr
  const char *help;        // lines after the first begin with '\n'
  bool (*set)(MakerRequest &request, const char *value);  // false: a malformed value
  int (*run)(const char *value);
};

struct ParsedCommandLine {
  const MakerOption *action = nullptr;  // an action option met on the line
  const char *action_value = nullptr;
  std::string error;                    // empty when the line was read
};

// Reads argv[1..argc-1] into request, which starts as DefaultRequest().
// Stops at the first action option.
ParsedCommandLine ParseMakerOptions(int argc, char **argv, MakerRequest *request);

// A request holding the table's defaults and nothing else: what an empty
// command line asks for.
MakerRequest DefaultRequest();

// The usage text with every option of the table.
std::string MakerHelp();

// A help text put together when the program is built, from words and
// numbers, so that it says the numbers of the rules it describes.
struct HelpText {
  char text[160];
};
constexpr void Append(HelpText &h, size_t &at, const char *words) {
  while (*words && at + 1 < sizeof h.text) h.text[at++] = *words++;
}
constexpr void Append(HelpText &h, size_t &at, int number) {
  char digits[12] = {};
  int n = 0;
  do digits[n++] = (char)('0' + number % 10);
  while ((number /= 10) > 0);
  while (n > 0 && at + 1 < sizeof h.text) h.text[at++] = digits[--n];
}
template <typename... Parts>
constexpr HelpText BuiltHelp(const Parts &...parts) {
  HelpText h = {};
  size_t at = 0;
  (Append(h, at, parts), ...);
  return h;
}

}  // namespace maker
