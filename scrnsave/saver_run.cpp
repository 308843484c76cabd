#include "saver_run.h"

#include "scrnsave_api.h"

LRESULT WINAPI DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int RunSaverWindow(HWND) { return 0; }

int RunChangePassword(HWND) { return 0; }
