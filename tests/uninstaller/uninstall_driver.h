// Drives the real uninstaller under Wine: installs a saver the way its
// installer would, starts uninstaller.exe as a process of its own and
// answers its message boxes as a person would.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win_fixture.h"

namespace uninstall {

// Where the uninstaller writes its batch: the root of the drive it runs on.
constexpr char kBatchFile[] = "C:\\DelUS.bat";
constexpr char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kSettingsRoot[] = "Software\\Tarnwick LLC\\Made with Lumivale\\";

// One saver installed in a scratch folder on the C: drive: the saver file in
// a system folder, its content and a song in a data folder, a read-me and
// the uninstaller with its INSTALL.LOG (CR LF lines, the saver file first) in
// the InstallFolder, the uninstall key with its seven values and the settings
// key with "Sound", "Duration" and "Resize".
class Installation {
 public:
  explicit Installation(const std::string &folder_name = "Saver Files",
                        const std::string &program_name = "uninstaller.exe");
  ~Installation();
  Installation(const Installation &) = delete;
  Installation &operator=(const Installation &) = delete;

  std::string saver;                // SaverName, unique to this object
  std::string folder;               // the InstallFolder, no final backslash
  std::string program;              // the uninstaller's copy in it
  std::string log;                  // its INSTALL.LOG
  std::vector<std::string> files;   // what the log lists, in its order
  std::string scratch() const { return scratch_.path(); }

  // Replaces the log's text; files is not changed.
  void WriteLog(const std::string &text) const;
  // Gives the keys another saver name (the one a log's first entry yields).
  void RenameSaver(const std::string &name);

  std::string uninstall_key() const { return kUninstallRoot + saver; }
  std::string settings_key() const { return kSettingsRoot + saver; }
  bool HasUninstallKey() const;
  bool HasSettingsKey() const;
  // Every installed file, the log and both keys with all their values.
  bool Intact() const;

 private:
  void WriteKeys() const;
  void DeleteKeys() const;
  fixture::ScratchFolder scratch_;
};

struct Box {
  std::string title;
  std::string text;
  std::string buttons;  // the buttons it has, e.g. "OK" or "Yes No"
  bool owned = false;   // it has an owner window
  bool operator==(const Box &o) const {
    return title == o.title && text == o.text && buttons == o.buttons && owned == o.owned;
  }
};
std::ostream &operator<<(std::ostream &out, const Box &box);

struct Outcome {
  int exit_code = -1;  // -1: it did not end in time and was terminated
  std::vector<Box> boxes;
};

// Starts program with the arguments, its current folder `current` (on the
// C: drive, where it writes its batch), and answers each message box it
// shows: Yes or No (confirm) where the box asks, OK elsewhere.
Outcome RunUninstaller(const std::string &program, const std::string &arguments, int confirm = IDYES,
                   const std::string &current = std::string());

// The boxes the uninstaller shows, as a person reads them.
Box ConfirmBox(const std::string &saver);
Box RemovedBox();
Box NotRemovedBox();
Box LeftoverBox(const std::string &folder);

// Under Wine without a window manager, hiding a managed window waits two
// seconds for a window manager's answer; uninstaller.exe's windows are made
// unmanaged so that its message boxes close at once. Wine's own setting,
// for processes of that file name only; nothing the uninstaller sees.
void UseUnmanagedWindows();

// Polls until done() or timeout_ms; returns done()'s last answer.
bool WaitUntil(const std::function<bool()> &done, DWORD timeout_ms = 60000);

// True once the batch has done its work: the program is gone, and so is the
// batch file, and, unless keep_folder, the program's folder.
bool SelfRemoved(const Installation &installation, bool keep_folder = false);

}  // namespace uninstall
