/*
 * Starts a measuring program, waits for it without a time limit and reads back the numbers it left
 * in a text file. RunChild and RunProbe only build the arguments; RunProgram appends the result
 * path as the last one. The file has one fixed name in the temporary folder, so runs must not
 * overlap.
 */
#include "bench_runner.h"

#include <windows.h>

#include <cstdio>

#include "shared_names.h"

namespace bench {
namespace {

constexpr size_t kMaxFields = 1024;  // in one result file

}  // namespace

std::string ProgramPath() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  return self;
}

std::string ProbePath() {
  std::string self = ProgramPath();
  // Without a backslash, npos + 1 wraps to 0 and the bare file name is left.
  return self.substr(0, self.find_last_of('\\') + 1) + "bench_probe.exe";
}

std::string ProbeDataPath(const std::string &probe) {
  // Swaps the last four characters, so the path must end in an extension such as .exe.
  return probe.substr(0, probe.size() - 4) + ".dat";
}

std::vector<double> RunProgram(const std::string &program, const std::string &args) {
  char folder[kPathBuffer];
  GetTempPathA(sizeof folder, folder);
  const std::string result = std::string(folder) + "bench-result.txt";
  // A result left by an earlier run would otherwise be read as this one's if the program wrote
  // nothing.
  DeleteFileA(result.c_str());
  std::string command = "\"" + program + "\" " + args + " \"" + result + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<double> fields;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return fields;
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  FILE *f = fopen(result.c_str(), "r");
  if (!f) return fields;
  double v;
  while (fields.size() < kMaxFields && fscanf(f, "%lf", &v) == 1) fields.push_back(v);
  fclose(f);
  DeleteFileA(result.c_str());
  return fields;
}

std::vector<double> RunChild(const std::string &mode, bool preview,
                             const std::vector<std::string> &more) {
  std::string args = "--child " + mode + (preview ? " preview" : " full");
  for (const std::string &arg : more) args += " \"" + arg + "\"";
  return RunProgram(ProgramPath(), args);
}

std::vector<double> RunProbe(const std::string &probe, const char *what, bool preview,
                             const std::string &monitors) {
  return RunProgram(probe, std::string(what) + (preview ? " preview" : " full") +
                               (monitors.empty() ? "" : " " + monitors));
}

}  // namespace bench
