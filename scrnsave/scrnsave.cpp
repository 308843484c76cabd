#include "scrnsave_api.h"

LRESULT WINAPI DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmd_line, int) { return 0; }
