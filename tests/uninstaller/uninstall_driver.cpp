/*
 * Sets up a pretend installed screen saver and drives the real uninstaller against it. An
 * Installation lays out files, an install log and registry keys, and its queries tell afterwards
 * what is left of them. RunUninstaller starts the program, polls for its dialogs, records each as
 * a Box and presses a button until the process ends. The recorded boxes can then be compared with
 * the expected ones built near the end. Removal that goes on after the process has exited is
 * awaited by polling with WaitUntil.
 */
#include "uninstall_driver.h"

#include <ostream>

namespace uninstall {

namespace {

// The length of a REG_SZ value counts its terminating NUL, hence size() + 1.
bool SetString(HKEY key, const char *name, const std::string &value) {
  return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)value.c_str(),
                        (DWORD)value.size() + 1) == ERROR_SUCCESS;
}

bool SetDword(HKEY key, const char *name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, sizeof value) ==
         ERROR_SUCCESS;
}

// The number of values of a key, or -1 when it does not exist.
int ValueCount(HKEY root, const std::string &path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  // Stays 0 if the query fails, so a key that could be opened never reads as missing.
  DWORD values = 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return (int)values;
}

// The text belongs to another process, so the request gives up on a hung window or after five
// seconds; the buffer then yields an empty string. Text beyond 2047 characters is cut off.
std::string WindowText(HWND window) {
  char text[2048] = "";
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000,
                      nullptr);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Carried through the LPARAM of EnumWindows: the process id goes in, the matching window comes
// out, or null if there is none.
struct Search {
  DWORD process_id;
  HWND found;
};

// Matches a visible top-level window of the process whose class is #32770, the system's dialog
// class. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindBoxOf(HWND window, LPARAM param) {
  auto *search = (Search *)param;
  DWORD owner_process = 0;
  GetWindowThreadProcessId(window, &owner_process);
  if (owner_process == search->process_id && IsWindowVisible(window) &&
      ClassOf(window) == "#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Statics without text, such as one holding an icon, are passed over so that the first real
// message is taken.
BOOL CALLBACK FindText(HWND child, LPARAM param) {
  auto *text = (std::string *)param;
  if (ClassOf(child) == "Static") {
    std::string t = WindowText(child);
    if (!t.empty()) {
      *text = t;
      return FALSE;
    }
  }
  return TRUE;
}

Box ReadBox(HWND box) {
  Box b;
  b.title = WindowText(box);
  // A message box gives its text control the id 0xFFFF; when that yields nothing, the children are
  // searched for a static with text.
  HWND text = GetDlgItem(box, 0xFFFF);
  if (text) b.text = WindowText(text);
  if (b.text.empty()) EnumChildWindows(box, FindText, (LPARAM)&b.text);
  static const struct {
    int id;
    const char *name;
  } kButtons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {IDYES, "Yes"}, {IDNO, "No"}};
  // Names are joined in table order, not screen order, so a box with Yes and No always reads "Yes
  // No", as ConfirmBox expects.
  for (const auto &button : kButtons) {
    if (!GetDlgItem(box, button.id)) continue;
    if (!b.buttons.empty()) b.buttons += " ";
    b.buttons += button.name;
  }
  b.owned = GetWindow(box, GW_OWNER) != nullptr;
  return b;
}

}  // namespace

Installation::Installation(const std::string &folder_name, const std::string &program_name)
    : scratch_("uninst") {
  saver = fixture::UniqueName("Beach");
  folder = scratch_ / folder_name;
  program = folder + "\\" + program_name;
  log = folder + "\\INSTALL.LOG";
  std::string system = scratch_ / "System Folder";
  std::string data = scratch_ / ("Common Data\\" + saver);
  fixture::MakeFolders(folder);
  fixture::MakeFolders(system);
  fixture::MakeFolders(data);
  files = {system + "\\" + saver + ".scr", data + "\\" + saver + ".dat",
           data + "\\juk_0001.mp3", folder + "\\Read Me.txt"};
  std::string text;
  for (const std::string &file : files) {
    fixture::WriteFile(file, "installed file");
    text += file + "\r\n";
  }
  // The log lists the installed files one per line, each ended by CRLF; the log itself and the
  // program are not in it.
  WriteLog(text);
  CopyFileA(fixture::Deliverable("uninstaller.exe").c_str(), program.c_str(), FALSE);
  // Must come after files is filled, since DisplayIcon is taken from files[0].
  WriteKeys();
}

Installation::~Installation() { DeleteKeys(); }

void Installation::WriteLog(const std::string &text) const { fixture::WriteFile(log, text); }

// The old keys are deleted while saver still holds the old name. Only the registry follows the new
// name; the files and the log keep theirs.
void Installation::RenameSaver(const std::string &name) {
  DeleteKeys();
  saver = name;
  WriteKeys();
}

// Writes seven values under the uninstall key and three under the settings key. Intact checks
// these exact counts, so a value added or dropped here must be matched there.
void Installation::WriteKeys() const {
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, uninstall_key().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    SetString(key, "DisplayName", saver + " Screen Saver");
    SetString(key, "UninstallString", "\"" + program + "\"");
    SetString(key, "InstallLocation", folder);
    SetString(key, "DisplayIcon", files[0]);
    SetString(key, "Publisher", "Tarnwick LLC");
    SetDword(key, "VersionMajor", 2);
    SetDword(key, "VersionMinor", 1);
    RegCloseKey(key);
  }
  if (RegCreateKeyExA(HKEY_CURRENT_USER, settings_key().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) == ERROR_SUCCESS) {
    SetDword(key, "Sound", 1);
    SetDword(key, "Duration", 30);
    SetDword(key, "Resize", 0);
    RegCloseKey(key);
  }
}

void Installation::DeleteKeys() const {
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, uninstall_key());
  fixture::DeleteKeyTree(HKEY_CURRENT_USER, settings_key());
}

// A key that exists without values counts as present, since ValueCount gives 0 for it and -1 only
// when it cannot be opened.
bool Installation::HasUninstallKey() const {
  return ValueCount(HKEY_LOCAL_MACHINE, uninstall_key()) >= 0;
}

bool Installation::HasSettingsKey() const {
  return ValueCount(HKEY_CURRENT_USER, settings_key()) >= 0;
}

bool Installation::Intact() const {
  for (const std::string &file : files)
    if (!fixture::FileExists(file)) return false;
  return fixture::FileExists(log) && fixture::FileExists(program) &&
         ValueCount(HKEY_LOCAL_MACHINE, uninstall_key()) == 7 &&
         ValueCount(HKEY_CURRENT_USER, settings_key()) == 3;
}

std::ostream &operator<<(std::ostream &out, const Box &box) {
  return out << "{\"" << box.title << "\", \"" << box.text << "\", " << box.buttons
             << (box.owned ? ", owned" : "") << "}";
}

Outcome RunUninstaller(const std::string &program, const std::string &arguments, int confirm,
                   const std::string &current) {
  Outcome run;
  std::string folder = current.empty() ? program.substr(0, program.rfind('\\')) : current;
  std::string line = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  // CreateProcessA takes a writable command line, so it gets a NUL-terminated copy.
  std::vector<char> command(line.begin(), line.end());
  command.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process))
    return run;
  CloseHandle(process.hThread);

  const DWORD start = GetTickCount();
  bool ended = false;
  // The 20 ms wait on the process also paces the search for boxes. The unsigned tick difference
  // stays right when GetTickCount wraps.
  while (GetTickCount() - start < 60000) {
    if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
      ended = true;
      break;
    }
    Search search = {process.dwProcessId, nullptr};
    EnumWindows(FindBoxOf, (LPARAM)&search);
    if (!search.found) continue;
    Box box = ReadBox(search.found);
    run.boxes.push_back(box);
    // The caller's answer applies only to a box with a Yes button: with confirm IDNO, a "Yes No"
    // box gets No while a plain "OK" box still gets OK.
    int press = box.buttons.find("Yes") != std::string::npos ? confirm : IDOK;
    // The button tells its box it was clicked, as a mouse click would.
    HWND button = GetDlgItem(search.found, press);
    if (button)
      PostMessageA(search.found, WM_COMMAND, MAKEWPARAM(press, BN_CLICKED), (LPARAM)button);
    // Wait for the box to go before looking for the next one.
    WaitUntil([&] { return !IsWindow(search.found) || !IsWindowVisible(search.found); }, 10000);
    // Leaving here keeps ended false, so the process is terminated below and exit_code keeps its
    // initial value. Without this the same box would be recorded again on the next pass.
    if (IsWindow(search.found) && IsWindowVisible(search.found)) break;  // it does not close
  }
  if (ended) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exit_code = (int)code;
  } else {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, 5000);
  }
  CloseHandle(process.hProcess);
  return run;
}

Box ConfirmBox(const std::string &saver) {
  return {"Confirm File Deletion",
          "Are you sure you want to completely remove " + saver + " and all of its components?",
          "Yes No", false};
}

Box RemovedBox() { return {"Program Removed", "The program has been removed.", "OK", false}; }

Box NotRemovedBox() { return {"Error!!!", "Program not removed", "OK", false}; }

Box LeftoverBox(const std::string &folder) {
  return {"Not all files deleted",
          "Not all files associated with this program were deleted.  For a list of files that "
          "were added after installation, look in the directory '" +
              folder + "'.",
          "OK", false};
}

// Wine looks up AppDefaults by the executable's file name, so the setting reaches only a program
// called uninstaller.exe. It remains in the registry afterwards.
void UseUnmanagedWindows() {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER,
                      "Software\\Wine\\AppDefaults\\uninstaller.exe\\X11 Driver", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  SetString(key, "Managed", "N");
  RegCloseKey(key);
}

bool WaitUntil(const std::function<bool()> &done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The condition is tested once more at the deadline, so a change during the last 50 ms sleep
    // still counts.
    if (GetTickCount() - start >= timeout_ms) return done();
    Sleep(50);
  }
  return true;
}

// With keep_folder the folder is left out of the condition, for runs where it is expected to
// survive.
bool SelfRemoved(const Installation &installation, bool keep_folder) {
  return WaitUntil([&] {
    return !fixture::FileExists(installation.program) && !fixture::FileExists(kBatchFile) &&
           (keep_folder || !fixture::FileExists(installation.folder));
  });
}

}  // namespace uninstall
