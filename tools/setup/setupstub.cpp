// setupstub: the program every saver's setup program begins with. Its
// payload (the saver program, content file, songs and uninstaller, behind
// the end of its image) is checked before anything is shown: a setup
// program cut short, altered or without its payload says so, installs
// nothing and ends with kDamaged. Then it shows the setup window, or with
// /S installs without one.
//
// The whole program runs elevated (its manifest asks for it) rather than
// only an install step started elevated from an unelevated window: the
// payload is read and checked once, by the process that installs it, so no
// other process can swap the file between the check and the install, and
// there is one process whose exit code tells an administrator's script
// what happened. What that costs: "Make it my screen saver" writes the
// choice of the account that elevated, which is the user's own unless an
// administrator typed in other credentials; and "Try it now" runs the
// saver elevated, which shows only the saver's own pictures.
#include <windows.h>

#include <string>
#include <vector>

#include "saver_install.h"
#include "setup_job.h"
#include "setup_payload.h"
#include "setup_window.h"

namespace {

constexpr char kUsage[] =
    "usage: \"NAME Setup.exe\" [/S]\r\n"
    "Installs the saver NAME for every user of this computer.\r\n"
    "  (none)  shows the setup window\r\n"
    "  /S      installs without any window and leaves each user's choice of screen saver\r\n"
    "  /?      this text\r\n"
    "Exit codes: 0 installed, 1 cancelled, 2 bad switch, 3 damaged setup file,\r\n"
    "4 not installed (the reason goes to the standard error).\r\n";

// The words after the program's name, split at blanks.
std::vector<std::string> Switches() {
  const char *p = GetCommandLineA();
  if (*p == '"') {
    for (p++; *p && *p != '"'; p++) {}
    if (*p) p++;
  } else {
    while (*p && *p != ' ' && *p != '\t') p++;
  }
  std::vector<std::string> words;
  while (*p) {
    while (*p == ' ' || *p == '\t') p++;
    const char *start = p;
    while (*p && *p != ' ' && *p != '\t') p++;
    if (p > start) words.emplace_back(start, p);
  }
  return words;
}

bool Is(const std::string &word, char letter) {
  return word.size() == 2 && (word[0] == '/' || word[0] == '-') &&
         (word[1] | 0x20) == (letter | 0x20);
}

// A windowed program's words reach a console only where it has one: the
// handles it was given, or its parent's console.
void Print(DWORD which, const std::string &text) {
  HANDLE out = GetStdHandle(which);
  if (!out || out == INVALID_HANDLE_VALUE) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    out = GetStdHandle(which);
    if (!out || out == INVALID_HANDLE_VALUE)
      out = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return;
  }
  DWORD wrote;
  WriteFile(out, text.data(), (DWORD)text.size(), &wrote, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  bool silent = false;
  for (const std::string &word : Switches()) {
    if (Is(word, 'S')) {
      silent = true;
    } else if (Is(word, '?')) {
      Print(STD_OUTPUT_HANDLE, kUsage);
      return setup::kInstalled;
    } else {
      Print(STD_ERROR_HANDLE, "unknown switch " + word + "\r\n" + kUsage);
      return setup::kBadCommandLine;
    }
  }
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
  setup::SetupJob job;
  const std::string why =
      n > 0 && n < sizeof self ? setup::ReadSetupJob(std::string(self, n), &job) : "it has no name";
  if (!why.empty()) {
    Print(STD_ERROR_HANDLE, std::string(setup::kDamagedMessage) + " (" + why + ")\r\n");
    if (!silent) MessageBoxA(nullptr, setup::kDamagedMessage, "Setup", MB_OK | MB_ICONERROR);
    return setup::kDamaged;
  }
  if (!silent) return setup::RunSetupWindow(instance, job);
  install::InstallPlaces places;
  std::string error;
  if (!install::InstallSaver(job.request, &places, &error)) {
    Print(STD_ERROR_HANDLE, job.request.name + " was not installed: " + error + "\r\n");
    return setup::kInstallFailed;
  }
  Print(STD_OUTPUT_HANDLE, "saver=" + places.saver + "\r\ndata=" + places.data + "\r\ninstall=" +
                               places.install + "\r\nuninstall=" + places.uninstall + "\r\n");
  return setup::kInstalled;
}
