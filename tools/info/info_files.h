// The look inside a saver on the files a user names: a content file, or
// every content file (*.dat) of a saver folder.
#pragma once

#include <cstdio>

// The report on the content file at path, or on every content file of the
// saver folder at path, written to out; the reason a file cannot be read
// goes to the standard error stream. Returns one of saver_info.h's exit
// codes.
int ShowSaverInfo(const char *path, FILE *out);
