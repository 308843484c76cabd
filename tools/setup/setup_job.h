// What a setup program installs, read from its own payload and checked
// before anything is shown or written; and the window's install, a job
// on a thread of its own (job_thread.h): the window hands an InstallJob
// over whole, touches only its cancel flag while it runs, and takes it
// back finished in FinishJobThread.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "job_thread.h"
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

// Posted to the job's window: the bytes written (wParam KiB done, lParam
// KiB of all), and the job's end, after which FinishJobThread does not wait.
constexpr UINT kInstallProgress = WM_APP + 1;
constexpr UINT kInstallEnded = WM_APP + 2;

struct InstallJob {
  // Handed over: the window told, and what to install (its files read
  // through the SetupJob's open handle, which outlives the job).
  HWND window = nullptr;
  install::InstallRequest request;
  std::atomic<bool> cancel{false};
  // Handed back: whether it installed (1), where, or why not.
  int installed = 0;
  install::InstallPlaces places;
  std::string error;
};

// The one install of a window and its thread; cancelled, it takes back
// what it wrote.
using InstallRunner = JobThread<InstallJob>;

// Starts job on a thread of its own; returns 1, or 0 (the job dropped)
// when no thread could be started.
int StartInstall(InstallRunner *runner, std::unique_ptr<InstallJob> job);

}  // namespace setup
