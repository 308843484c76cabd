// Windows-side helpers for the tests under Wine: scratch folders, files,
// registry keys and real processes.
#pragma once

#include <windows.h>

#include <string>

#include "saver_writer.h"

namespace fixture {

// The window classes of the saver window and of the scene window in it.
constexpr char kSaverClass[] = "WindowsScreenSaverClass";
constexpr char kSceneClass[] = "3DOpenGLWnd";

// A folder of its own for one test, under the temporary folder, removed
// with everything in it when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string &tag);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  const std::string &path() const { return path_; }  // no trailing backslash
  std::string operator/(const std::string &name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// A name no other test process uses at the same time (tag + process id +
// a counter), for folders, saver names and registry keys.
std::string UniqueName(const std::string &tag);

void RemoveTree(const std::string &path);
bool WriteFile(const std::string &path, const std::string &bytes);
bool ReadFile(const std::string &path, std::string *bytes);
bool FileExists(const std::string &path);
void MakeFolders(const std::string &path);  // every missing folder of path

// The folder of the running test program, without a trailing backslash.
std::string ProgramFolder();
// Path of a deliverable (ORVELL.scr, uninstaller.exe) in the build's bin
// folder, or in the folder the environment's ORVELL_PROGRAMS names (the
// programs as the download holds them).
std::string Deliverable(const std::string &name);

// Writes a content file laid out by the writer library.
bool WriteSaverData(const std::string &path, const writer::SaverContent &c);

// Deletes a registry key with everything under it; quiet when it is missing.
void DeleteKeyTree(HKEY root, const std::string &path);

// Starts command_line and waits up to timeout_ms for it to end; returns its
// exit code, or -1 when it could not start or did not end in time (it is
// then terminated).
int RunProcess(const std::string &command_line, DWORD timeout_ms,
               const std::string &folder = std::string());

// Runs command_line as RunProcess does, with what it writes to its standard
// output and error in *output.
int RunWithOutput(const std::string &command_line, DWORD timeout_ms, std::string *output,
                  const std::string &folder = std::string());

// What a scene's lifetimes could leak in this process: its private memory,
// and GDI objects and handles. Wine counts neither GDI objects nor handles
// for a process, so each is probed by the slot a new one takes: the tables
// hand out freed slots first, and only leaked ones push a new object
// further up.
struct ResourceUse {
  DWORD gdi, handles;
  SIZE_T memory;
};
ResourceUse MeasureResourceUse();

}  // namespace fixture
