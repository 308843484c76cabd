// Opening a web page in the user's browser, for the saver window's exit
// web address and the configuration dialogs' buttons.
#pragma once

#include <windows.h>

// Opens address through the shell ("open", shown maximized) on behalf of
// shell_owner, which may be none. When the shell cannot, a message box
// owned by box_owner (none allowed) says "Could not connect to this site.",
// titled with the address. Returns 1 when the shell opened it.
int OpenWebPage(const char *address, HWND shell_owner, HWND box_owner);
