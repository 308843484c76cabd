// What makesaver needs of the file system that differs between Windows and
// the other systems it builds for. Paths are the system's own narrow paths:
// on Windows in the ANSI code page, as the command line delivers them.
#pragma once

#include <string>

namespace maker {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr char kPathSeparators[] = "\\/";
#else
constexpr char kPathSeparator = '/';
constexpr char kPathSeparators[] = "/";
#endif

// Makes the folder path and every missing folder above it. Returns 1 when
// path is a folder afterwards.
int MakeFolders(const std::string &path);

// The folder of the running makesaver program, without a trailing separator.
std::string ProgramFolder(const char *argv0);

}  // namespace maker
