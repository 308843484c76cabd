// The saver full screen for a long time: every few seconds the focus goes to
// a password prompt and comes back, so the scene window is destroyed and made
// anew each time, and short songs end and start all the while. The saver
// process's private memory, address space, handles, threads and windows must
// stay flat, and no scene window may write a file in the temporary folder:
// its pictures are decoded in memory.
//
// The run lasts ORVELL_SOAK_SECONDS seconds, 60 when that is not set.
#include <gtest/gtest.h>

#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "jpeg_fixture.h"
#include "saver_harness.h"
#include "song_fixture.h"

namespace {

using harness::SaverCopy;
using harness::SaverProcess;

using harness::kSceneClass;
constexpr char kPromptClass[] = "PasswordPromptStandIn";
using harness::kStartTimeout;
// Each step waits for the state it needs and goes on as soon as it comes;
// the bound is for a state that never comes, generous because a machine
// busy with other runs can take seconds over one step.
constexpr DWORD kStepTimeout = 30000;
constexpr DWORD kSettle = 1000;      // from a new scene window to its measurement
constexpr DWORD kSceneUp = 3000;     // how long each scene window runs
constexpr DWORD kFocusAway = 500;    // how long the prompt keeps the focus
constexpr DWORD kSongPoll = 100;     // how often the playing song is looked for
constexpr DWORD kSampleEvery = 250;  // how often a scene window's usage is read
constexpr int kWarmUp = 2;           // scene windows before the baseline

// Bounds on growth from the baseline to the end of the run. One scene
// window's textures alone take more than 2 MiB, so a scene left behind per
// focus change would pass the memory bounds within a few changes.
constexpr SIZE_T kPrivateGrowth = 4u << 20;
constexpr SIZE_T kVirtualGrowth = 8u << 20;
constexpr ULONG kHandleGrowth = 8;
constexpr ULONG kThreadGrowth = 2;

DWORD SoakSeconds() {
  char text[16] = "";
  if (!GetEnvironmentVariableA("ORVELL_SOAK_SECONDS", text, sizeof text)) return 60;
  const long seconds = strtol(text, nullptr, 10);
  return seconds > 0 ? (DWORD)seconds : 60;
}

using QuerySystemFn = NTSTATUS(NTAPI *)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
using QueryObjectFn = NTSTATUS(NTAPI *)(HANDLE, OBJECT_INFORMATION_CLASS, PVOID, ULONG, PULONG);

QuerySystemFn QuerySystem() {
  static const auto query = (QuerySystemFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                                                     "NtQuerySystemInformation");
  return query;
}

// One process's entry of the system's process list, copied out.
bool ReadProcessEntry(DWORD pid, SYSTEM_PROCESS_INFORMATION *entry) {
  if (!QuerySystem()) return false;
  std::vector<char> list(1 << 20);
  ULONG size = 0;
  if (QuerySystem()(SystemProcessInformation, list.data(), (ULONG)list.size(), &size) != 0)
    return false;
  for (size_t at = 0;;) {
    const auto *p = (const SYSTEM_PROCESS_INFORMATION *)&list[at];
    if ((DWORD)(UINT_PTR)p->UniqueProcessId == pid) {
      *entry = *p;
      return true;
    }
    if (!p->NextEntryOffset) return false;
    at += p->NextEntryOffset;
  }
}

// The handles one process holds now, found one value at a time: each value
// its handle table can hold is copied into this process, and a copy that
// succeeds is a handle it holds. The copies are closed at once and open
// nothing in the process looked at.
//
// Wine's process list gives as a process's handle count the size of its
// handle table, so every handle the process holds lies below it. (That size
// doubles whenever every slot is taken and never shrinks, so it is no count
// of handles itself: one moment with more handles open than ever before
// would raise it for the rest of the run.)
//
// The system's list of every process's handles (SystemHandleInformation)
// is not read. Wine's server walks each process's table for it up to the
// table's last entry with an unsigned index, and a process that holds no
// handle yet, which every process does for a moment as it starts, has -1
// there: the server reads past the table and crashes, and every program of
// the prefix, the other cases' included, then waits for it until CTest's
// timeout.
class ProcessHandles {
 public:
  explicit ProcessHandles(DWORD pid) : process_(OpenProcess(PROCESS_DUP_HANDLE, FALSE, pid)) {}
  ~ProcessHandles() {
    if (process_) CloseHandle(process_);
  }
  ProcessHandles(const ProcessHandles &) = delete;
  ProcessHandles &operator=(const ProcessHandles &) = delete;

  bool ok() const { return process_ != nullptr; }

  // Calls visit(copy) for each handle the process holds, below a table of
  // table_size entries, and returns how many it holds.
  template <typename Visit>
  ULONG ForEach(ULONG table_size, Visit visit) const {
    ULONG held = 0;
    for (ULONG index = 1; index <= table_size; index++) {
      HANDLE mine = nullptr;
      if (!DuplicateHandle(process_, (HANDLE)(UINT_PTR)(index * 4), GetCurrentProcess(), &mine, 0,
                           FALSE, DUPLICATE_SAME_ACCESS))
        continue;
      held++;
      visit(mine);
      CloseHandle(mine);
    }
    return held;
  }

 private:
  HANDLE process_;
};

// What the system tells of one process. Wine reports no GDI objects or
// handles of another process through GetGuiResources and
// GetProcessHandleCount, and GetProcessMemoryInfo gives zeros for one; the
// process list carries the kernel's own thread count and the memory
// counters (private memory is PagefileUsage), and the handles are counted
// one by one.
struct Usage {
  SIZE_T private_bytes = 0, virtual_bytes = 0;
  ULONG handles = 0, threads = 0;
  int windows = 0;  // top-level windows of the process and all their children
};

// The larger of two samples, field by field.
Usage MostOf(const Usage &a, const Usage &b) {
  Usage u;
  u.private_bytes = std::max(a.private_bytes, b.private_bytes);
  u.virtual_bytes = std::max(a.virtual_bytes, b.virtual_bytes);
  u.handles = std::max(a.handles, b.handles);
  u.threads = std::max(a.threads, b.threads);
  u.windows = std::max(a.windows, b.windows);
  return u;
}

BOOL CALLBACK CountChild(HWND, LPARAM lp) {
  ++*(int *)lp;
  return TRUE;
}

struct WindowCount {
  DWORD pid;
  int n;
};

BOOL CALLBACK CountTop(HWND window, LPARAM lp) {
  auto *c = (WindowCount *)lp;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == c->pid) {
    c->n++;
    EnumChildWindows(window, CountChild, (LPARAM)&c->n);
  }
  return TRUE;
}

bool Measure(DWORD pid, Usage *u) {
  SYSTEM_PROCESS_INFORMATION entry;
  const ProcessHandles handles(pid);
  if (!handles.ok() || !ReadProcessEntry(pid, &entry)) return false;
  u->private_bytes = entry.VirtualMemoryCounters.PagefileUsage;
  u->virtual_bytes = entry.VirtualMemoryCounters.VirtualSize;
  u->handles = handles.ForEach(entry.HandleCount, [](HANDLE) {});
  u->threads = entry.NumberOfThreads;
  WindowCount count = {pid, 0};
  EnumWindows(CountTop, (LPARAM)&count);
  u->windows = count.n;
  return true;
}

// Names in folder, "." and ".." left out.
std::vector<std::string> FilesIn(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The song the saver plays, seen from outside: the wave device holds the
// playing file open, so the song that plays is the one whose file is among
// the saver's handles. The watch never opens a song itself: a file held open
// for writing, however briefly, makes the wave device's own open of it fail
// at that moment, and the saver then plays that song as "MPEGVideo", which
// loads a second media stack into the process for good (ALSA's "Unknown SEQ
// default" on the output, some 34 MiB of address space, a thread): a step
// that no scene window caused and the bounds below would count.
class SongWatch {
 public:
  SongWatch(DWORD pid, std::vector<std::string> paths)
      : pid_(pid), handles_(pid), seen_(paths.size()) {
    for (const std::string &path : paths) names_.push_back("\\" + path.substr(path.rfind('\\') + 1));
  }

  // Whether the saver's handles can be read at all.
  bool ok() const { return handles_.ok(); }

  // Looks for the playing song when kSongPoll has passed since the last look.
  void Poll() {
    if (GetTickCount() - last_poll_ < kSongPoll) return;
    last_poll_ = GetTickCount();
    SYSTEM_PROCESS_INFORMATION entry;
    if (!ok() || !ReadProcessEntry(pid_, &entry)) return;
    handles_.ForEach(entry.HandleCount, [this](HANDLE mine) {
      if (GetFileType(mine) != FILE_TYPE_DISK) return;
      const int song = SongOf(NameOf(mine));
      if (song < 0) return;
      seen_[song] = true;
      if (last_ >= 0 && last_ != song) changes_++;
      last_ = song;
    });
  }
  // The scene window went, and its music with it: a song that plays next
  // was started by a new scene, not by the end of the one before.
  void SceneEnded() { last_ = -1; }

  int changes() const { return changes_; }
  bool AllSeen() const { return std::all_of(seen_.begin(), seen_.end(), [](bool s) { return s; }); }

 private:
  // The name of an open file, through this process's copy of the handle.
  static std::string NameOf(HANDLE mine) {
    static const auto query = (QueryObjectFn)(void *)GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                                                     "NtQueryObject");
    if (!query) return "";
    std::vector<char> info(4096);
    std::string name;
    ULONG length = 0;
    if (query(mine, ObjectNameInformation, info.data(), (ULONG)info.size(), &length) == 0) {
      const UNICODE_STRING &text = ((const OBJECT_NAME_INFORMATION *)info.data())->Name;
      const int wide = text.Length / (int)sizeof(WCHAR);
      const int bytes = WideCharToMultiByte(CP_ACP, 0, text.Buffer, wide, nullptr, 0, nullptr, nullptr);
      if (bytes > 0) {
        name.resize((size_t)bytes);
        WideCharToMultiByte(CP_ACP, 0, text.Buffer, wide, &name[0], bytes, nullptr, nullptr);
      }
    }
    return name;
  }

  // The song whose file name ends name, or -1.
  int SongOf(const std::string &name) const {
    for (size_t i = 0; i < names_.size(); i++)
      if (name.size() >= names_[i].size() &&
          _stricmp(name.c_str() + name.size() - names_[i].size(), names_[i].c_str()) == 0)
        return (int)i;
    return -1;
  }

  DWORD pid_;
  ProcessHandles handles_;
  std::vector<std::string> names_;  // each song's "\name"
  std::vector<bool> seen_;
  int last_ = -1, changes_ = 0;
  DWORD last_poll_ = 0;
};

// Sets an environment variable of this process (and so of the processes it
// starts) for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char *name, const std::string &value) : name_(name) {
    char old[MAX_PATH];
    DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
    had_ = n > 0 && n < sizeof old;
    if (had_) old_ = old;
    SetEnvironmentVariableA(name, value.c_str());
  }
  ~ScopedEnvironment() { SetEnvironmentVariableA(name_, had_ ? old_.c_str() : nullptr); }
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

 private:
  const char *name_;
  std::string old_;
  bool had_ = false;
};

std::string Picture(int i, int width, int height) {
  return fixture::EncodeJpeg(width, height, [i](int x, int y) {
    return fixture::Rgb{(uint8_t)(x + 40 * i), (uint8_t)(y * 2), (uint8_t)(220 - 35 * i)};
  });
}

std::string MiB(SIZE_T bytes) {
  char text[32];
  snprintf(text, sizeof text, "%.1f MiB", bytes / 1048576.0);
  return text;
}

TEST(Soak, FocusComesAndGoesAndSongsPlay) {
  const DWORD seconds = SoakSeconds();
  // On Windows 98 a saver with a password asks for it before it closes: the
  // stand-in prompt takes the focus, and closing it (a wrong password) gives
  // the focus back to the saver, which runs on.
  harness::StandInProvider provider("prompt 1000000");
  ASSERT_TRUE(provider.ok());
  harness::ScopedValue use_password("Control Panel\\Desktop", "ScreenSaveUsePassword");
  use_password.SetNumber(1);

  // A cube of six pictures and three songs that play in turn, each for well
  // under a second on the test machine's null audio device.
  writer::SaverContent c = harness::SampleContent("Soak: the reef by day and night");
  c.settings.PictureCount = 6;
  c.pictures.clear();
  for (int i = 0; i < 6; i++) c.pictures.push_back(Picture(i, 200 + 60 * i, 150 + 40 * i));
  SaverCopy saver(c);
  ASSERT_TRUE(saver.ok());
  std::vector<std::string> songs;
  const struct {
    const char *name;
    int ms;
  } song_files[] = {{"juka0001.wav", 2400}, {"jukb0002.wav", 1600}, {"jukc0003.wav", 3200}};
  for (const auto &s : song_files) {
    songs.push_back(saver.folder() + "\\" + s.name);
    ASSERT_TRUE(fixture::WriteFile(songs.back(), fixture::WavSong(s.ms)));
  }
  harness::ProgramVersion version(saver.file_name(), "win98");

  // A temporary folder of the saver's own, watched for any file a scene
  // window would write and delete there.
  fixture::ScratchFolder temp("soaktemp");
  HANDLE temp_changes = FindFirstChangeNotificationA(temp.path().c_str(), FALSE,
                                                     FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(temp_changes, INVALID_HANDLE_VALUE);
  std::unique_ptr<SaverProcess> started;
  {
    ScopedEnvironment tmp("TMP", temp.path()), temp_var("TEMP", temp.path());
    started = std::make_unique<SaverProcess>(saver.path(), "/s");
  }
  SaverProcess &run = *started;
  ASSERT_TRUE(run.started());
  HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
  ASSERT_NE(w, nullptr);

  SongWatch watch(run.pid(), songs);
  ASSERT_TRUE(watch.ok()) << "the saver's handles can be read";
  auto pump = [&](DWORD ms) { harness::WaitUntil([&] { watch.Poll(); return false; }, ms); };
  auto wait = [&](const std::function<bool()> &pred, DWORD ms) {
    return harness::WaitUntil([&] { watch.Poll(); return pred(); }, ms);
  };
  auto scene = [&] { return harness::FindChild(w, kSceneClass); };
  auto prompt = [&] { return harness::FindTopWindow(run.pid(), kPromptClass); };

  std::vector<Usage> samples;
  int temp_uses = 0;
  HWND previous = nullptr;
  const DWORD start = GetTickCount();
  printf("%6s %8s %12s %12s %8s %8s %8s\n", "scene", "seconds", "private KiB", "virtual KiB",
         "handles", "threads", "windows");
  for (int cycle = 0; GetTickCount() - start < seconds * 1000 || cycle <= kWarmUp + 1; cycle++) {
    SCOPED_TRACE("scene window " + std::to_string(cycle + 1));
    ASSERT_TRUE(wait([&] { return scene() != nullptr; }, kStepTimeout)) << "the scene comes back";
    EXPECT_NE(scene(), previous) << "a new scene window";
    previous = scene();
    pump(kSettle);

    // The most the saver held while this scene window ran: a sample taken
    // between two songs, when the wave device's threads and the song's
    // window have gone for a moment, would otherwise stand for the scene.
    Usage u;
    ASSERT_TRUE(Measure(run.pid(), &u));
    DWORD sampled = GetTickCount();
    harness::WaitUntil([&] {
      watch.Poll();
      Usage now;
      if (GetTickCount() - sampled >= kSampleEvery && Measure(run.pid(), &now)) {
        u = MostOf(u, now);
        sampled = GetTickCount();
      }
      return false;
    }, kSceneUp - kSettle);
    samples.push_back(u);
    printf("%6d %8lu %12lu %12lu %8lu %8lu %8d\n", cycle + 1,
           (unsigned long)((GetTickCount() - start) / 1000), (unsigned long)(u.private_bytes >> 10),
           (unsigned long)(u.virtual_bytes >> 10), u.handles, u.threads, u.windows);
    fflush(stdout);
    EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{}) << "no picture file left behind";
    if (WaitForSingleObject(temp_changes, 0) == WAIT_OBJECT_0) temp_uses++;
    FindNextChangeNotification(temp_changes);

    // The focus goes to the prompt and the scene window with it.
    harness::PressKey('Q');
    ASSERT_TRUE(wait([&] { return prompt() != nullptr; }, kStepTimeout)) << "the prompt shows";
    EXPECT_TRUE(wait([&] { return scene() == nullptr; }, kStepTimeout)) << "the scene leaves";
    watch.SceneEnded();
    pump(kFocusAway);
    PostMessageA(prompt(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(wait([&] { return prompt() == nullptr; }, kStepTimeout));
    ASSERT_TRUE(run.Running()) << "the saver ended; its trace:\n" << harness::SaverTrace(run.pid());
  }
  const int scenes = (int)samples.size();

  // Without a password the next key press ends the saver.
  use_password.SetNumber(0);
  ASSERT_TRUE(wait([&] { return scene() != nullptr; }, kStepTimeout));
  harness::PressKey('Q');
  ASSERT_TRUE(run.WaitForExit(kStepTimeout));
  EXPECT_EQ(run.ExitCode(), 0u);
  FindCloseChangeNotification(temp_changes);

  // Nothing in the saver's temporary folder, ever, and the Windows folder's
  // old fallback name never used.
  EXPECT_EQ(FilesIn(temp.path()), std::vector<std::string>{});
  EXPECT_EQ(temp_uses, 0) << "a scene window wrote in the temporary folder";
  char windows[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
  EXPECT_FALSE(fixture::FileExists(std::string(windows) + "\\QVF1234.TMP"));

  // Songs ended and the next ones started within scene windows.
  EXPECT_TRUE(watch.AllSeen()) << "every song played";
  EXPECT_GE(watch.changes(), scenes) << "songs ended and the next started";

  // Flat from the baseline (after the warm-up) to the end: the last scene
  // windows against the first ones after the warm-up, the smallest of each
  // group, so that a peak of one scene window counts for neither.
  ASSERT_GT(scenes, kWarmUp + 1);
  auto least = [&](size_t from, size_t to, auto field) {
    auto value = field(samples[from]);
    for (size_t i = from; i < to; i++) value = std::min(value, field(samples[i]));
    return value;
  };
  const size_t group = std::max<size_t>(1, (scenes - kWarmUp) / 4);
  const size_t base_from = kWarmUp, base_to = kWarmUp + group, end_from = scenes - group;
  auto growth = [&](auto field) {
    const auto base = least(base_from, base_to, field), end = least(end_from, scenes, field);
    return end > base ? end - base : 0;
  };
  const SIZE_T private_growth = growth([](const Usage &u) { return u.private_bytes; });
  const SIZE_T virtual_growth = growth([](const Usage &u) { return u.virtual_bytes; });
  const ULONG handle_growth = growth([](const Usage &u) { return u.handles; });
  const ULONG thread_growth = growth([](const Usage &u) { return u.threads; });
  // The song's pictures window comes and goes with each song, and the wave
  // device's threads with the device: each scene window's most, compared
  // by the smallest of each group, is raised by a window or thread left
  // behind and by neither's coming and going.
  const int window_growth = growth([](const Usage &u) { return u.windows; });
  printf("%d scene windows in %lu s, %d song changes; growth: private %s, virtual %s, "
         "%lu handles, %lu threads, %d windows\n",
         scenes, (unsigned long)((GetTickCount() - start) / 1000), watch.changes(),
         MiB(private_growth).c_str(), MiB(virtual_growth).c_str(), handle_growth, thread_growth,
         window_growth);
  EXPECT_LE(private_growth, kPrivateGrowth);
  EXPECT_LE(virtual_growth, kVirtualGrowth);
  EXPECT_LE(handle_growth, kHandleGrowth);
  EXPECT_LE(thread_growth, kThreadGrowth);
  EXPECT_EQ(window_growth, 0);
}

}  // namespace
