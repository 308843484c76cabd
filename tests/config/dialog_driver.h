// Drives the configuration dialog of a real saver process from a test: lays
// out a saver in a folder of its own, starts it, finds its dialogs and reads
// and presses their controls, and looks at the registry afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win_fixture.h"

namespace driver {

constexpr DWORD kWaitMs = 20000;  // for a window or a process under a loaded machine

// A saver for one test: a copy of the saver program named "<unique> Reef.scr"
// in a scratch folder, with a stand-in control.exe beside it that records
// how it was started (WinExec looks in the program's folder first). With no
// common-data folder and no install location for this name, the folder is
// the saver's DataFolder. Removes its settings keys when it goes.
class TestSaver {
 public:
  explicit TestSaver(const std::string &program = fixture::Deliverable("ORVELL.scr"));
  ~TestSaver();
  TestSaver(const TestSaver &) = delete;
  TestSaver &operator=(const TestSaver &) = delete;

  const std::string &name() const { return name_; }  // SaverName
  std::string program() const { return folder_ / (name_ + ".scr"); }
  std::string file(const std::string &leaf) const { return folder_ / leaf; }

  // Writes "<name>.dat" with this title and description; the title's
  // settings key is removed with the saver.
  void WriteContent(const std::string &title, const std::string &description);
  void AddSong();  // a "juk?????.*" file in the data folder

  // The command lines the stand-in control.exe was started with.
  std::vector<std::string> ControlPanelRuns() const;

 private:
  fixture::ScratchFolder folder_;
  std::string name_;
  std::vector<std::string> titles_;
};

// The settings key of a title, and its "Sound" value.
std::string SettingsKey(const std::string &title);
bool KeyExists(HKEY root, const std::string &path);
bool ReadSound(const std::string &title, DWORD *value);  // false: no key or no value
void WriteSound(const std::string &title, DWORD value);

// A window of the test process that the dialog can be owned by (/c:<hwnd>).
class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HWND handle() const { return hwnd_; }
  std::string Argument() const;  // "/c:<decimal handle>"

 private:
  HWND hwnd_ = nullptr;
};

// A running saver process. Every wait pumps the test thread's messages, so
// that a dialog owned by a test window never blocks on it.
class SaverProcess {
 public:
  SaverProcess(const std::string &program, const std::string &arguments);
  ~SaverProcess();  // ends the process when it still runs
  SaverProcess(const SaverProcess &) = delete;
  SaverProcess &operator=(const SaverProcess &) = delete;

  bool started() const { return process_ != nullptr; }
  // The first visible dialog-class window of the process whose title is
  // title (any title when empty); nullptr when none came in time.
  HWND WaitForDialog(const std::string &title = std::string(), DWORD timeout_ms = kWaitMs);
  // Waits until window is gone.
  bool WaitUntilClosed(HWND window, DWORD timeout_ms = kWaitMs);
  // Waits for the end of the process; its exit code, or -1 when it did not end.
  int WaitForExit(DWORD timeout_ms = kWaitMs);
  // Every visible dialog-class window of the process.
  std::vector<HWND> Dialogs() const;

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Lets the test thread handle its messages for a while.
void PumpFor(DWORD ms);

std::string WindowText(HWND window);  // through WM_GETTEXT, across processes
std::string ItemText(HWND dlg, int id);
bool IsChecked(HWND dlg, int id);
bool IsShown(HWND dlg, int id);
// Presses a button the way a click does: the dialog gets its WM_COMMAND.
// Posted, since a button may open a modal dialog.
void Press(HWND dlg, int id);
HWND Owner(HWND window);

// 1 when a child control of window shows exactly text (a message box's
// message, a template's static text).
bool ShowsText(HWND window, const std::string &text);

// Reads a file, waiting until it holds want (or the time is over).
std::string WaitForFileHolding(const std::string &path, const std::string &want,
                               DWORD timeout_ms = kWaitMs);

}  // namespace driver
