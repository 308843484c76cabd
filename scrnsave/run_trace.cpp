#include "run_trace.h"

#include <cstdarg>
#include <cstdio>

namespace {

struct RunTrace {
  char Path[MAX_PATH];  // the file named by the environment, or empty
  DWORD StartTick;
};
RunTrace Trace;

}  // namespace

void OpenRunTrace() {
  Trace = RunTrace{};
  const DWORD n = GetEnvironmentVariableA(kRunTraceVariable, Trace.Path, sizeof Trace.Path);
  if (n == 0 || n >= sizeof Trace.Path) Trace.Path[0] = '\0';
  Trace.StartTick = GetTickCount();
}

void TraceRun(const char *format, ...) {
  if (!Trace.Path[0]) return;
  char line[512];
  int used = snprintf(line, sizeof line, "pid %lu: %lu ms: ", (unsigned long)GetCurrentProcessId(),
                      (unsigned long)(GetTickCount() - Trace.StartTick));
  if (used < 0 || used >= (int)sizeof line - 2) return;
  // Room for the text and its terminator, less one byte kept for the newline.
  const int room = (int)sizeof line - 1 - used;
  va_list args;
  va_start(args, format);
  int more = vsnprintf(line + used, room, format, args);
  va_end(args);
  if (more < 0) return;
  used += more < room ? more : room - 1;
  line[used++] = '\n';
  // Savers of several cases may append to one file: each line is one write
  // at the file's end.
  HANDLE file = CreateFileA(Trace.Path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, (DWORD)used, &written, nullptr);
  CloseHandle(file);
}

void DescribeWindow(HWND window, char *text, int size) {
  if (!window) {
    snprintf(text, size, "no window");
    return;
  }
  char cls[64] = "", title[64] = "";
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, title, sizeof title);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  snprintf(text, size, "window %p class \"%s\" title \"%s\" pid %lu", (void *)window, cls, title,
           (unsigned long)pid);
}
