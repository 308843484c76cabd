// The look inside a saver on the files a user names: a content file, or
// every content file of a saver folder. C stdio and the C run-time's file
// status, so it builds for Windows as well. Names stay the bytes the user
// gave and the system lists, in the ANSI code page on Windows.
#include "info_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <filesystem>
#endif

#include "file_names.h"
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

bool IsContentFileName(const std::string &name) { return HasExtension(name, ".dat"); }

#ifdef _WIN32
constexpr char kSeparators[] = "\\/";
#else
constexpr char kSeparators[] = "/";
#endif

// The folder without separators at its end (Windows' run-time finds no
// status for "DIR\"), its root excepted.
std::string Trimmed(std::string folder) {
  while (folder.size() > 1 && strchr(kSeparators, folder.back()) &&
         !(folder.size() == 3 && folder[1] == ':'))
    folder.pop_back();
  return folder;
}

bool IsFolder(const std::string &path) {
  struct stat status;
  return stat(Trimmed(path).c_str(), &status) == 0 && (status.st_mode & S_IFMT) == S_IFDIR;
}

std::string Joined(const std::string &folder, const std::string &name) {
  const std::string trimmed = Trimmed(folder);
  if (trimmed.empty() || strchr(kSeparators, trimmed.back())) return trimmed + name;
  return trimmed + kSeparators[0] + name;
}

// The content files of a folder, by name. Windows' own C run-time lists
// them in the ANSI code page the program's arguments come in; the standard
// library's listing would hand them over in another encoding there.
std::vector<std::string> ContentFileNames(const std::string &folder) {
  std::vector<std::string> names;
#ifdef _WIN32
  _finddata_t found;
  const intptr_t search = _findfirst(Joined(folder, "*.dat").c_str(), &found);
  if (search == -1) return names;
  do {
    if (!(found.attrib & _A_SUBDIR) && IsContentFileName(found.name)) names.push_back(found.name);
  } while (_findnext(search, &found) == 0);
  _findclose(search);
#else
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!it->is_directory(error) && IsContentFileName(name)) names.push_back(name);
  }
#endif
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace
}  // namespace info

int ShowSaverInfo(const char *path, FILE *out) {
  if (!info::IsFolder(path)) return info::ShowFile(path, out);
  const std::vector<std::string> names = info::ContentFileNames(path);
  if (names.empty()) {
    fprintf(stderr, "makesaver: %s holds no content file (*.dat)\n", path);
    return info::kCannotRead;
  }
  int result = info::kShowsAsExpected;
  for (size_t i = 0; i < names.size(); i++) {
    if (i) fputc('\n', out);
    result = std::max(result, info::ShowFile(info::Joined(path, names[i]), out));
  }
  return result;
}
