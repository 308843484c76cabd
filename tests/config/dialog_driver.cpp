#include "dialog_driver.h"

#include <cstring>

#include "saver_data.h"

namespace driver {

namespace {

constexpr char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr char kHostClass[] = "ConfigTestHost";

bool IsDialogClass(HWND window) {
  char name[32];
  return GetClassNameA(window, name, sizeof name) && strcmp(name, "#32770") == 0;
}

struct DialogSearch {
  DWORD process;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialogs(HWND window, LPARAM lp) {
  auto *search = (DialogSearch *)lp;
  DWORD owner_process = 0;
  GetWindowThreadProcessId(window, &owner_process);
  if (owner_process == search->process && IsWindowVisible(window) && IsDialogClass(window))
    search->found.push_back(window);
  return TRUE;
}

struct TextSearch {
  const std::string *text;
  bool found;
};

// Returning FALSE ends the enumeration at the first exact match.
BOOL CALLBACK FindChildText(HWND child, LPARAM lp) {
  auto *search = (TextSearch *)lp;
  if (WindowText(child) == *search->text) search->found = true;
  return !search->found;
}

}  // namespace

// The parameter hides the method of the same name, hence this->program() for the target of the
// copy.
TestSaver::TestSaver(const std::string &program)
    : folder_("config"), name_(fixture::UniqueName("Saver") + " Reef") {
  CopyFileA(program.c_str(), this->program().c_str(), FALSE);
  CopyFileA((fixture::ProgramFolder() + "\\record_command.exe").c_str(),
            file("control.exe").c_str(), FALSE);
}

// An empty title is skipped because SettingsKey("") is the bare root, and deleting that tree would
// take every saver's settings with it.
TestSaver::~TestSaver() {
  for (const std::string &title : titles_)
    if (!title.empty()) fixture::DeleteKeyTree(HKEY_CURRENT_USER, SettingsKey(title));
  // Looking for the install location creates an empty uninstall entry.
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, kUninstall + name_);
}

void TestSaver::WriteContent(const std::string &title, const std::string &description) {
  writer::SaverContent c;
  c.title = title;
  c.description = description;
  fixture::WriteSaverData(file(name_ + ".dat"), c);
  titles_.push_back(title);
}

void TestSaver::AddSong() { fixture::WriteFile(file("juk00001.mp3"), "only its name matters here"); }

// Only lines ended by CR LF count: "a\r\nb" gives just "a", so a line still being written is left
// out.
std::vector<std::string> TestSaver::ControlPanelRuns() const {
  std::string log;
  std::vector<std::string> runs;
  if (!fixture::ReadFile(file("control.txt"), &log)) return runs;
  for (size_t start = 0, end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2)
    runs.push_back(log.substr(start, end - start));
  return runs;
}

std::string SettingsKey(const std::string &title) { return kSettingsRoot + title; }

bool KeyExists(HKEY root, const std::string &path) {
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// False when the key or value is missing or is not a DWORD.
bool ReadSound(const std::string &title, DWORD *value) {
  DWORD size = sizeof *value;
  return RegGetValueA(HKEY_CURRENT_USER, SettingsKey(title).c_str(), "Sound", RRF_RT_REG_DWORD,
                      nullptr, value, &size) == ERROR_SUCCESS;
}

void WriteSound(const std::string &title, DWORD value) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SettingsKey(title).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, "Sound", 0, REG_DWORD, (const BYTE *)&value, sizeof value);
  RegCloseKey(key);
}

HostWindow::HostWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kHostClass;
  RegisterClassA(&wc);  // fails harmlessly when a case before registered it
  hwnd_ = CreateWindowExA(0, kHostClass, "configuration test host", WS_OVERLAPPEDWINDOW, 0, 0,
                          200, 100, nullptr, nullptr, wc.hInstance, nullptr);
}

HostWindow::~HostWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

std::string HostWindow::Argument() const { return "/c:" + std::to_string((UINT_PTR)hwnd_); }

// The path is quoted because the saver's name holds a space. If the start fails, process_ is not
// set here, and with it null WaitForDialog gives nullptr and WaitForExit -1 at once.
SaverProcess::SaverProcess(const std::string &program, const std::string &arguments) {
  std::string command = "\"" + program + "\"";
  if (!arguments.empty()) command += " " + arguments;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return;
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  id_ = pi.dwProcessId;
}

SaverProcess::~SaverProcess() {
  if (!process_) return;
  if (WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_, 1);
    // TerminateProcess only begins the end; the wait lets the process finish before its handle is
    // closed.
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
}

std::vector<HWND> SaverProcess::Dialogs() const {
  DialogSearch search{id_, {}};
  EnumWindows(CollectDialogs, (LPARAM)&search);
  return search.found;
}

// An empty title accepts any visible dialog of the process. The search comes before the time
// check, so even a timeout of 0 looks once.
HWND SaverProcess::WaitForDialog(const std::string &title, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (process_) {
    for (HWND window : Dialogs())
      if (title.empty() || WindowText(window) == title) return window;
    if (GetTickCount() - start > timeout_ms) break;
    PumpFor(50);
  }
  return nullptr;
}

// A hidden window counts as closed, as does a destroyed one.
bool SaverProcess::WaitUntilClosed(HWND window, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount() - start > timeout_ms) return false;
    PumpFor(50);
  }
  return true;
}

int SaverProcess::WaitForExit(DWORD timeout_ms) {
  if (!process_) return -1;
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent > timeout_ms) return -1;
    // Messages end the wait too: a saver disabling or enabling its owner here blocks until this
    // thread handles the message. The check above keeps timeout_ms - spent from wrapping below
    // zero.
    DWORD rc = MsgWaitForMultipleObjects(1, &process_, FALSE, timeout_ms - spent, QS_ALLINPUT);
    if (rc == WAIT_OBJECT_0) break;
    PumpFor(0);
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return (int)code;
}

// With 0 it empties the queue once and returns without waiting.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
}

// Sends the messages itself because GetWindowText does not fetch the text of a control in another
// process. A hung or vanished window gives an empty string.
std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return std::string();
  std::vector<char> text(length + 1);
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXT, text.size(), (LPARAM)text.data(), SMTO_ABORTIFHUNG,
                           5000, &copied))
    return std::string();
  // For "Reef" the buffer is 5 bytes and copied is 4; the cap keeps the length inside the buffer.
  return std::string(text.data(), copied < text.size() ? copied : text.size() - 1);
}

std::string ItemText(HWND dlg, int id) { return WindowText(GetDlgItem(dlg, id)); }

bool IsChecked(HWND dlg, int id) {
  DWORD_PTR state = 0;
  SendMessageTimeoutA(GetDlgItem(dlg, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
  return state == BST_CHECKED;
}

bool IsShown(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != 0; }

// Posted, since a sent command would not return while a modal dialog it opened stayed up. The
// button itself gets no click, so a check box keeps its state.
void Press(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dlg, id));
}

HWND Owner(HWND window) { return GetWindow(window, GW_OWNER); }

bool ShowsText(HWND window, const std::string &text) {
  TextSearch search{&text, false};
  EnumChildWindows(window, FindChildText, (LPARAM)&search);
  return search.found;
}

// After a timeout it returns what was last read, so the caller still has to look for the wanted
// text.
std::string WaitForFileHolding(const std::string &path, const std::string &want,
                               DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  std::string bytes;
  do {
    PumpFor(50);
    if (fixture::ReadFile(path, &bytes) && bytes.find(want) != std::string::npos) break;
  } while (GetTickCount() - start < timeout_ms);
  return bytes;
}

}  // namespace driver
