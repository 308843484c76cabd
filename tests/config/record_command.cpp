// Stands in for another program in the tests (the control panel, a web-page
// handler): appends its own command line to "<its name>.txt" beside itself
// and ends.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char log[MAX_PATH + 8];
  DWORD n = GetModuleFileNameA(nullptr, log, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 1;
  char *dot = strrchr(log, '.');
  if (!dot || strchr(dot, '\\')) return 1;
  strcpy(dot, ".txt");
  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  const char *line = GetCommandLineA();
  DWORD written;
  WriteFile(file, line, (DWORD)strlen(line), &written, nullptr);
  WriteFile(file, "\r\n", 2, &written, nullptr);
  CloseHandle(file);
  return 0;
}
