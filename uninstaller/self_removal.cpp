#include "self_removal.h"

#include <windows.h>

#include <cstring>

#include "install_log.h"
#include "removal_batch.h"

namespace {

// In the root of the current drive, which outlives the InstallFolder.
constexpr char kBatchPath[] = "\\DelUS.bat";

int IsOemLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(GetOEMCP(), byte) ? 1 : 0; }

// The uninstaller's path in the OEM code page, the one the command
// interpreter reads batch files in. Returns 0 when the path cannot be had or
// its OEM form would name another file: a character the OEM code page lacks
// becomes a look-alike or '?', which del takes for a wildcard.
int GetOemProgramPath(char *oem) {
  char ansi[kPathBuffer];
  DWORD length = GetModuleFileNameA(nullptr, ansi, sizeof ansi);
  if (length == 0 || length >= sizeof ansi) return 0;
  CharToOemA(ansi, oem);
  char round_trip[kPathBuffer];
  OemToCharA(oem, round_trip);
  return strcmp(ansi, round_trip) == 0 ? 1 : 0;
}

}  // namespace

void ScheduleSelfRemoval() {
  char program[kPathBuffer];
  if (!GetOemProgramPath(program)) return;
  char text[kBatchBuffer];
  size_t length = FormatRemovalBatch(program, IsOemLeadByte, kBatchPath, kRemovalTries, text,
                                     sizeof text);
  if (length == 0) return;

  HANDLE batch = CreateFileA(kBatchPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (batch == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  const bool whole = WriteFile(batch, text, (DWORD)length, &written, nullptr) &&
                     written == (DWORD)length;
  CloseHandle(batch);
  // Part of the batch (a full drive) would run only part of its loop, or
  // none: without the whole text nothing starts and the uninstaller stays.
  if (!whole) {
    DeleteFileA(kBatchPath);
    return;
  }

  // Created suspended and at idle priority, the batch gets to run only after
  // the uninstaller has raised its own priority; the batch's loop makes the
  // result independent of which of the two ends first.
  char command[] = "\\DelUS.bat";
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process;
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE,
                      CREATE_SUSPENDED | IDLE_PRIORITY_CLASS, nullptr, "\\", &startup, &process))
    return;
  SetThreadPriority(process.hThread, THREAD_PRIORITY_IDLE);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
  CloseHandle(process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
}
