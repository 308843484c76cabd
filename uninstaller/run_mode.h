// The uninstaller's mode from its command line, free of Win32.
#pragma once

// 1 when the arguments select SilentMode: the first '/' (or, when there is
// none, the first '-') is followed by S or s. Only that first switch counts.
int IsSilentMode(const char *arguments);
