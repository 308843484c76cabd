// The one install of a saver, which installsaver.exe and every saver's
// setup program both run:
//   <Name>.scr                 in the system folder (or the install folder)
//   <Name>.dat and the songs   in <common application data>\Tarnwick LLC\Lumivale\<Name>,
//                              the first folder the saver looks for its content in
//   uninstaller.exe, INSTALL.LOG in <Program Files>\Lumivale Savers\<Name>
// plus the uninstall entry (the seven values the uninstaller removes, and
// what Apps & features shows: the size, the version, no Modify, no Repair)
// and, when asked, the current user's screen-saver choice.
//
// An install is all or nothing: every file it replaces or leaves behind of
// an earlier install of the same name is moved aside first, and a failure
// part-way takes back everything this run wrote and moves the earlier
// install back, registry values included.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace install {

// Where a file goes.
enum class Place { kSaverProgram, kDataFolder, kInstallFolder };

// One file to install: size bytes of source_path from offset on, named
// name at its place. With source_file, the bytes are read through that
// open handle of source_path: a setup program reads its payload through
// the handle it checked the payload through, which lets no one write the
// file meanwhile.
struct InstallFile {
  Place place;
  std::string name;
  std::string source_path;
  HANDLE source_file = nullptr;
  uint64_t offset = 0;
  uint64_t size = 0;
};

struct InstallRequest {
  std::string name;  // the saver's name: one plain file name
  std::vector<InstallFile> files;  // one kSaverProgram, uninstaller.exe in kInstallFolder
  bool select = true;              // make it the current user's screen saver
  bool scr_in_install_folder = false;
  std::string install_folder;      // empty: <Program Files>\Lumivale Savers\<Name>
};

// Where an install puts a saver, before it runs.
struct InstallPlaces {
  std::string saver;    // the .scr's path
  std::string data;     // the data folder
  std::string install;  // the install folder
  std::string uninstall;  // the uninstall entry's command
};

// The places for request; empty saver when a system folder cannot be had
// (*error says which).
InstallPlaces PlacesFor(const InstallRequest &request, std::string *error);

// What an install tells as it copies, and what stops it: written after
// each piece of a file (bytes so far, of all it writes), and cancel read
// before each piece.
struct InstallProgress {
  std::function<void(uint64_t done, uint64_t total)> written;
  const std::atomic<bool> *cancel = nullptr;
};

// The words a cancelled install ends with.
constexpr char kInstallCancelled[] = "it was cancelled";

// Installs request. Returns 1, or 0 with *error saying what failed (and
// nothing of this run left, an earlier install as it was); cancelled, 0
// with kInstallCancelled.
int InstallSaver(const InstallRequest &request, InstallPlaces *places, std::string *error,
                 const InstallProgress &progress = {});

// The system's words for an error code (GetLastError's, a registry call's).
std::string SystemMessage(DWORD code);

// The current user's screen saver becomes saver_path.
int SelectScreenSaver(const std::string &saver_path);

}  // namespace install
