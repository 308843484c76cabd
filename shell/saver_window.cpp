#include <windows.h>

#include "scrnsave_api.h"

extern "C" __declspec(dllexport) LRESULT WINAPI ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp,
                                                                LPARAM lp) {
  return DefScreenSaverProc(hwnd, msg, wp, lp);
}
