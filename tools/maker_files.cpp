#include "maker_files.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#include <direct.h>
#else
#include <unistd.h>
#endif

namespace maker {
namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == '/';
#endif
}

int MakeOneFolder(const std::string &path) {
#ifdef _WIN32
  return _mkdir(path.c_str());
#else
  return mkdir(path.c_str(), 0777);
#endif
}

int IsFolder(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int MakeFolders(const std::string &path, std::vector<std::string> *made) {
  // Every leading part is tried, and only the whole path must be a folder
  // at the end: a part that is a drive, a share or a folder already there
  // fails to be made, which is fine.
  const auto make = [made](const std::string &part) {
    if (MakeOneFolder(part) == 0 && made) made->push_back(part);
  };
  for (size_t i = 1; i < path.size(); i++)
    if (IsSeparator(path[i]) && !IsSeparator(path[i - 1]) && path[i - 1] != ':')
      make(path.substr(0, i));
  make(path);
  return IsFolder(path);
}

int RemoveEmptyFolder(const std::string &path) {
#ifdef _WIN32
  return _rmdir(path.c_str()) == 0;
#else
  return rmdir(path.c_str()) == 0;
#endif
}

std::string ProgramFolder(const char *argv0) {
  std::string self;
#ifdef _WIN32
  char buffer[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  if (n > 0 && n < sizeof buffer) self.assign(buffer, n);
#else
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (n > 0 && (size_t)n < sizeof buffer) self.assign(buffer, (size_t)n);
#endif
  if (self.empty()) self = argv0;
  size_t slash = self.size();
  while (slash > 0 && !IsSeparator(self[slash - 1])) slash--;
  return slash == 0 ? std::string(".") : self.substr(0, slash - 1);
}

}  // namespace maker
