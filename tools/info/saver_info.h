// A look inside any saver: everything its content file gives the saver (the
// texts, the scene settings in words, each picture's size, kind and stream
// length) and a warning for everything the saver will not show as the maker
// expects. It reads files it did not make, broken ones too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "picture_info.h"
#include "saver_data.h"

namespace info {

// Exit codes of the look inside.
constexpr int kShowsAsExpected = 0;
constexpr int kSomethingWillNotShow = 1;
constexpr int kCannotRead = 2;

// What a finding is: a line of the report as it stands, something that will
// not show as the maker expects (counted, and printed as "  warning: "), or
// a remark on what the saver does that is no fault of what it shows
// ("  note: ").
enum class FindingKind { kLine, kWarning, kNote };

// The slot of a finding about no one picture.
constexpr int kNoSlot = -1;

// One finding. A warning or note about a picture names its slot (0-based)
// and its words follow "picture N " when printed; a line about a slot is
// printed as its words stand.
struct Finding {
  FindingKind kind;
  int slot;
  std::string words;
};

// Everything a look inside found, in the order it is printed, the last line
// the verdict.
struct SaverReport {
  std::vector<Finding> findings;
  int warnings = 0;
};

// The findings on an open content file of size bytes, headed by name (the
// file's path: the saver's name is its file name without the extension).
SaverReport ReadSaverReport(const content::ContentFile &f, uint32_t size, const std::string &name,
                            uint64_t memory_limit = kSaverMemory);

// kShowsAsExpected, or kSomethingWillNotShow when the report warns.
int ReportExitCode(const SaverReport &report);

// The report as makesaver --info prints it.
void PrintSaverReport(const SaverReport &report, FILE *out);

// ReadSaverReport printed; returns its exit code.
int PrintSaverInfo(const content::ContentFile &f, uint32_t size, const std::string &name, FILE *out,
                   uint64_t memory_limit = kSaverMemory);

// The largest texture side a saver with these settings gives a picture
// full screen at 1920 × 1080: what its faces can cover there, within the
// driver's limit.
int32_t FullScreenSideLimit(const content::SceneSettings &settings);

// The side of the square texture a picture of width × height gets in that
// saver full screen at 1920 × 1080.
int32_t FullScreenTextureSide(const content::SceneSettings &settings, int32_t width,
                              int32_t height);

}  // namespace info
