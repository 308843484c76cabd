// A full-screen run's own account of how it ended: the input or message
// that closed it, with what it saw (positions, the window that took the
// activation). Written only where the environment names a file in
// ORVELL_SAVER_TRACE, a line per event, each starting "pid N:"; nothing
// else changes.
#pragma once

#include <windows.h>

constexpr char kRunTraceVariable[] = "ORVELL_SAVER_TRACE";

// Reads the variable; every later TraceRun writes where it names, or nowhere.
void OpenRunTrace();

// Appends one line, printf-style, after this process's id and the
// milliseconds since OpenRunTrace.
void TraceRun(const char *format, ...) __attribute__((format(printf, 1, 2)));

// "class \"C\" title \"T\" pid N" of a window, or "no window", into text.
void DescribeWindow(HWND window, char *text, int size);
