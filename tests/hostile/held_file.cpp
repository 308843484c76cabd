/*
 * Runs the holder program as a child steered by two named events: the constructor waits until it
 * reports the file open, the destructor signals release and waits for its exit.
 */
#include "held_file.h"

#include <vector>

#include "win_fixture.h"

namespace hostile {

HeldFile::HeldFile(const std::string &path, const std::string &mode) {
  const std::string ready = fixture::UniqueName("HeldFileReady");
  const std::string release = fixture::UniqueName("HeldFileRelease");
  // Both events must exist before the child starts, which only opens them by name.
  ready_ = CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
  release_ = CreateEventA(nullptr, TRUE, FALSE, release.c_str());
  std::string line = "\"" + fixture::ProgramFolder() + "\\hostile_file_holder.exe\" " + ready +
                     " " + release + " " + mode + " \"" + path + "\"";
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return;
  CloseHandle(process.hThread);
  process_ = process.hProcess;
  HANDLE either[2] = {ready_, process_};
  // With ready_ first, WAIT_OBJECT_0 means the file is open; a child that exits early ends the
  // wait with 1.
  held_ = WaitForMultipleObjects(2, either, FALSE, 30000) == WAIT_OBJECT_0;
}

HeldFile::~HeldFile() {
  if (process_) {
    SetEvent(release_);
    // Signalling alone could return while the file is still open; the child's exit proves it
    // closed.
    if (WaitForSingleObject(process_, 30000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
    CloseHandle(process_);
  }
  CloseHandle(ready_);
  CloseHandle(release_);
}

}  // namespace hostile
