#include <windows.h>

#include "scrnsave_api.h"

extern "C" __declspec(dllexport) BOOL WINAPI ScreenSaverConfigureDialog(HWND dlg, UINT msg,
                                                                        WPARAM wp, LPARAM lp) {
  return FALSE;
}

BOOL WINAPI RegisterDialogClasses(HANDLE instance) { return TRUE; }
