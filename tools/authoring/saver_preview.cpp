#include "saver_preview.h"

#include <cstdio>

#include "saver_writer.h"

namespace authoring {
namespace {

// How long an ended preview may take to go before it is left behind.
constexpr DWORD kPreviewEndTimeout = 3000;

void EndProcess(PreviewState *p) {
  if (!p->Process.hProcess) return;
  // The preview is this program's own child, told to end at once: its
  // scene holds nothing that must be saved.
  TerminateProcess(p->Process.hProcess, 0);
  WaitForSingleObject(p->Process.hProcess, kPreviewEndTimeout);
  CloseHandle(p->Process.hProcess);
  CloseHandle(p->Process.hThread);
  p->Process = PROCESS_INFORMATION{};
  p->Shown.clear();
}

// A temporary folder of this window's own with the saver program in it,
// named so that no two windows (or processes) share one.
int MakeFolder(PreviewState *p, const std::string &saver_program) {
  static LONG made = 0;
  char temp[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) return 0;
  char name[64];
  snprintf(name, sizeof name, "Lumivale preview %lu-%ld", (unsigned long)GetCurrentProcessId(),
           (long)InterlockedIncrement(&made));
  const std::string folder = std::string(temp) + name;
  if (!CreateDirectoryA(folder.c_str(), nullptr)) return 0;
  p->Folder = folder;
  p->Program = folder + "\\" + name + ".scr";
  p->DataPath = folder + "\\" + name + ".dat";
  return CopyFileA(saver_program.c_str(), p->Program.c_str(), FALSE) != 0;
}

}  // namespace

int ShowPreview(PreviewState *p, const std::string &saver_program, HWND pane,
                const std::string &content) {
  if (p->Process.hProcess && content == p->Shown &&
      WaitForSingleObject(p->Process.hProcess, 0) == WAIT_TIMEOUT)
    return 1;
  EndProcess(p);
  if (p->Folder.empty() && !MakeFolder(p, saver_program)) return 0;
  if (!writer::WriteFileBytes(p->DataPath, content)) return 0;
  char line[MAX_PATH + 40];
  snprintf(line, sizeof line, "\"%s\" /p %lu", p->Program.c_str(), (unsigned long)(UINT_PTR)pane);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  if (!CreateProcessA(p->Program.c_str(), line, nullptr, nullptr, FALSE, 0, nullptr,
                      p->Folder.c_str(), &si, &p->Process)) {
    p->Process = PROCESS_INFORMATION{};
    return 0;
  }
  p->Shown = content;
  return 1;
}

void StopPreview(PreviewState *p) {
  EndProcess(p);
  if (p->Folder.empty()) return;
  DeleteFileA(p->Program.c_str());
  DeleteFileA(p->DataPath.c_str());
  RemoveDirectoryA(p->Folder.c_str());
  p->Folder.clear();
}

}  // namespace authoring
