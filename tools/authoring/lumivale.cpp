// Lumivale: the authoring tool's window, for people who make savers of
// their own photographs without a command line. It lies beside
// makesaver.exe, ORVELL.scr and installsaver.exe, which it uses.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "authoring_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  std::string folder(self, n > 0 && n < sizeof self ? n : 0);
  folder = folder.substr(0, folder.find_last_of('\\') == std::string::npos
                                ? 0
                                : folder.find_last_of('\\'));
  if (folder.empty()) folder = ".";
  HWND window = authoring::CreateAuthoringWindow(instance, folder, true);
  if (!window) return 1;
  // Files named on the command line (photographs dragged onto the program,
  // "Open with") are taken as if dropped on the window.
  std::vector<std::string> files(__argv + 1, __argv + __argc);
  authoring::AddAuthoringFiles(window, files);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (authoring::AuthoringDialogMessage(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
