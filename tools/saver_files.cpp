// The look inside a saver on the files a user names: a content file, or
// every content file of a saver folder. Only C stdio and the standard
// library's folder listing, so it builds for Windows as well.
#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <vector>

#include "saver_info.h"

namespace info {
namespace {

uint32_t ReadAtFile(void *file, uint32_t offset, void *buffer, uint32_t size) {
  FILE *stream = (FILE *)file;
  if (offset > (uint32_t)LONG_MAX || fseek(stream, (long)offset, SEEK_SET) != 0) return 0;
  return (uint32_t)fread(buffer, 1, size, stream);
}

int ShowFile(const std::string &path, FILE *out) {
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) {
    fprintf(stderr, "makesaver: cannot read %s\n", path.c_str());
    return kCannotRead;
  }
  const long size = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
  int result = kCannotRead;
  if (size < 0 || (unsigned long)size > 0xFFFFFFFFul)
    fprintf(stderr, "makesaver: cannot read %s: a content file is smaller than 4 GiB\n",
            path.c_str());
  else
    result = PrintSaverInfo({file, ReadAtFile}, (uint32_t)size, path, out);
  fclose(file);
  return result;
}

bool IsContentFileName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return (char)tolower(c); });
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".dat") == 0;
}

}  // namespace
}  // namespace info

int ShowSaverInfo(const char *path, FILE *out) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_directory(path, error)) return info::ShowFile(path, out);
  std::vector<std::string> names;
  for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (info::IsContentFileName(name)) names.push_back(name);
  }
  if (names.empty()) {
    fprintf(stderr, "makesaver: %s holds no content file (*.dat)\n", path);
    return info::kCannotRead;
  }
  std::sort(names.begin(), names.end());
  int result = info::kShowsAsExpected;
  for (size_t i = 0; i < names.size(); i++) {
    if (i) fputc('\n', out);
    result = std::max(result, info::ShowFile(std::string(path) + "/" + names[i], out));
  }
  return result;
}
