// makesaver's command line: one table of options drives the parsing, the
// defaults and the help text.
#pragma once

#include <string>
#include <vector>

#include "saver_writer.h"

namespace maker {

// The values a numeric setting's option takes.
struct SettingRange {
  int lo, hi;
};
constexpr SettingRange kCopiesRange{0, 2};
constexpr SettingRange kDistanceRange{0, content::kDistanceCount - 1};
constexpr SettingRange kStepRange{-128, 127};  // degrees per tick: any signed byte

// What the command line asks for.
struct MakerRequest {
  writer::SaverContent content;
  std::string out, folder, setup, name, program, title;
  bool have_title = false, shuffle = false, keep_metadata = false;
  std::vector<std::string> picture_paths, songs;
  // Streams already stored by a saver, by picture: a non-empty entry is
  // kept as it is instead of storing the photograph at its path again.
  std::vector<std::string> stored_pictures;
};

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

// Reads argv[1..argc-1] into request, after the table's defaults. Stops at
// the first action option.
ParsedCommandLine ParseMakerOptions(int argc, char **argv, MakerRequest *request);

// The usage text with every option of the table.
std::string MakerHelp();

}  // namespace maker
