/*
 * Starts savers as real processes and drives them from outside, through their windows, the
 * system's input queue and the registry. A SaverCopy supplies the program that a SaverProcess
 * runs, and WaitForFullScreenSaver then polls until input can be sent to it. WaitUntil sits under
 * the timed waits here and keeps this thread's windows answering meanwhile. The trace file,
 * provider settings and Windows version reach a saver through its environment or the registry, so
 * they must be in place before its process starts.
 */
#include "saver_harness.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "jpeg_fixture.h"
#include "run_trace.h"

namespace harness {

namespace {

// The trace file of this test program, named in its environment before any
// saver starts, so that every saver it starts inherits the name; removed
// when the program ends.
class TraceFile {
 public:
  // The process id in the name keeps test programs that run at once apart. Ids are used again, so
  // a file left under the same name is deleted first.
  TraceFile() {
    char temp[MAX_PATH] = "";
    GetTempPathA(sizeof temp, temp);
    path_ = std::string(temp) + "orvell-trace-" + std::to_string(GetCurrentProcessId()) + ".txt";
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA(kRunTraceVariable, path_.c_str());
  }
  ~TraceFile() { DeleteFileA(path_.c_str()); }
  TraceFile(const TraceFile &) = delete;
  TraceFile &operator=(const TraceFile &) = delete;
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};
const TraceFile Trace;

}  // namespace

std::string SaverTrace(DWORD pid) {
  std::string all;
  fixture::ReadFile(Trace.path(), &all);
  // The colon closes the number, so pid 12 does not pick up the lines of pid 123.
  const std::string mark = "pid " + std::to_string(pid) + ":";
  std::istringstream lines(all);
  std::string line, mine;
  while (std::getline(lines, line))
    if (line.compare(0, mark.size(), mark) == 0) mine += "  " + line + "\n";
  return mine.empty() ? "  (nothing in the saver's trace for pid " + std::to_string(pid) + ")\n"
                      : mine;
}

// The paths come first because data_path() is derived from path_. ok_ needs both files: when the
// program cannot be copied, the content is not written either.
SaverCopy::SaverCopy(const writer::SaverContent &content, const std::string &program)
    : folder_("saver") {
  file_name_ = fixture::UniqueName("s") + " Reef.scr";
  path_ = folder_ / file_name_;
  ok_ = CopyFileA(program.c_str(), path_.c_str(), FALSE) &&
        fixture::WriteSaverData(data_path(), content);
}

// Swaps the last four characters, which the constructor always makes ".scr": "s1 Reef.scr" gives
// "s1 Reef.dat".
std::string SaverCopy::data_path() const {
  return path_.substr(0, path_.size() - 4) + ".dat";
}

writer::SaverContent SampleContent(const std::string &banner) {
  writer::SaverContent c;
  c.banner = banner;
  c.title = fixture::UniqueName("Reef ");
  c.description = "Fish and coral.";
  c.settings.PictureCount = 1;
  c.settings.DistanceIndex = 1;
  c.settings.SpinStepY = 2;
  c.pictures.push_back(fixture::SolidJpeg(64, 48, {30, 120, 200}));
  return c;
}

SaverProcess::SaverProcess(const std::string &program, const std::string &arguments) {
  // The quotes keep a path with spaces, such as one ending in " Reef.scr", together as one
  // argument.
  std::string line = "\"" + program + "\"";
  if (!arguments.empty()) line += " " + arguments;
  // CreateProcessA takes a writable command line, hence the copy with its own terminating null.
  std::vector<char> cmd(line.begin(), line.end());
  cmd.push_back('\0');
  std::string folder = program.substr(0, program.find_last_of('\\'));
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  // A failed start leaves info_ all zero, which is what started() and the destructor test. After a
  // good start the process handle stays open until the destructor, so the exit code can still be
  // read once the process has ended.
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &si, &info_))
    info_ = PROCESS_INFORMATION{};
  else
    CloseHandle(info_.hThread);
}

SaverProcess::~SaverProcess() {
  if (!info_.hProcess) return;
  End();
  CloseHandle(info_.hProcess);
}

// A process that has already ended keeps its own exit code; one ended here reports 1.
// TerminateProcess returns before the process is gone, hence the wait.
void SaverProcess::End() {
  if (!Running()) return;
  TerminateProcess(info_.hProcess, 1);
  WaitForExit(kEndTimeout);
}

// A wait of 0 ms only polls. A process that never started counts as not running, so WaitForExit
// succeeds at once for it; check started() first.
bool SaverProcess::Running() const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

bool SaverProcess::WaitForExit(DWORD timeout_ms) {
  return WaitUntil([this] { return !Running(); }, timeout_ms);
}

// Gives STILL_ACTIVE (259) for a process that is still running and for one that never started.
DWORD SaverProcess::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  if (info_.hProcess) GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Pump(DWORD ms) {
  WaitUntil([] { return false; }, ms);
}

// pred is tested after the messages are handled and before the time is checked, so it runs at
// least once even with a timeout of 0.
bool WaitUntil(const std::function<bool()> &pred, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (pred()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start >= timeout_ms) return false;
    // Wakes for a message or after 10 ms, since a change in another process may send this thread
    // nothing.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string WindowText(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

namespace {
struct TopSearch {
  DWORD pid;
  const char *cls;
  HWND found;
};

// Returning FALSE stops EnumWindows at the first match. ClassOf returns a std::string, so the
// comparison is by content and minds case.
BOOL CALLBACK MatchTop(HWND window, LPARAM lp) {
  auto *s = (TopSearch *)lp;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == s->pid && ClassOf(window) == s->cls) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

HWND FindTopWindow(DWORD pid, const char *cls) {
  TopSearch s = {pid, cls, nullptr};
  EnumWindows(MatchTop, (LPARAM)&s);
  return s.found;
}

HWND FindChild(HWND parent, const char *cls) {
  return FindWindowExA(parent, nullptr, cls, nullptr);
}

RECT RectInParent(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  // GA_PARENT gives the true parent, never the owner, and the desktop for a top-level window. A
  // 240 x 180 child filling a borderless host at (40, 40) goes from (40, 40)-(280, 220) to (0,
  // 0)-(240, 180).
  if (HWND parent = GetAncestor(window, GA_PARENT); parent && parent != GetDesktopWindow())
    MapWindowPoints(nullptr, parent, (POINT *)&r, 2);
  return r;
}

std::string Describe(const RECT &r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

bool Inside(const RECT &inner, const RECT &outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

HWND WaitForFullScreenSaver(DWORD pid, DWORD timeout_ms) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  HWND saver = nullptr;
  bool ended = false;
  // The wait also stops when the process ends, so a true result alone does not mean the saver is
  // up; ended tells the two apart.
  const bool up = WaitUntil(
      [&] {
        saver = FindTopWindow(pid, kSaverClass);
        if (saver && IsWindowVisible(saver) && FindChild(saver, kSceneClass) &&
            GetForegroundWindow() == saver)
          return true;
        ended = process && WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        return ended;
      },
      timeout_ms);
  if (process) CloseHandle(process);
  if (ended) saver = nullptr;
  if (!up || ended) {
    char foreground[200] = "";
    HWND front = GetForegroundWindow();
    DWORD front_pid = 0;
    GetWindowThreadProcessId(front, &front_pid);
    snprintf(foreground, sizeof foreground, "class \"%s\" title \"%s\" pid %lu",
             ClassOf(front).c_str(), WindowText(front).c_str(), (unsigned long)front_pid);
    fprintf(stderr, "the full-screen saver (pid %lu) %s; the foreground window: %s; its trace:\n%s",
            (unsigned long)pid, ended ? "ended before it showed" : "did not show with the foreground in time",
            foreground, SaverTrace(pid).c_str());
  }
  // Give the run a moment to settle, as a user would not touch it at once.
  if (saver) Pump(300);
  return saver;
}

// Both events go in one SendInput call, so no other input falls between them. They reach whichever
// window has the foreground, so wait for the saver first.
void PressKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

void ClickLeftButton() {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
}

POINT MovePointerTo(int x, int y) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // The smallest normalised coordinate that lands on the pixel.
  in.mi.dx = (LONG)(((long long)x * 65536 + w - 1) / w);
  // On a screen 600 high, y = 1 gives (65536 + 599) / 600 = 110, which maps back to row 1, while
  // 109 would fall in row 0.
  in.mi.dy = (LONG)(((long long)y * 65536 + h - 1) / h);
  SendInput(1, &in, sizeof(INPUT));
  POINT at = {};
  // The system moves the pointer in its own time. If it does not arrive within a second, the last
  // position read is returned for the caller to compare.
  WaitUntil([&] { return GetCursorPos(&at) && at.x == x && at.y == y; }, 1000);
  return at;
}

Capture CaptureScreen(int x, int y, int width, int height) {
  Capture c;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  // A negative height puts the top row first, the order Capture::at() counts on.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
    // GDI may hold drawing back in a batch; the flush makes the copy complete before bits is read
    // directly.
    GdiFlush();
    c.width = width;
    c.height = height;
    c.pixels.resize((size_t)width * height);
    memcpy(c.pixels.data(), bits, c.pixels.size() * 4);
    // The top byte of a 32-bit pixel carries no colour, so it is cleared to let pixels compare
    // equal to 0x00RRGGBB.
    for (uint32_t &p : c.pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return c;
}

int BannerLineHeight(const std::string &text) {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  RECT r = {0, 0, 0, 0};
  // DT_CALCRECT measures without drawing, and the return value is the height.
  int h = DrawTextA(dc, text.c_str(), (int)text.size(), &r,
                    DT_SINGLELINE | DT_NOCLIP | DT_EXTERNALLEADING | DT_CALCRECT | DT_NOPREFIX);
  ReleaseDC(desktop, dc);
  return h;
}

std::string TestHelper(const std::string &name) {
  return std::string(ORVELL_TEST_HELPERS_WIN) + "\\" + name;
}

int ScreenSaverActiveSeenByNewProcess() {
  int code = fixture::RunProcess("\"" + TestHelper("saver_probe.exe") + "\" screensaveactive", 30000);
  // The probe exits with 2 when it cannot read the setting; that and any other code become -1.
  return code == 0 || code == 1 ? code : -1;
}

ProgramVersion::ProgramVersion(const std::string &file_name, const std::string &version)
    : key_("Software\\Wine\\AppDefaults\\" + file_name) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    // The size of a REG_SZ value counts its terminating null, hence the + 1.
    RegSetValueExA(key, "Version", 0, REG_SZ, (const BYTE *)version.c_str(),
                   (DWORD)version.size() + 1);
    RegCloseKey(key);
  }
}

ProgramVersion::~ProgramVersion() { fixture::DeleteKeyTree(HKEY_CURRENT_USER, key_); }

std::string StandInProvider::InstalledPath() {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  return std::string(system) + "\\password.cpl";
}

// Savers inherit these variables, so create this object before starting one. An empty log removes
// the log variable, and the provider then writes no notes.
StandInProvider::StandInProvider(const std::string &mode, const std::string &log) {
  SetEnvironmentVariableA("ORVELL_TEST_PROVIDER", mode.c_str());
  SetEnvironmentVariableA("ORVELL_TEST_PROVIDER_LOG", log.empty() ? nullptr : log.c_str());
  ok_ = CopyFileA(TestHelper("password.cpl").c_str(), InstalledPath().c_str(), FALSE) != 0;
}

// A module's file cannot be deleted while it is loaded, so the saver must have ended by now.
// Declaring its SaverProcess after this object ensures that.
StandInProvider::~StandInProvider() {
  DeleteFileA(InstalledPath().c_str());
  SetEnvironmentVariableA("ORVELL_TEST_PROVIDER", nullptr);
  SetEnvironmentVariableA("ORVELL_TEST_PROVIDER_LOG", nullptr);
}

ScopedValue::ScopedValue(const std::string &key, const std::string &name) : key_(key), name_(name) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
    return;
  key_existed_ = true;
  DWORD size = 0;
  // The first query gets only the size, the second the bytes. The type is kept too, so that the
  // value goes back exactly as it was.
  if (RegQueryValueExA(k, name_.c_str(), nullptr, &type_, nullptr, &size) == ERROR_SUCCESS) {
    data_.resize(size);
    had_value_ = RegQueryValueExA(k, name_.c_str(), nullptr, &type_, data_.data(), &size) ==
                 ERROR_SUCCESS;
    data_.resize(size);
  }
  RegCloseKey(k);
}

// A value that was there is written back. Otherwise the value is deleted, and the key with it if
// the constructor did not find one.
ScopedValue::~ScopedValue() {
  if (had_value_) {
    Set(type_, data_.data(), (DWORD)data_.size());
  } else {
    Delete();
    if (!key_existed_) RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
  }
}

// Creates the key when it is missing. For text, size must include the terminating null, as SetText
// passes it.
void ScopedValue::Set(DWORD type, const void *data, DWORD size) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(k, name_.c_str(), 0, type, (const BYTE *)data, size);
  RegCloseKey(k);
}

void ScopedValue::Delete() {
  HKEY k;
  // Opens the key rather than creating it, so deleting from a missing key leaves none behind.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) return;
  RegDeleteValueA(k, name_.c_str());
  RegCloseKey(k);
}

}  // namespace harness
