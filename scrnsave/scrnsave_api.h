// The interface between a screen saver and our screen-saver library: the
// library owns the entry point and the saver window; the saver supplies the
// window procedure, the configuration dialog and RegisterDialogClasses.
#pragma once

#include <windows.h>

// Supplied by the saver.
extern "C" LRESULT WINAPI ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
extern "C" BOOL WINAPI ScreenSaverConfigureDialog(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL WINAPI RegisterDialogClasses(HANDLE instance);

// Supplied by the library.
LRESULT WINAPI DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The configuration dialog's template.
constexpr int kConfigureDialogId = 2003;
