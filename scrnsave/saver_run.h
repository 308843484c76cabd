// The library's runs, chosen by the entry point from the command line.
#pragma once

#include <windows.h>

// The saver window of the saver's instance, full screen (parent none) or as
// a preview child of parent, with its message loop; returns when the window
// is gone.
int RunSaverWindow(HINSTANCE instance, HWND parent);

// The system's change-password dialog for the screen saver, where one exists.
int RunChangePassword(HWND parent);
