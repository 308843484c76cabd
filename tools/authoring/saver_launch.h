// What the authoring window starts for a saver it made: the install
// through installsaver.exe, and the saver itself full screen.
#pragma once

#include <windows.h>

#include <string>

namespace authoring {

// Installs the saver called name in folder with tools_folder's
// installsaver.exe and waits for it, answering the thread's messages
// meanwhile (the program asks to run elevated, so the shell starts it and
// may ask the user first; owner takes no input until it ends). Returns the
// status to show: how to remove the saver, or why it was not installed.
std::string InstallSaver(HWND owner, const std::string &tools_folder, const std::string &folder,
                         const std::string &name);

// Runs the saver called name in folder full screen, without waiting;
// returns empty, or the status to show when it cannot run.
std::string TrySaverFullScreen(const std::string &folder, const std::string &name);

}  // namespace authoring
