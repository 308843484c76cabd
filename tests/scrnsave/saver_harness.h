// Helpers for the tests that run savers as real processes under Wine: a
// saver laid out in a scratch folder, its process, its windows, real input
// through the system's input queue, the screen's pixels and per-program
// Windows versions.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "saver_writer.h"
#include "win_fixture.h"

namespace harness {

using fixture::kSaverClass;
using fixture::kSceneClass;
// How long a saver may take to show its windows, and to end once it is told.
constexpr DWORD kStartTimeout = 15000;
constexpr DWORD kEndTimeout = 5000;

// A saver laid out as the authoring tool leaves it: "<unique> Reef.scr", a
// copy of program, beside "<unique> Reef.dat" made from content, in a
// scratch folder of its own.
class SaverCopy {
 public:
  explicit SaverCopy(const writer::SaverContent &content,
                     const std::string &program = fixture::Deliverable("ORVELL.scr"));
  bool ok() const { return ok_; }
  const std::string &folder() const { return folder_.path(); }
  const std::string &path() const { return path_; }        // the .scr
  const std::string &file_name() const { return file_name_; }  // "<unique> Reef.scr"
  std::string data_path() const;                            // the .dat

 private:
  fixture::ScratchFolder folder_;
  std::string file_name_, path_;
  bool ok_ = false;
};

// A content file with a banner and one picture.
writer::SaverContent SampleContent(const std::string &banner);

// A process of program started with arguments in its own folder; ended at
// the latest when the object goes.
class SaverProcess {
 public:
  SaverProcess(const std::string &program, const std::string &arguments);
  ~SaverProcess();
  SaverProcess(const SaverProcess &) = delete;
  SaverProcess &operator=(const SaverProcess &) = delete;
  bool started() const { return info_.hProcess != nullptr; }
  DWORD pid() const { return info_.dwProcessId; }
  bool Running() const;
  // Waits for the process to end, pumping this thread's messages meanwhile.
  bool WaitForExit(DWORD timeout_ms);
  DWORD ExitCode() const;
  // Ends the process from outside, as the task manager ends it, and waits
  // until it is gone.
  void End();

 private:
  PROCESS_INFORMATION info_{};
};

// Pumps this thread's messages until pred holds or timeout_ms passes;
// returns whether it held.
bool WaitUntil(const std::function<bool()> &pred, DWORD timeout_ms);
// Pumps this thread's messages for ms milliseconds.
void Pump(DWORD ms);

// A top-level window of process pid with class name cls, or none.
HWND FindTopWindow(DWORD pid, const char *cls);
// A direct child of parent with class name cls, or none.
HWND FindChild(HWND parent, const char *cls);
std::string WindowText(HWND window);
std::string ClassOf(HWND window);
// The window's rectangle in its parent's client coordinates (screen
// coordinates for a top-level window).
RECT RectInParent(HWND window);
// "(left, top)-(right, bottom)", for a failure's message.
std::string Describe(const RECT &r);
// Whether inner lies wholly within outer.
bool Inside(const RECT &inner, const RECT &outer);

// The saver window of a full-screen run of pid, once it has its scene
// window and the foreground (the run is then under way); none when the
// process ends first. When it ends or timeout_ms passes first, the run's
// trace goes to standard error.
HWND WaitForFullScreenSaver(DWORD pid, DWORD timeout_ms);

// What the full-screen savers that process pid ran said of their runs:
// every saver a test program starts, itself or through other programs,
// writes its trace into one file of that program's (ORVELL_SAVER_TRACE).
// Lines "pid N: T ms: ...", ending with the reason a run ended, for a
// failure's message.
std::string SaverTrace(DWORD pid);

// Real input through the system's input queue.
void PressKey(WORD vk);
void ClickLeftButton();
// Moves the pointer to (x, y) on the screen; returns where it ended up.
POINT MovePointerTo(int x, int y);

// The screen's pixels in a rectangle (screen coordinates), row by row from
// the top, as 0x00RRGGBB.
struct Capture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[(size_t)y * width + x]; }
};
Capture CaptureScreen(int x, int y, int width, int height);

// Height of one banner line in the screen's default font, measured as the
// saver measures it.
int BannerLineHeight(const std::string &text);

// The screen-saver activation as a new process sees it (the system's
// settings are read once per process, so this process cannot watch them
// change). Returns 1 or 0, or -1 when the probe did not run.
int ScreenSaverActiveSeenByNewProcess();

// Path of a test helper built beside the test programs.
std::string TestHelper(const std::string &name);

// Wine reports the given Windows version ("win98", "nt40", "win2k",
// "winxp") to programs of that file name only, for the life of the object.
class ProgramVersion {
 public:
  ProgramVersion(const std::string &file_name, const std::string &version);
  ~ProgramVersion();
  ProgramVersion(const ProgramVersion &) = delete;
  ProgramVersion &operator=(const ProgramVersion &) = delete;

 private:
  std::string key_;
};

// The stand-in password provider installed in the system folder, answering
// as mode says ("accept" or "prompt N", see password_provider.cpp) and
// noting its calls in log (none: no notes), for the life of the object.
class StandInProvider {
 public:
  StandInProvider(const std::string &mode, const std::string &log = std::string());
  ~StandInProvider();
  StandInProvider(const StandInProvider &) = delete;
  StandInProvider &operator=(const StandInProvider &) = delete;
  bool ok() const { return ok_; }
  static std::string InstalledPath();

 private:
  bool ok_ = false;
};

// A registry value of HKEY_CURRENT_USER set for the life of the object (or
// deleted with value none), and put back as it was afterwards.
class ScopedValue {
 public:
  ScopedValue(const std::string &key, const std::string &name);
  ~ScopedValue();
  ScopedValue(const ScopedValue &) = delete;
  ScopedValue &operator=(const ScopedValue &) = delete;
  void Set(DWORD type, const void *data, DWORD size);
  void SetText(const std::string &text) { Set(REG_SZ, text.c_str(), (DWORD)text.size() + 1); }
  void SetNumber(DWORD value) { Set(REG_DWORD, &value, sizeof value); }
  void Delete();

 private:
  std::string key_, name_;
  bool key_existed_ = false, had_value_ = false;
  DWORD type_ = 0;
  std::vector<BYTE> data_;
};

}  // namespace harness
