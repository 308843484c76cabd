// What makesaver needs of the file system that differs between Windows and
// the other systems it builds for. Paths are the system's own narrow paths:
// on Windows in the ANSI code page, as the command line delivers them.
#pragma once

#include <string>
#include <vector>

namespace maker {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// Makes the folder path and every missing folder above it. Returns 1 when
// path is a folder afterwards. Each folder it made is added to *made, the
// outermost first, when made is given.
int MakeFolders(const std::string &path, std::vector<std::string> *made = nullptr);

// Removes the folder path when it is empty. Returns 1 when it was removed.
int RemoveEmptyFolder(const std::string &path);

// The folder of the running makesaver program, without a trailing separator.
std::string ProgramFolder(const char *argv0);

}  // namespace maker
