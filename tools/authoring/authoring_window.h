// The authoring window: the pictures, songs, texts and settings of a saver
// to make, a live preview of it, and the make, install and try buttons.
// Everything it makes goes through the maker's own operations, the same
// that makesaver runs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace authoring {

// Registers the window class (once) and creates the window, shown.
// tools_folder holds ORVELL.scr and installsaver.exe; quit_on_close ends
// the thread's message loop when the window goes. Returns the window, or
// nullptr.
HWND CreateAuthoringWindow(HINSTANCE instance, const std::string &tools_folder,
                           bool quit_on_close);

// Adds files as if dropped on the window: songs by their extension to the
// song list, the others to the pictures.
void AddAuthoringFiles(HWND window, const std::vector<std::string> &paths);

// Passes msg to the window's keyboard handling (Tab, accelerators);
// returns true when it was handled there.
bool AuthoringDialogMessage(HWND window, MSG *msg);

}  // namespace authoring
