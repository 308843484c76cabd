// What a setup program installs, read from its own payload and checked
// before anything is shown or written.
#pragma once

#include <string>

#include "saver_install.h"

namespace setup {

// How a setup program ends.
enum SetupExit : int {
  kInstalled = 0,
  kCancelled = 1,     // the window was closed before installing
  kBadCommandLine = 2,
  kDamaged = 3,       // the payload is cut short, altered or missing
  kInstallFailed = 4  // nothing installed: the words say what failed
};

struct SetupJob {
  install::InstallRequest request;  // the payload's files, from this program's own file
  std::string content;              // the saver's content file, for its texts and pictures
  uint64_t bytes = 0;               // the files' sizes added up
  // This program's own file, held open from the check of its payload to
  // the end of the install and shared for reading only: no one can write
  // it meanwhile, so what is installed is what was checked, read once.
  HANDLE file = INVALID_HANDLE_VALUE;

  SetupJob() = default;
  ~SetupJob() {
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  SetupJob(const SetupJob &) = delete;
  SetupJob &operator=(const SetupJob &) = delete;
};

// Reads and checks the payload of the program file at path into *job.
// Returns empty, or why it is damaged.
std::string ReadSetupJob(const std::string &path, SetupJob *job);

}  // namespace setup
