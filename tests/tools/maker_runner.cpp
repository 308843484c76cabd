/*
 * Runs makesaver and returns its exit code with everything it printed, and makes scratch folders
 * for the tests. On Windows the arguments are quoted into one command line and run through the
 * Windows fixture with a limit of 60 seconds; elsewhere they go as an argument array to
 * posix_spawn, with both output streams sent into one pipe.
 */
#include "maker_runner.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>

#include "win_fixture.h"
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char **environ;
#endif

namespace maker_test {

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

#ifdef _WIN32

namespace {

// One argument as the C run-time splits a command line: in quotes, with
// the backslashes before a quote (or the closing one) doubled.
std::string Quote(const std::string &arg) {
  std::string q = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      backslashes++;
      continue;
    }
    // Backslashes are special only before a quote: there they are doubled and one more escapes the
    // quote, so one backslash and a quote become three and a quote. Before other characters they
    // are written as counted.
    q.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    q += c;
  }
  q.append(2 * backslashes, '\\');
  return q + "\"";
}

}  // namespace

Result RunMaker(const std::vector<std::string> &args) {
  Result r;
  std::string line = Quote(fixture::Deliverable("makesaver.exe"));
  for (const std::string &a : args) line += " " + Quote(a);
  r.status = fixture::RunWithOutput(line, 60000, &r.output);
  return r;
}

Scratch::Scratch(const std::string &tag) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  path_ = std::string(temp) + fixture::UniqueName("maker-" + tag);
  CreateDirectoryA(path_.c_str(), nullptr);
}

Scratch::~Scratch() { fixture::RemoveTree(path_); }

#else

Result RunMaker(const std::vector<std::string> &args) {
  Result r;
  std::vector<char *> argv;
  std::string program = MAKESAVER;
  argv.push_back(&program[0]);
  // posix_spawn takes non-const pointers, so argv points into these copies, which must not be
  // resized or destroyed before the call.
  std::vector<std::string> copies = args;
  for (std::string &a : copies) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return r;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  pid_t pid;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The read loop ends only when no write end is open, so the parent's goes first; after a failed
  // spawn the loop then ends at once.
  close(pipe_ends[1]);
  char buf[512];
  ssize_t got;
  while ((got = read(pipe_ends[0], buf, sizeof buf)) > 0) r.output.append(buf, (size_t)got);
  close(pipe_ends[0]);
  int status;
  // pid is set only by a successful spawn. A child ended by a signal has no exit code, so status
  // stays -1.
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  return r;
}

Scratch::Scratch(const std::string &tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("maker-" + tag + "-XXXXXX")).string();
  // mkdtemp fills in the six X characters in place; on failure path_ stays empty and the
  // destructor removes nothing.
  if (mkdtemp(&pattern[0])) path_ = pattern;
}

Scratch::~Scratch() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

#endif

}  // namespace maker_test
