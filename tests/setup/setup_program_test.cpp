// A saver's setup program on its receiver's machine: a fresh Wine prefix
// that holds nothing but the setup program (tests/setup/receivers-machine
// makes it and names the program in ORVELL_SETUP_PROGRAM). It installs
// silently and through its window, driven by real messages; the saver
// then runs full screen from the system folder with its content from the
// common-data folder; its uninstall entry's command removes everything.
// Damaged setup programs say so and write nothing, a signed one installs,
// and a failure part-way leaves the earlier install as it was. The window
// copies on a worker: its progress bar moves and it answers meanwhile,
// Cancel takes back what was copied, and each failure is said in words.
// Each case leaves the machine as it found it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "resource_ids.h"
#include "saver_data.h"
#include "saver_harness.h"
#include "setup_fixture.h"
#include "setup_ids.h"
#include "setup_payload.h"
#include "small_drive.h"
#include "win_fixture.h"

namespace {

constexpr DWORD kWaitMs = 60000;
constexpr char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Quoted(const std::string &s) { return "\"" + s + "\""; }

std::string ShellFolder(int csidl) {
  char buf[MAX_PATH] = "";
  SHGetFolderPathA(nullptr, csidl, nullptr, 0, buf);
  return buf;
}

// The setup program the machine was given, and what its payload holds.
struct Given {
  std::string path, bytes;
  setup::SetupPayload payload;
  std::string name;
  std::string FileBytes(const std::string &file) const {
    for (const setup::PayloadFile &f : payload.files)
      if (f.name == file) return bytes.substr(f.offset, f.size);
    return "";
  }
};
const Given &TheSetupProgram() {
  static Given g = [] {
    Given given;
    const char *path = getenv("ORVELL_SETUP_PROGRAM");
    if (!path) return given;
    given.path = path;
    fixture::ReadFile(given.path, &given.bytes);
    if (setup::ReadSetupPayload(setup::MemorySource(&given.bytes), &given.payload).empty())
      given.name = given.payload.saver_name;
    return given;
  }();
  return g;
}

// Where an install of name puts everything on this machine.
struct Places {
  std::string saver, data, install, key;
};
Places PlacesOf(const std::string &name) {
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  return {std::string(system) + "\\" + name + ".scr",
          ShellFolder(CSIDL_COMMON_APPDATA) + "\\Tarnwick LLC\\Lumivale\\" + name,
          ShellFolder(CSIDL_PROGRAM_FILES) + "\\Lumivale Savers\\" + name, kUninstallRoot + name};
}

bool KeyExists(const std::string &key) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

// Every value of an uninstall entry, as text.
std::map<std::string, std::string> Values(const std::string &key) {
  std::map<std::string, std::string> values;
  HKEY h;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return values;
  for (DWORD i = 0;; i++) {
    char name[256];
    BYTE data[1024];
    DWORD name_size = sizeof name, data_size = sizeof data, type = 0;
    if (RegEnumValueA(h, i, name, &name_size, nullptr, &type, data, &data_size) != ERROR_SUCCESS) break;
    values[name] = type == REG_DWORD ? std::to_string(*(DWORD *)data)
                                     : std::string((const char *)data, data_size ? data_size - 1 : 0);
  }
  RegCloseKey(h);
  return values;
}

std::string DesktopSaver() {
  char buf[MAX_PATH] = "";
  DWORD size = sizeof buf;
  HKEY h;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &h) != ERROR_SUCCESS) return "";
  RegQueryValueExA(h, "SCRNSAVE.EXE", nullptr, nullptr, (BYTE *)buf, &size);
  RegCloseKey(h);
  return buf;
}

// The files of a folder, by name, without . and ..
std::vector<std::string> FilesIn(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do
    if (found.cFileName[0] != '.') names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// Nothing of name is on the machine: no saver, data or install folder or
// key, and no file moved aside by an install.
void ExpectNothingOf(const std::string &name) {
  const Places p = PlacesOf(name);
  EXPECT_FALSE(fixture::FileExists(p.saver));
  EXPECT_FALSE(fixture::FileExists(p.saver + "~previous"));
  EXPECT_FALSE(fixture::FileExists(p.data));
  EXPECT_FALSE(fixture::FileExists(p.install));
  EXPECT_FALSE(KeyExists(p.key));
}

// A control's text, through the message a window answers.
std::string TextOf(HWND window) {
  char text[2048] = "";
  SendMessageA(window, WM_GETTEXT, sizeof text, (LPARAM)text);
  return text;
}

// The shown dialog (or message box) of process pid; none when timeout_ms passes.
HWND WaitForDialog(DWORD pid) {
  HWND dialog = nullptr;
  harness::WaitUntil([&] {
    dialog = harness::FindTopWindow(pid, "#32770");
    return dialog && IsWindowVisible(dialog);
  }, kWaitMs);
  return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// The machine's program-files folder, as the system's folder calls read it.
void SetProgramFilesFolder(const std::string &folder) {
  HKEY h;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_SET_VALUE,
                    &h) != ERROR_SUCCESS)
    return;
  RegSetValueExA(h, "ProgramFilesDir", 0, REG_SZ, (const BYTE *)folder.c_str(), (DWORD)folder.size() + 1);
  RegCloseKey(h);
}

// The ids of the threads process pid runs now.
std::set<DWORD> ThreadsOf(DWORD pid) {
  std::set<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 t = {};
  t.dwSize = sizeof t;
  for (BOOL more = Thread32First(snapshot, &t); more; more = Thread32Next(snapshot, &t))
    if (t.th32OwnerProcessID == pid) ids.insert(t.th32ThreadID);
  CloseHandle(snapshot);
  return ids;
}

// Looks again and again, without a pause between looks: the state a copy
// passes through lasts only as long as a few of its writes.
bool WatchUntil(const std::function<bool()> &pred, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (!pred())
    if (GetTickCount() - start >= timeout_ms) return false;
  return true;
}

// Threads of another process held still while Hold lasts, so that a test
// sees a copy part-way for as long as it needs.
class HeldThreads {
 public:
  explicit HeldThreads(const std::vector<DWORD> &ids) {
    for (DWORD id : ids)
      if (HANDLE t = OpenThread(THREAD_SUSPEND_RESUME, FALSE, id)) threads_.push_back(t);
  }
  ~HeldThreads() {
    Release();
    for (HANDLE t : threads_) CloseHandle(t);
  }
  HeldThreads(const HeldThreads &) = delete;
  HeldThreads &operator=(const HeldThreads &) = delete;
  // 1 when every thread is held.
  bool Hold() {
    for (HANDLE t : threads_)
      if (SuspendThread(t) != (DWORD)-1) held_.push_back(t);
    return !threads_.empty() && held_.size() == threads_.size();
  }
  void Release() {
    for (HANDLE t : held_) ResumeThread(t);
    held_.clear();
  }

 private:
  std::vector<HANDLE> threads_, held_;
};

// The window's progress bar: its position and its end.
int ProgressOf(HWND dialog) {
  return (int)SendMessageA(GetDlgItem(dialog, IDC_SETUP_PROGRESS), PBM_GETPOS, 0, 0);
}
int ProgressEndOf(HWND dialog) {
  return (int)SendMessageA(GetDlgItem(dialog, IDC_SETUP_PROGRESS), PBM_GETRANGE, FALSE, 0);
}

// The window answers a message and paints what was made invalid.
bool Answers(HWND dialog) {
  DWORD_PTR result;
  if (!SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result)) return false;
  InvalidateRect(dialog, nullptr, TRUE);
  return harness::WaitUntil([&] { return !GetUpdateRect(dialog, nullptr, FALSE); }, 5000);
}

// The message box the window shows over itself, and its words; none when
// timeout_ms passes.
HWND WaitForBoxOver(HWND dialog) {
  HWND box = nullptr;
  harness::WaitUntil([&] {
    box = nullptr;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w && !box; w = GetWindow(w, GW_HWNDNEXT))
      if (GetWindow(w, GW_OWNER) == dialog && harness::ClassOf(w) == "#32770" && IsWindowVisible(w)) box = w;
    return box != nullptr;
  }, kWaitMs);
  return box;
}
std::string WordsOf(HWND box) {
  std::string words;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    words += TextOf(child) + "\n";
  return words;
}

int RunSetup(const std::string &program, const std::string &switches, std::string *output) {
  return fixture::RunWithOutput(Quoted(program) + (switches.empty() ? "" : " " + switches), kWaitMs,
                                output);
}

// Runs the uninstall entry's command silently, as Apps & features would
// without its questions, from drive C: (its batch file goes to the root of
// the current drive), and waits for its folder to go.
void Uninstall(const std::string &name) {
  const Places p = PlacesOf(name);
  const std::string command = Values(p.key)["UninstallString"];
  ASSERT_FALSE(command.empty());
  ASSERT_EQ(fixture::RunProcess(command + " /S", kWaitMs, "C:\\"), 0) << command;
  EXPECT_TRUE(harness::WaitUntil([&] { return !fixture::FileExists(p.install); }, kWaitMs));
}

// The saver runs full screen from the system folder; its scene window is
// made only once the content file has been found and read.
void ExpectRunsFullScreen(const std::string &saver) {
  harness::SaverProcess run(saver, "/s");
  HWND window = harness::WaitForFullScreenSaver(run.pid(), kWaitMs);
  ASSERT_NE(window, nullptr) << saver;
  harness::PressKey(VK_SPACE);
  EXPECT_TRUE(run.WaitForExit(kWaitMs));
}

// The given setup program with one more song, of bytes bytes, written
// into folder: its copy takes many writes. Returns its path, or empty.
std::string WriteLongerSetupProgram(const Given &given, size_t bytes, const fixture::ScratchFolder &folder) {
  std::string stub;
  fixture::PayloadParts parts;
  if (!fixture::PartsOf(given.bytes, &stub, &parts)) return "";
  const std::string song(bytes, 'x');
  parts.entries.push_back({(uint8_t)setup::FileRole::kSong, "juk09999.wav", (uint32_t)song.size(),
                           setup::Sha256Of(song)});
  parts.data += song;
  parts.count++;
  const std::string program = folder / (given.name + " Setup.exe");
  return fixture::WriteFile(program, fixture::SetupProgramOf(stub, parts)) ? program : "";
}
constexpr size_t kLongSong = 64u << 20;

class SetupProgram : public testing::Test {
 protected:
  void SetUp() override {
    if (TheSetupProgram().name.empty()) GTEST_SKIP() << "no setup program given (ORVELL_SETUP_PROGRAM)";
  }
  // A case that failed half-way leaves the next one a clean machine.
  void TearDown() override {
    if (!given.name.empty() && KeyExists(PlacesOf(given.name).key)) Uninstall(given.name);
  }
  const Given &given = TheSetupProgram();

  // Starts the copy of the window of process pid and returns its worker
  // held once it has written a piece (the threads the click started).
  std::unique_ptr<HeldThreads> StartCopyHeld(DWORD pid, HWND dialog) {
    const std::set<DWORD> before = ThreadsOf(pid);
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    EXPECT_TRUE(WatchUntil([&] { return ProgressOf(dialog) > 0; }, kWaitMs));
    std::vector<DWORD> started;
    for (DWORD id : ThreadsOf(pid))
      if (!before.count(id)) started.push_back(id);
    auto held = std::make_unique<HeldThreads>(started);
    EXPECT_TRUE(held->Hold()) << started.size() << " threads started";
    return held;
  }

  // Closes the last page with the choice off, so that the desktop's saver
  // stays, and uninstalls.
  void CloseLastPageAndUninstall(harness::SaverProcess *run, HWND dialog) {
    SendMessageA(GetDlgItem(dialog, IDC_SETUP_SELECT), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageA(GetDlgItem(dialog, IDC_SETUP_CLOSE), BM_CLICK, 0, 0);
    ASSERT_TRUE(run->WaitForExit(kWaitMs));
    EXPECT_EQ(run->ExitCode(), 0u);
    Uninstall(given.name);
    ExpectNothingOf(given.name);
  }
};

TEST_F(SetupProgram, InstallsSilentlyAndItsUninstallStringRemovesEverything) {
  const Places p = PlacesOf(given.name);
  ExpectNothingOf(given.name);
  const std::string desktop_before = DesktopSaver();
  std::string out;
  ASSERT_EQ(RunSetup(given.path, "/S", &out), 0) << out;

  // The files, where the saver and its uninstaller look for them.
  std::string bytes;
  ASSERT_TRUE(fixture::ReadFile(p.saver, &bytes));
  EXPECT_EQ(bytes, given.FileBytes(given.name + ".scr"));
  size_t total = 0;
  std::string log = p.saver + "\r\n";
  for (const setup::PayloadFile &f : given.payload.files) {
    total += f.size;
    if (f.role != setup::FileRole::kContentFile && f.role != setup::FileRole::kSong) continue;
    ASSERT_TRUE(fixture::ReadFile(p.data + "\\" + f.name, &bytes)) << f.name;
    EXPECT_EQ(bytes, given.FileBytes(f.name)) << f.name;
    log += p.data + "\\" + f.name + "\r\n";
  }
  ASSERT_TRUE(fixture::ReadFile(p.install + "\\INSTALL.LOG", &bytes));
  EXPECT_EQ(bytes, log);
  EXPECT_EQ(FilesIn(p.install), (std::vector<std::string>{"INSTALL.LOG", "uninstaller.exe"}));

  // The uninstall entry: the uninstaller's seven values and what Apps &
  // features shows.
  std::map<std::string, std::string> v = Values(p.key);
  EXPECT_EQ(v["DisplayName"], given.name + " Screen Saver");
  EXPECT_EQ(v["UninstallString"], Quoted(p.install + "\\uninstaller.exe"));
  EXPECT_EQ(v["InstallLocation"], p.install);
  EXPECT_EQ(v["DisplayIcon"], p.saver);
  EXPECT_EQ(v["Publisher"], "Tarnwick LLC");
  EXPECT_EQ(v["VersionMajor"] + "." + v["VersionMinor"], v["DisplayVersion"].substr(0, v["DisplayVersion"].rfind('.')));
  EXPECT_EQ(v["NoModify"], "1");
  EXPECT_EQ(v["NoRepair"], "1");
  EXPECT_GE(std::stoul(v["EstimatedSize"]) * 1024, total);
  EXPECT_LE(std::stoul(v["EstimatedSize"]) * 1024, total + 2048 + log.size());
  // Silent: each user's choice of screen saver stays theirs.
  EXPECT_EQ(DesktopSaver(), desktop_before);

  ExpectRunsFullScreen(p.saver);
  Uninstall(given.name);
  ExpectNothingOf(given.name);
}

// The window, in the saver's own words, driven by the messages a user's
// clicks send; then the saver tried and configured.
TEST_F(SetupProgram, InstallsThroughItsWindow) {
  const Places p = PlacesOf(given.name);
  std::string title, description;
  {
    const std::string content = given.FileBytes(given.name + ".dat");
    content::ReadDialogTexts(content::MemoryContentFile(&content), &title, &description);
  }
  harness::SaverProcess run(given.path, "");
  HWND dialog = WaitForDialog(run.pid());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TextOf(dialog), title + " Setup");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_SETUP_TITLE)), title);
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_SETUP_DESCRIPTION)), description);
  const std::string places = TextOf(GetDlgItem(dialog, IDC_SETUP_PLACES));
  for (const std::string &place : {p.saver, p.data, p.install}) EXPECT_NE(places.find(place), std::string::npos) << places;
  EXPECT_NE(places.find(" MB"), std::string::npos) << places;

  // On each page, every button shows and has an Alt key of its own.
  const auto alt_keys_of_visible_buttons = [&] {
    std::string keys;
    for (int id : {IDOK, IDCANCEL, IDC_SETUP_SELECT, IDC_SETUP_TRY, IDC_SETUP_CLOSE}) {
      HWND b = GetDlgItem(dialog, id);
      if (!IsWindowVisible(b)) continue;
      const std::string text = TextOf(b);
      const size_t amp = text.find('&');
      EXPECT_NE(amp, std::string::npos) << text;
      if (amp == std::string::npos) continue;
      const char key = (char)toupper((unsigned char)text[amp + 1]);
      EXPECT_EQ(keys.find(key), std::string::npos) << text;
      keys += key;
    }
    return keys.size();
  };
  EXPECT_EQ(alt_keys_of_visible_buttons(), 2u);  // Install, Cancel
  ExpectNothingOf(given.name);

  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(GetDlgItem(dialog, IDC_SETUP_CLOSE)) != 0; }, kWaitMs));
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_SETUP_DONE)), title + " is installed.");
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, IDC_SETUP_SELECT), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(alt_keys_of_visible_buttons(), 3u);  // the choice, Try it now, Close
  EXPECT_TRUE(fixture::FileExists(p.saver));

  // Try it now: the installed saver, full screen.
  SendMessageA(GetDlgItem(dialog, IDC_SETUP_TRY), BM_CLICK, 0, 0);
  HWND saver = nullptr;
  EXPECT_TRUE(harness::WaitUntil([&] {
    saver = FindWindowA(harness::kSaverClass, nullptr);
    return saver && harness::FindChild(saver, harness::kSceneClass);
  }, kWaitMs));
  // Started by the setup program, it may not have the keyboard: it is closed.
  PostMessageA(saver, WM_CLOSE, 0, 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return FindWindowA(harness::kSaverClass, nullptr) == nullptr; }, kWaitMs));

  // Configured: its dialog in its own words, from the common-data folder.
  {
    harness::SaverProcess config(p.saver, "/c");
    HWND box = WaitForDialog(config.pid());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(box, IDC_SAVER_TITLE)), title);
    EXPECT_EQ(TextOf(GetDlgItem(box, IDC_DESCRIPTION)), description);
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(config.WaitForExit(kWaitMs));
  }

  // Close with the choice on: the desktop's saver is this one.
  SendMessageA(GetDlgItem(dialog, IDC_SETUP_CLOSE), BM_CLICK, 0, 0);
  ASSERT_TRUE(run.WaitForExit(kWaitMs));
  EXPECT_EQ(run.ExitCode(), 0u);
  char short_path[MAX_PATH];
  GetShortPathNameA(p.saver.c_str(), short_path, sizeof short_path);
  EXPECT_EQ(DesktopSaver(), short_path);
  Uninstall(given.name);
  ExpectNothingOf(given.name);
}

TEST_F(SetupProgram, CancelledInItsWindowWritesNothing) {
  harness::SaverProcess run(given.path, "");
  HWND dialog = WaitForDialog(run.pid());
  ASSERT_NE(dialog, nullptr);
  SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_TRUE(run.WaitForExit(kWaitMs));
  EXPECT_EQ(run.ExitCode(), 1u);
  ExpectNothingOf(given.name);
}

// While it copies, the window answers and repaints, and its progress bar
// moves with the bytes written, to the end.
TEST_F(SetupProgram, ItsWindowAnswersAndShowsItsProgressWhileItCopies) {
  fixture::ScratchFolder downloads("longer");
  harness::SaverProcess run(WriteLongerSetupProgram(given, kLongSong, downloads), "");
  HWND dialog = WaitForDialog(run.pid());
  ASSERT_NE(dialog, nullptr);
  HWND bar = GetDlgItem(dialog, IDC_SETUP_PROGRESS), status = GetDlgItem(dialog, IDC_SETUP_STATUS);
  EXPECT_FALSE(IsWindowVisible(bar));

  const std::unique_ptr<HeldThreads> worker = StartCopyHeld(run.pid(), dialog);
  const int first = ProgressOf(dialog), end = ProgressEndOf(dialog);
  EXPECT_GE(end * 1024.0, (double)kLongSong);
  EXPECT_LT(first, end);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(Answers(dialog));
  EXPECT_EQ(TextOf(status).rfind("Copied ", 0), 0u) << TextOf(status);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));

  // Let go, it goes on: held again further on, and then to its end.
  worker->Release();
  ASSERT_TRUE(WatchUntil([&] { return ProgressOf(dialog) > first; }, kWaitMs));
  ASSERT_TRUE(worker->Hold());
  const int further = ProgressOf(dialog);
  EXPECT_GT(further, first);
  EXPECT_LT(further, end);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SETUP_CLOSE)));
  worker->Release();
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(GetDlgItem(dialog, IDC_SETUP_CLOSE)) != 0; }, kWaitMs));
  EXPECT_FALSE(IsWindowVisible(bar));
  EXPECT_EQ(TextOf(status), "");
  std::string bytes;
  EXPECT_TRUE(fixture::ReadFile(PlacesOf(given.name).data + "\\juk09999.wav", &bytes));
  EXPECT_EQ(bytes.size(), kLongSong);

  CloseLastPageAndUninstall(&run, dialog);
}

// Cancel part-way through the copy: what was written goes, the window
// says so and stays, to install again or to close.
TEST_F(SetupProgram, CancelWhileItCopiesTakesBackWhatWasWritten) {
  const Places p = PlacesOf(given.name);
  fixture::ScratchFolder downloads("cancelled");
  harness::SaverProcess run(WriteLongerSetupProgram(given, kLongSong, downloads), "");
  HWND dialog = WaitForDialog(run.pid());
  ASSERT_NE(dialog, nullptr);
  {
    const std::unique_ptr<HeldThreads> worker = StartCopyHeld(run.pid(), dialog);
    EXPECT_TRUE(fixture::FileExists(p.saver)) << "nothing written yet";
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  }
  HWND status = GetDlgItem(dialog, IDC_SETUP_STATUS);
  ASSERT_TRUE(harness::WaitUntil([&] { return TextOf(status) == "Cancelled: nothing was installed."; }, kWaitMs))
      << TextOf(status);
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SETUP_PROGRESS)));
  ExpectNothingOf(given.name);

  SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  ASSERT_TRUE(run.WaitForExit(kWaitMs));
  EXPECT_EQ(run.ExitCode(), 1u);
  ExpectNothingOf(given.name);
}

// No places to install to, said in the window; a file that cannot be
// written, and a saver that cannot be tried, each said in a box over the
// window with its reason; the failed install leaves nothing.
TEST_F(SetupProgram, ItsWindowSaysEachFailureWithItsReason) {
  const Places p = PlacesOf(given.name);
  const auto words_over = [](HWND dialog) {
    HWND box = WaitForBoxOver(dialog);
    if (!box) return std::string("no box");
    const std::string words = WordsOf(box);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(box); }, kWaitMs));
    return words;
  };
  // What follows prefix in words up to the line's end: the reason.
  const auto reason_after = [](const std::string &words, const std::string &prefix) {
    const size_t at = words.find(prefix);
    if (at == std::string::npos) return std::string();
    const size_t from = at + prefix.size();
    return words.substr(from, words.find_first_of("\r\n", from) - from);
  };

  // No program-files folder to be had: no places, so nothing to install.
  {
    const std::string before = ShellFolder(CSIDL_PROGRAM_FILES);
    SetProgramFilesFolder("");
    harness::SaverProcess run(given.path, "");
    HWND dialog = WaitForDialog(run.pid());
    SetProgramFilesFolder(before);
    ASSERT_NE(dialog, nullptr);
    const std::string places = TextOf(GetDlgItem(dialog, IDC_SETUP_PLACES));
    EXPECT_NE(places.find(" cannot be installed here: the system's folders cannot be had."), std::string::npos)
        << places;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(run.WaitForExit(kWaitMs));
    EXPECT_EQ(run.ExitCode(), 4u);
  }
  ExpectNothingOf(given.name);

  // A folder where the saver program goes: it cannot be written.
  ASSERT_TRUE(CreateDirectoryA(p.saver.c_str(), nullptr));
  {
    harness::SaverProcess run(given.path, "");
    HWND dialog = WaitForDialog(run.pid());
    ASSERT_NE(dialog, nullptr);
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const std::string words = words_over(dialog);
    EXPECT_GT(reason_after(words, "was not installed: cannot write " + p.saver + ": ").size(), 1u) << words;
    EXPECT_NE(words.find("Nothing was changed."), std::string::npos) << words;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    ASSERT_TRUE(run.WaitForExit(kWaitMs));
    EXPECT_EQ(run.ExitCode(), 4u);
  }
  EXPECT_TRUE(RemoveDirectoryA(p.saver.c_str()));
  ExpectNothingOf(given.name);

  // Installed, its saver program then gone: Try it now says why it did not start.
  harness::SaverProcess run(given.path, "");
  HWND dialog = WaitForDialog(run.pid());
  ASSERT_NE(dialog, nullptr);
  SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return IsWindowVisible(GetDlgItem(dialog, IDC_SETUP_CLOSE)) != 0; }, kWaitMs));
  ASSERT_TRUE(DeleteFileA(p.saver.c_str()));
  PostMessageA(dialog, WM_COMMAND, IDC_SETUP_TRY, 0);
  const std::string words = words_over(dialog);
  EXPECT_GT(reason_after(words, "could not be started from " + p.saver + ": ").size(), 1u) << words;
  CloseLastPageAndUninstall(&run, dialog);
}

// Every way a setup program can reach its receiver broken: cut at each
// boundary of its payload, one byte changed in each file or in its table,
// and a table that lies with a digest to match.
TEST_F(SetupProgram, DamagedSetupProgramsSayItAndWriteNothing) {
  std::string stub;
  fixture::PayloadParts parts;
  ASSERT_TRUE(fixture::PartsOf(given.bytes, &stub, &parts));
  const setup::SetupPayload &p = given.payload;
  std::vector<std::pair<std::string, std::string>> cases = {
      {"the stub alone", given.bytes.substr(0, p.begin)},
      {"cut in the header", given.bytes.substr(0, p.begin + 12)},
      {"cut in the table", given.bytes.substr(0, p.begin + setup::kHeaderSize + 10)},
      {"cut before the files", given.bytes.substr(0, p.files[0].offset)},
      {"a byte short", given.bytes.substr(0, given.bytes.size() - 1)},
      {"a byte changed in a name", given.bytes},
  };
  cases.back().second[p.begin + setup::kHeaderSize + 3] ^= 1;
  for (const setup::PayloadFile &f : p.files) {
    cases.push_back({"cut in " + f.name, given.bytes.substr(0, f.offset + f.size / 2)});
    std::string changed = given.bytes;
    changed[f.offset + f.size / 2] ^= 0x40;
    cases.push_back({"a byte changed in " + f.name, changed});
  }
  const auto lying = [&](const std::string &what, const std::function<void(fixture::PayloadParts &)> &lie) {
    fixture::PayloadParts l = parts;
    lie(l);
    cases.push_back({what, fixture::SetupProgramOf(stub, l)});
  };
  lying("a count past the entries", [](fixture::PayloadParts &l) { l.count++; });
  lying("a size past the end", [](fixture::PayloadParts &l) {
    l.entries.back().size += 1000;
    l.data_bytes = (int64_t)l.data.size() + 1000;
  });
  lying("a name that leaves its folder", [](fixture::PayloadParts &l) { l.entries[1].name = "..\\..\\" + l.entries[1].name; });
  lying("a device's name", [](fixture::PayloadParts &l) { l.entries.back().name = "nul.exe"; });

  fixture::ScratchFolder downloads("damaged");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    const std::string program = downloads / "Broken Setup.exe";
    ASSERT_TRUE(fixture::WriteFile(program, c.second));
    std::string out;
    EXPECT_EQ(RunSetup(program, "/S", &out), 3) << out;
    EXPECT_NE(out.find(setup::kDamagedMessage), std::string::npos) << out;
    ExpectNothingOf(given.name);
  }

  // In its window: the words, and nothing else.
  const std::string program = downloads / "Broken Setup.exe";
  ASSERT_TRUE(fixture::WriteFile(program, cases[4].second));
  harness::SaverProcess run(program, "");
  HWND box = WaitForDialog(run.pid());
  ASSERT_NE(box, nullptr);
  std::string words;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    words += TextOf(child) + "\n";
  EXPECT_NE(words.find(setup::kDamagedMessage), std::string::npos) << words;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(run.WaitForExit(kWaitMs));
  EXPECT_EQ(run.ExitCode(), 3u);
  ExpectNothingOf(given.name);
}

TEST_F(SetupProgram, ASignedSetupProgramStillInstalls) {
  fixture::ScratchFolder downloads("signed");
  const std::string program = downloads / (given.name + " Setup.exe");
  ASSERT_TRUE(fixture::WriteFile(program, fixture::WithCertificateTable(given.bytes)));
  std::string out;
  ASSERT_EQ(RunSetup(program, "/S", &out), 0) << out;
  EXPECT_TRUE(fixture::FileExists(PlacesOf(given.name).saver));
  Uninstall(given.name);
  ExpectNothingOf(given.name);
}

// A second setup program of the same name with another content file and
// one song fewer: while a file of the earlier install is held open, or its
// install folder's drive is full, it fails and takes back all it wrote;
// then it replaces the earlier install cleanly.
TEST_F(SetupProgram, AFailurePartWayLeavesTheEarlierInstallAndAReplacementLeavesNothingOfIt) {
  const Places p = PlacesOf(given.name);
  std::string out;
  ASSERT_EQ(RunSetup(given.path, "/S", &out), 0) << out;
  const std::map<std::string, std::string> values_before = Values(p.key);
  std::string stub;
  fixture::PayloadParts parts;
  ASSERT_TRUE(fixture::PartsOf(given.bytes, &stub, &parts));
  const std::vector<std::string> data_before = FilesIn(p.data);

  // The newer saver: its content file's description changed, its last song gone.
  fixture::PayloadParts newer;
  newer.count = 0;
  size_t at = 0;
  std::string dropped;
  for (size_t i = 0; i < parts.entries.size(); i++) {
    fixture::PayloadEntry e = parts.entries[i];
    std::string bytes = parts.data.substr(at, e.size);
    at += e.size;
    const bool last_song = e.role == (uint8_t)setup::FileRole::kSong &&
                           parts.entries[i + 1].role != (uint8_t)setup::FileRole::kSong;
    if (last_song) {
      dropped = e.name;
      continue;
    }
    if (e.role == (uint8_t)setup::FileRole::kContentFile) bytes += "newer";
    e.size = (uint32_t)bytes.size();
    e.digest = setup::Sha256Of(bytes);
    newer.entries.push_back(e);
    newer.data += bytes;
    newer.count++;
  }
  ASSERT_FALSE(dropped.empty());
  fixture::ScratchFolder downloads("newer");
  const std::string program = downloads / (given.name + " Setup.exe");
  ASSERT_TRUE(fixture::WriteFile(program, fixture::SetupProgramOf(stub, newer)));

  // Each fault strikes part-way: the held file once the install has moved
  // the earlier files aside, the full drive when it writes the uninstaller
  // into the install folder, which the machine's program-files folder on
  // the small drive S: puts there.
  const struct {
    const char *what;
    std::function<std::function<void()>()> strike;  // returns what ends the fault
    const char *says;
  } kFaults[] = {
      {"the earlier content file held open, as a running saver holds it",
       [&] {
         HANDLE held = CreateFileA((p.data + "\\" + given.name + ".dat").c_str(), GENERIC_READ, 0,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
         EXPECT_NE(held, INVALID_HANDLE_VALUE);
         return std::function<void()>([held] { CloseHandle(held); });
       },
       ".dat"},
      {"a full drive",
       [&] {
         const std::string programs = fixture::SmallDriveRoot() + "Programs";
         CreateDirectoryA(programs.c_str(), nullptr);
         const std::string before = ShellFolder(CSIDL_PROGRAM_FILES);
         SetProgramFilesFolder(programs);
         auto filler = std::make_shared<fixture::DriveFiller>(fixture::SmallDriveRoot());
         EXPECT_TRUE(filler->full());
         return std::function<void()>([=]() mutable {
           filler.reset();
           SetProgramFilesFolder(before);
           EXPECT_TRUE(FilesIn(programs).empty()) << "the run left something on the full drive";
           fixture::RemoveTree(programs);
         });
       },
       "uninstaller.exe"},
  };
  for (const auto &fault : kFaults) {
    SCOPED_TRACE(fault.what);
    if (std::string(fault.what) == "a full drive" && fixture::SmallDriveRoot().empty()) {
      printf("no small drive S: here, so no full drive\n");
      continue;
    }
    const std::function<void()> end = fault.strike();
    EXPECT_EQ(RunSetup(program, "/S", &out), 4) << out;
    end();
    EXPECT_NE(out.find(fault.says), std::string::npos) << out;
    std::string bytes;
    for (const setup::PayloadFile &f : given.payload.files) {
      const std::string path = f.role == setup::FileRole::kSaverProgram  ? p.saver
                               : f.role == setup::FileRole::kUninstaller ? p.install + "\\" + f.name
                                                                         : p.data + "\\" + f.name;
      ASSERT_TRUE(fixture::ReadFile(path, &bytes)) << path;
      EXPECT_EQ(bytes, given.FileBytes(f.name)) << path;
    }
    EXPECT_EQ(FilesIn(p.data), data_before);
    EXPECT_EQ(FilesIn(p.install), (std::vector<std::string>{"INSTALL.LOG", "uninstaller.exe"}));
    EXPECT_FALSE(fixture::FileExists(p.saver + "~previous"));
    EXPECT_EQ(Values(p.key), values_before);
    ExpectRunsFullScreen(p.saver);
  }

  // Free again: the newer install replaces it, and nothing of the earlier
  // one is left unlisted.
  ASSERT_EQ(RunSetup(program, "/S", &out), 0) << out;
  std::string bytes;
  ASSERT_TRUE(fixture::ReadFile(p.data + "\\" + given.name + ".dat", &bytes));
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "newer");
  EXPECT_FALSE(fixture::FileExists(p.data + "\\" + dropped));
  for (const std::string &f : FilesIn(p.data)) EXPECT_EQ(f.find("~previous"), std::string::npos) << f;
  EXPECT_FALSE(fixture::FileExists(p.saver + "~previous"));
  Uninstall(given.name);
  ExpectNothingOf(given.name);
}

}  // namespace
