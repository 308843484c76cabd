// A helper the saver tests start as a program of its own:
//   saver_probe screensaveactive   exits with the screen-saver activation
//                                  (1 on, 0 off) as a new process reads it
//   saver_probe mark FILE ARGS...  appends ARGS as one line to FILE: a
//                                  stand-in for the program a web address
//                                  would open
//   saver_probe preview-host [MS]  shows a host window for a preview (class
//                                  PreviewTestHost) and runs until it is
//                                  ended; with MS, it ends its process MS
//                                  milliseconds after a preview appears in
//                                  it, closing nothing, as a crash ends it
//   saver_probe crash              dies of an exception nobody handles
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int RunPreviewHost(int end_after_ms) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  wc.lpszClassName = "PreviewTestHost";
  RegisterClassA(&wc);
  // Never activated: with no window manager on the test display, Wine
  // waits for one whenever a window that has been active goes.
  HWND host = CreateWindowExA(WS_EX_NOACTIVATE, wc.lpszClassName, "", WS_POPUP, 60, 60, 240, 180,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!host) return 2;
  ShowWindow(host, SW_SHOWNOACTIVATE);
  DWORD preview_seen = 0;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (end_after_ms > 0) {
      if (!preview_seen && GetWindow(host, GW_CHILD)) preview_seen = GetTickCount();
      if (preview_seen && GetTickCount() - preview_seen >= (DWORD)end_after_ms) ExitProcess(3);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc >= 2 && !strcmp(argv[1], "preview-host"))
    return RunPreviewHost(argc >= 3 ? atoi(argv[2]) : 0);
  if (argc == 2 && !strcmp(argv[1], "crash"))
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (argc == 2 && !strcmp(argv[1], "screensaveactive")) {
    BOOL active = FALSE;
    if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0)) return 2;
    return active ? 1 : 0;
  }
  if (argc >= 3 && !strcmp(argv[1], "mark")) {
    FILE *f = fopen(argv[2], "ab");
    if (!f) return 2;
    for (int i = 3; i < argc; i++) fprintf(f, "%s%s", i > 3 ? " " : "", argv[i]);
    fputc('\n', f);
    fclose(f);
    return 0;
  }
  return 2;
}
