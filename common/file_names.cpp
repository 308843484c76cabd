/*
 * Judges names by their bytes alone, without looking at the disk. Extensions and device names are
 * compared after AsciiFolded, so only ASCII case is ignored.
 */
#include "file_names.h"

#include <cstring>

namespace {

// Devices Windows opens whatever the folder, and with any extension.
constexpr const char *kDeviceNames[] = {"con",  "prn",  "aux",  "nul",  "com1", "com2", "com3",
                                        "com4", "com5", "com6", "com7", "com8", "com9", "lpt1",
                                        "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8",
                                        "lpt9", "conin$", "conout$"};

}  // namespace

std::string AsciiFolded(std::string text) {
  for (char &c : text) c = AsciiLower(c);
  return text;
}

bool HasExtension(const std::string &name, const char *extension) {
  const size_t n = strlen(extension);
  // The strict comparison refuses a bare ".scr" and keeps the subtraction from wrapping on shorter
  // names.
  return name.size() > n && AsciiFolded(name.substr(name.size() - n)) == AsciiFolded(extension);
}

int IsPlainFileName(const std::string &name) {
  if (name.empty() || name.size() > kPlainNameMax) return 0;
  // Unsigned, so bytes above 127 are not negative and taken for control characters.
  for (unsigned char c : name)
    if (c < 32 || c == 127 || strchr("\\/:*?\"<>|", c)) return 0;
  if (name.find("..") != std::string::npos || name.back() == '.' || name.back() == ' ') return 0;
  // Cut at the first dot: "NUL.tar.gz" gives "nul". Without a dot, the whole name is compared.
  const std::string base = AsciiFolded(name.substr(0, name.find('.')));
  for (const char *device : kDeviceNames)
    if (base == device) return 0;
  return 1;
}

bool HasSongExtension(const std::string &path) {
  for (const char *extension : kSongExtensions)
    if (HasExtension(path, extension)) return true;
  return false;
}
