/*
 * Gives the tests scratch folders, files, registry keys and child processes, and a probe of this
 * process's own resource use. A scratch folder takes a unique name, is created level by level and
 * is removed as a tree on destruction. Both ways of running a process end in one shared wait,
 * which turns a timeout into termination and -1. Reading and writing whole files is left to the
 * writer library.
 */
#include "win_fixture.h"

#include <psapi.h>

#include <cstdio>
#include <vector>

namespace fixture {

std::string UniqueName(const std::string &tag) {
  static LONG counter = 0;
  char buf[64];
  snprintf(buf, sizeof buf, "%lu_%ld", GetCurrentProcessId(), InterlockedIncrement(&counter));
  return tag + buf;
}

ScratchFolder::ScratchFolder(const std::string &tag) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  path_ = std::string(temp) + UniqueName(tag);
  MakeFolders(path_);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

void RemoveTree(const std::string &path) {
  DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) return;
  // A read-only attribute would make the deletion fail, so it is cleared first; attrs still holds
  // the old value that tells a folder from a file.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attrs & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileA(path.c_str());
    return;
  }
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      if (n != "." && n != "..") RemoveTree(path + "\\" + n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

bool WriteFile(const std::string &path, const std::string &bytes) {
  return writer::WriteFileBytes(path, bytes) != 0;
}

bool ReadFile(const std::string &path, std::string *bytes) {
  return writer::ReadFileBytes(path, bytes) != 0;
}

bool FileExists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolders(const std::string &path) {
  // Starting at 3 steps over a drive root such as C:\. For C:\a\b the loop creates C:\a at i = 4
  // and C:\a\b at i = 6; the call for a folder that already exists fails, which is ignored.
  for (size_t i = 3; i <= path.size(); i++)
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

std::string ProgramFolder() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  std::string s = self;
  return s.substr(0, s.find_last_of('\\'));
}

std::string Deliverable(const std::string &name) {
  char folder[MAX_PATH];
  const DWORD n = GetEnvironmentVariableA("ORVELL_PROGRAMS", folder, sizeof folder);
  // n is 0 when the variable is unset and the size needed when folder is too small; both fall back
  // to the build's folder.
  if (n > 0 && n < sizeof folder) return std::string(folder) + "\\" + name;
  return std::string(ORVELL_BIN_DIR_WIN) + "\\" + name;
}

bool WriteSaverData(const std::string &path, const writer::SaverContent &c) {
  return WriteFile(path, writer::LayOutSaverData(c));
}

void DeleteKeyTree(HKEY root, const std::string &path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
  // Names are collected before anything is deleted, because removing subkeys during the
  // enumeration would shift the indexes. Children go first, as RegDeleteKeyA refuses a key that
  // still has subkeys.
  std::vector<std::string> children;
  char name[256];
  for (DWORD i = 0;; i++) {
    // Both input and output: each call replaces it with the name's length, so the buffer size is
    // set again every time.
    DWORD len = sizeof name;
    if (RegEnumKeyExA(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    children.push_back(name);
  }
  RegCloseKey(key);
  for (const std::string &c : children) DeleteKeyTree(root, path + "\\" + c);
  RegDeleteKeyA(root, path.c_str());
}

namespace {

// The exit code of process once it ends within timeout_ms; -1 when it does
// not (it is then terminated).
int ExitCodeOf(HANDLE process, DWORD timeout_ms) {
  if (WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0) {
    DWORD exit_code = 0;
    GetExitCodeProcess(process, &exit_code);
    return (int)exit_code;
  }
  TerminateProcess(process, 1);
  // TerminateProcess returns before the process is gone, so this gives it up to five seconds to
  // end.
  WaitForSingleObject(process, 5000);
  return -1;
}

}  // namespace

int RunProcess(const std::string &command_line, DWORD timeout_ms, const std::string &folder) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<char> cmd(command_line.begin(), command_line.end());
  cmd.push_back('\0');
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &si, &pi))
    return -1;
  CloseHandle(pi.hThread);
  const int code = ExitCodeOf(pi.hProcess, timeout_ms);
  CloseHandle(pi.hProcess);
  return code;
}

int RunWithOutput(const std::string &command_line, DWORD timeout_ms, std::string *output,
                  const std::string &folder) {
  output->clear();
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return -1;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = si.hStdError = write_end;
  PROCESS_INFORMATION pi = {};
  std::vector<char> cmd(command_line.begin(), command_line.end());
  cmd.push_back('\0');
  const BOOL started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      folder.empty() ? nullptr : folder.c_str(), &si, &pi);
  // The child has its own copy of the write end. With this one left open, the read loop would
  // never see the pipe close.
  CloseHandle(write_end);
  int code = -1;
  if (started) {
    CloseHandle(pi.hThread);
    char buf[512];
    DWORD got;
    while (::ReadFile(read_end, buf, sizeof buf, &got, nullptr) && got) output->append(buf, got);
    // The exit is awaited only after the pipe is drained, since a child blocked on a full pipe
    // could not end.
    code = ExitCodeOf(pi.hProcess, timeout_ms);
    CloseHandle(pi.hProcess);
  }
  CloseHandle(read_end);
  return code;
}

ResourceUse MeasureResourceUse() {
  ResourceUse use = {};
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  use.memory = pmc.PagefileUsage;
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  // The low 16 bits of a GDI handle are its index in the GDI table.
  use.gdi = (DWORD)((UINT_PTR)pen & 0xFFFF);
  DeleteObject(pen);
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // Handle values go up in steps of four, so 0x1A4 (420) is slot 105.
  use.handles = (DWORD)(UINT_PTR)event / 4;
  CloseHandle(event);
  return use;
}

}  // namespace fixture
