// The song list and playback with the real list box and the real media
// control interface under Wine. Each test owns a parent window that stands in
// for the scene window and pumps its messages to receive MM_MCINOTIFY.
#include <gtest/gtest.h>

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "playlist.h"
#include "song_order.h"
#include "song_fixture.h"
#include "win_fixture.h"

namespace {

using fixture::ScratchFolder;
using fixture::WavSong;

constexpr UINT kWaveAudio = MCI_DEVTYPE_WAVEFORM_AUDIO;
constexpr UINT kDigitalVideo = MCI_DEVTYPE_DIGITAL_VIDEO;  // the "MPEGVideo" device

// A 0.3-second MP3 tone made at build time.
std::string Mp3Song() {
  std::string bytes;
  EXPECT_TRUE(fixture::ReadFile(MUSIC_TEST_MP3, &bytes)) << MUSIC_TEST_MP3;
  return bytes;
}

UINT DeviceType(MCIDEVICEID device) {
  MCI_GETDEVCAPS_PARMS caps = {};
  caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
  if (mciSendCommandA(device, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM, (DWORD_PTR)&caps) != 0) return 0;
  return caps.dwReturn;
}

// How many MCI devices the process has open.
int OpenDevices() {
  DWORD quantity = 0;
  MCI_SYSINFO_PARMSA sysinfo = {};
  sysinfo.lpstrReturn = (LPSTR)&quantity;
  sysinfo.dwRetSize = sizeof quantity;
  if (mciSendCommandA(MCI_ALL_DEVICE_ID, MCI_SYSINFO, MCI_SYSINFO_QUANTITY | MCI_SYSINFO_OPEN,
                      (DWORD_PTR)&sysinfo) != 0)
    return -1;
  return (int)quantity;
}

// What a device plays: the file of a waveaudio device, "MPEGVideo" for the
// MPEGVideo device (which does not report its file), "" for no device.
std::string Playing(MCIDEVICEID device) {
  if (device == 0) return "";
  if (DeviceType(device) == kDigitalVideo) return "MPEGVideo";
  char file[MAX_PATH + 64] = {};
  MCI_INFO_PARMSA info = {};
  info.lpstrReturn = file;
  info.dwRetSize = sizeof file;
  if (mciSendCommandA(device, MCI_INFO, MCI_INFO_FILE, (DWORD_PTR)&info) != 0) return "?";
  return file;
}

// The texts of a list box, in its order.
std::vector<std::string> Entries(HWND box) {
  std::vector<std::string> entries;
  const int count = (int)SendMessageA(box, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    std::string text((size_t)SendMessageA(box, LB_GETTEXTLEN, i, 0), '\0');
    SendMessageA(box, LB_GETTEXT, i, (LPARAM)&text[0]);
    entries.push_back(text);
  }
  return entries;
}

// The texts in the alphabetical order of a sorted list box.
std::vector<std::string> SortedByListBox(HWND parent, const std::vector<std::string> &texts) {
  HWND box = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_HASSTRINGS | LBS_SORT, 0, 0, 0, 0,
                             parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  for (const std::string &text : texts) SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  const std::vector<std::string> sorted = Entries(box);
  DestroyWindow(box);
  return sorted;
}

// The names a directory search returns, in its own order.
std::vector<std::string> SearchOrder(const std::string &folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\juk?????.*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// The list as the order rule sees it, to run the rule next to the list box.
struct ModelSongs {
  std::vector<std::string> items;
  bool Take(int index, std::string *text) {
    *text = items[index];
    return true;
  }
  void Replace(int index, const std::string &text) { items[index] = text; }
};

// The parent's record of MM_MCINOTIFY, and the slot of the playing device.
struct Notice {
  WPARAM code;
  LPARAM device;
};
std::vector<Notice> g_notices;
std::vector<std::string> g_started;  // what each notification started
SongListState g_songs;  // the songs of the parent, as a scene window owns them
std::vector<std::string> ListEntries() { return Entries(g_songs.SongList); }

// As the scene window does: a song's successful end starts the next one
// while a list exists; every other notification is ignored.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == MM_MCINOTIFY) {
    g_notices.push_back({wparam, lparam});
    if (wparam == MCI_NOTIFY_SUCCESSFUL && g_songs.SongList)
      g_started.push_back(PlayNextSong(&g_songs) ? Playing(g_songs.SongDeviceId) : "(none)");
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

int CountNotices(WPARAM code) {
  return (int)std::count_if(g_notices.begin(), g_notices.end(),
                            [code](const Notice &n) { return n.code == code; });
}

// Dispatches messages until done() or timeout_ms; returns done().
bool PumpUntil(const std::function<bool()> &done, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (done()) return true;
    if (GetTickCount() - start >= timeout_ms) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}
void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

class SongTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const ATOM registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = ParentProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "SongTestParent";
      return RegisterClassA(&wc);
    }();
    ASSERT_NE(registered, 0);
    parent_ = CreateWindowExA(0, "SongTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr);
    g_notices.clear();
    g_started.clear();
    g_songs = SongListState{};
  }
  void TearDown() override {
    CloseSongList(&g_songs);
    if (parent_) DestroyWindow(parent_);
  }
  // A scratch folder that outlives TearDown: the song list's device holds
  // the playing song's file open until the list is closed there, and a
  // folder removed before that would be left behind with the song in it.
  const ScratchFolder &Folder(const std::string &tag) {
    folders_.push_back(std::make_unique<ScratchFolder>(tag));
    return *folders_.back();
  }
  // Writes song files into folder in the order given.
  static void WriteSongs(const ScratchFolder &folder,
                         const std::vector<std::pair<std::string, std::string>> &songs) {
    for (const auto &song : songs) ASSERT_TRUE(fixture::WriteFile(folder / song.first, song.second));
  }

  HWND parent_ = nullptr;
  std::vector<std::unique_ptr<ScratchFolder>> folders_;
};

TEST_F(SongTest, ListIsAHiddenChildListBoxOfItsParent) {
  EXPECT_EQ(PlayNextSong(&g_songs), 0) << "no list yet";
  for (int sorted = 0; sorted <= 1; ++sorted) {
    SCOPED_TRACE(sorted ? "sorted" : "unsorted");
    HWND list = CreateSongList(&g_songs, 0, parent_, sorted ? 729 : 12, sorted);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(g_songs.SongList, list);
    EXPECT_EQ(GetParent(list), parent_);
    char text[64];
    GetClassNameA(list, text, sizeof text);
    EXPECT_STRCASEEQ(text, "LISTBOX");
    GetWindowTextA(list, text, sizeof text);
    EXPECT_STREQ(text, "For Songs");
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & WS_VISIBLE);
    EXPECT_TRUE(style & LBS_HASSTRINGS);
    EXPECT_EQ((style & LBS_SORT) == LBS_SORT, sorted == 1);
    EXPECT_EQ(GetDlgCtrlID(list), sorted ? 729 : 12);
    EXPECT_EQ((HINSTANCE)GetWindowLongA(list, GWL_HINSTANCE), GetModuleHandleA(nullptr));
    RECT r;
    GetWindowRect(list, &r);
    EXPECT_EQ(r.right - r.left, 0);
    EXPECT_EQ(r.bottom - r.top, 0);

    for (const char *song : {"C:\\songs\\jukc.wav", "C:\\songs\\juka.wav", "C:\\songs\\jukb.wav"})
      EXPECT_EQ(AddSong(&g_songs, song), 1);
    EXPECT_EQ(ListEntries(),
              sorted ? (std::vector<std::string>{"C:\\songs\\juka.wav", "C:\\songs\\jukb.wav",
                                                 "C:\\songs\\jukc.wav"})
                     : (std::vector<std::string>{"C:\\songs\\jukc.wav", "C:\\songs\\juka.wav",
                                                 "C:\\songs\\jukb.wav"}));

    EXPECT_EQ(DestroySongList(&g_songs), 1);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(g_songs.SongList, nullptr);
    EXPECT_EQ(AddSong(&g_songs, "C:\\songs\\jukd.wav"), 0);
    EXPECT_EQ(PlayNextSong(&g_songs), 0);
    EXPECT_EQ(DestroySongList(&g_songs), 0);
  }
}

TEST_F(SongTest, SortedOrderWhateverTheSearchOrder) {
  const ScratchFolder &folder = Folder("sorted");
  const std::string wav = WavSong(400);
  // The directory search orders these by character codes, the list box
  // alphabetically (it passes over '-' and puts '~' before letters).
  WriteSongs(folder, {{"jukc0003.wav", wav},
                      {"juka0001.wav", wav},
                      {"juk~0004.wav", wav},
                      {"other001.wav", wav},
                      {"juk-b002.wav", wav}});
  std::vector<std::string> found;
  for (const std::string &name : SearchOrder(folder.path())) found.push_back(folder / name);
  ASSERT_EQ(found.size(), 4u);
  const std::vector<std::string> expected = SortedByListBox(parent_, found);
  ASSERT_NE(found, expected) << "the search returns another order than the list box's";

  // The data folder as the saver resolves it, with its trailing backslash.
  ASSERT_EQ(FillSongList(&g_songs, parent_, (folder.path() + "\\").c_str()), 1);
  EXPECT_EQ(GetDlgCtrlID(g_songs.SongList), 729);
  EXPECT_TRUE(GetWindowLongA(g_songs.SongList, GWL_STYLE) & LBS_SORT);
  EXPECT_EQ(ListEntries(), expected);

  // Two passes in sorted order, the first song started by the filling.
  for (int play = 0; play < 8; ++play) {
    if (play > 0) {
      ASSERT_EQ(PlayNextSong(&g_songs), 1) << "play " << play;
    }
    ASSERT_NE(g_songs.SongDeviceId, 0u);
    EXPECT_EQ(Playing(g_songs.SongDeviceId), expected[play % 4]) << "play " << play;
  }
  EXPECT_EQ(ListEntries(), expected) << "an unshuffled list never changes";
}

// The first name the search returns decides; the shuffled list is the
// sorted one reshuffled by the order rule with the same random draws.
TEST_F(SongTest, FirstNameFoundDecidesTheShuffle) {
  const std::vector<std::vector<std::string>> cases = {
      {"juk_0001.wav", "juk_0002.wav", "juk_0003.wav", "juk_0004.wav", "juk_0005.wav"},
      {"jukx0001.wav", "jukx0002.wav", "jukx0003.wav", "jukx0004.wav", "jukx0005.wav"},
      {"juk_0001.wav", "juka0002.wav", "jukb0003.wav", "jukc0004.wav", "jukd0005.wav"},
  };
  const std::string wav = WavSong(200);
  unsigned seed = 1;
  for (const auto &names : cases) {
    ScratchFolder folder("shuffle");
    std::vector<std::string> sorted;
    for (const std::string &name : names) {
      ASSERT_TRUE(fixture::WriteFile(folder / name, wav));
      sorted.push_back(folder / name);
    }
    const std::string first = SearchOrder(folder.path()).at(0);
    SCOPED_TRACE("first found: " + first);
    ModelSongs model{sorted};
    if (first[3] == '_') {
      bool first_pass = true;
      std::srand(seed);
      music::ReshuffleSongs(model, (int)sorted.size(), &first_pass, [] { return std::rand(); });
      ASSERT_NE(model.items, sorted) << "pick a seed that moves the songs";
    }
    std::srand(seed);
    ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
    EXPECT_EQ(ListEntries(), model.items);
    EXPECT_EQ(Playing(g_songs.SongDeviceId), model.items[0]);
    CloseSongList(&g_songs);
    ++seed;
  }
}

// Many passes driven directly (the songs do not exist, so nothing plays and
// nothing is waited for): the list box follows the order rule exactly, and
// the song that ended a pass never starts the next.
TEST_F(SongTest, ReshuffleOfTheListBoxFollowsTheOrderRule) {
  // Each failed open costs a few milliseconds: fewer passes for longer lists.
  for (auto [count, passes] : {std::pair{2, 100}, std::pair{3, 50}, std::pair{5, 20}}) {
    SCOPED_TRACE(std::to_string(count) + " songs");
    ASSERT_NE(CreateSongList(&g_songs, 1, parent_, 729, 1), nullptr);
    ModelSongs model;
    for (int i = 0; i < count; ++i) {
      model.items.push_back("C:\\no such folder\\juk_000" + std::to_string(i) + ".wav");
      ASSERT_EQ(AddSong(&g_songs, model.items.back().c_str()), 1);
    }
    bool first_pass = true;
    for (int pass = 0; pass < passes; ++pass) {
      const std::string ended = ListEntries().back();
      const unsigned seed = 7919u * pass + count;
      std::srand(seed);
      EXPECT_EQ(PlayNextSong(&g_songs), 0);
      std::srand(seed);
      music::ReshuffleSongs(model, count, &first_pass, [] { return std::rand(); });
      const std::vector<std::string> entries = ListEntries();
      ASSERT_EQ(entries, model.items) << "pass " << pass;
      if (pass > 0) {
        ASSERT_NE(entries.front(), ended) << "pass " << pass;
      }
      for (int rest = 1; rest < count; ++rest) EXPECT_EQ(PlayNextSong(&g_songs), 0);
      ASSERT_EQ(ListEntries(), entries) << "the list changes only when a pass starts";
    }
    EXPECT_EQ(g_songs.SongDeviceId, 0u);
    ASSERT_EQ(DestroySongList(&g_songs), 1);
  }
}

// The same with songs that really play: what starts each pass is never
// what ended the pass before, whatever the random draws.
TEST_F(SongTest, SongThatEndedAPassNeverStartsTheNext) {
  const ScratchFolder &folder = Folder("boundary");
  const std::string wav = WavSong(200);
  WriteSongs(folder, {{"juk_0001.wav", wav}, {"juk_0002.wav", wav}});
  std::srand(GetTickCount());
  ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
  std::vector<std::string> played = {Playing(g_songs.SongDeviceId)};
  for (int play = 1; play < 60; ++play) {
    ASSERT_EQ(PlayNextSong(&g_songs), 1) << "play " << play;
    played.push_back(Playing(g_songs.SongDeviceId));
  }
  for (size_t at = 0; at < played.size(); at += 2) {
    EXPECT_NE(played[at], played[at + 1]) << "each pass plays both songs, at " << at;
    if (at > 0) {
      EXPECT_NE(played[at], played[at - 1]) << "pass boundary at " << at;
    }
  }
}

TEST_F(SongTest, OpensByExtensionOrElseAsMPEGVideo) {
  const ScratchFolder &folder = Folder("devices");
  struct Case {
    const char *name;
    std::string bytes;  // empty: no such file
    int plays;
    UINT device_type;
  } cases[] = {
      {"juka0001.wav", WavSong(300), 1, kWaveAudio},
      {"jukb0002.mp3", Mp3Song(), 1, kDigitalVideo},
      {"jukc0003.xyz", Mp3Song(), 1, kDigitalVideo},  // no device for the extension
      {"jukd0004.dat", "not a song of any kind", 0, 0},
      {"juke0005.wav", "", 0, 0},
      {"jukf0006.wav", WavSong(300), 1, kWaveAudio},  // a failure does not end the list
  };
  ASSERT_NE(CreateSongList(&g_songs, 0, parent_, 729, 1), nullptr);
  for (const Case &k : cases) {
    if (!k.bytes.empty()) {
      ASSERT_TRUE(fixture::WriteFile(folder / k.name, k.bytes));
    }
    ASSERT_EQ(AddSong(&g_songs, (folder / k.name).c_str()), 1);
  }
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(PlayNextSong(&g_songs), k.plays);
    EXPECT_EQ(g_songs.SongDeviceId != 0, k.plays == 1);
    EXPECT_EQ(OpenDevices(), k.plays) << "the song before was closed";
    if (g_songs.SongDeviceId != 0) {
      EXPECT_EQ(DeviceType(g_songs.SongDeviceId), k.device_type);
    }
  }
}

TEST_F(SongTest, EndOfSongStartsTheNext) {
  const ScratchFolder &folder = Folder("ends");
  WriteSongs(folder, {{"jukc0003.wav", WavSong(300)},
                      {"jukb0002.mp3", Mp3Song()},
                      {"juka0001.wav", WavSong(300)}});
  ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
  const MCIDEVICEID first = g_songs.SongDeviceId;
  EXPECT_EQ(Playing(first), folder / "juka0001.wav");
  EXPECT_TRUE(PumpUntil([] { return g_started.size() >= 4; }, 30000))
      << g_started.size() << " songs started";
  EXPECT_EQ(g_started, (std::vector<std::string>{"MPEGVideo", folder / "jukc0003.wav",
                                                 folder / "juka0001.wav", "MPEGVideo"}));
  EXPECT_EQ(CountNotices(MCI_NOTIFY_SUCCESSFUL), (int)g_notices.size())
      << "songs that end on their own notify only their success";
  ASSERT_FALSE(g_notices.empty());
  EXPECT_EQ((MCIDEVICEID)g_notices[0].device, first) << "the waveaudio device names itself";
}

// Songs that end and start again and again, and music stopped in the middle
// of a song over and over: the wave driver's play thread may still be on
// its way out when the device is closed, and the process must outlive it.
TEST_F(SongTest, SongsEndAndStopAgainAndAgain) {
  const ScratchFolder &folder = Folder("again");
  WriteSongs(folder, {{"juka0001.wav", WavSong(40)}, {"jukb0002.wav", WavSong(40)}});
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    g_started.clear();
    ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
    ASSERT_TRUE(PumpUntil([] { return g_started.size() >= 3; }, 20000));
    CloseSongList(&g_songs);
    ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
    PumpFor(round % 7);
    CloseSongList(&g_songs);
  }
  // The race is rare; that the driver stays when its last device is closed
  // is what keeps it from ever mattering.
  EXPECT_NE(GetModuleHandleA("mciwave.dll"), nullptr);
}

TEST_F(SongTest, SingleSongPlaysOverAndOver) {
  const ScratchFolder &folder = Folder("single");
  WriteSongs(folder, {{"juk_0001.wav", WavSong(200)}});  // shuffle asked for: one song is never moved
  ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
  EXPECT_EQ(Playing(g_songs.SongDeviceId), folder / "juk_0001.wav");
  EXPECT_TRUE(PumpUntil([] { return g_started.size() >= 3; }, 20000));
  EXPECT_EQ(g_started, std::vector<std::string>(3, folder / "juk_0001.wav"));
  EXPECT_EQ(ListEntries(), std::vector<std::string>{folder / "juk_0001.wav"});
}

// Stopping a song notifies MCI_NOTIFY_ABORTED, which starts nothing: not
// when the next song replaces it, nor when the music ends.
TEST_F(SongTest, StoppedSongNotifiesAbortedAndStartsNothing) {
  const ScratchFolder &folder = Folder("aborted");
  const std::string wav = WavSong(8000);
  WriteSongs(folder, {{"juka0001.wav", wav}, {"jukb0002.wav", wav}});
  ASSERT_EQ(FillSongList(&g_songs, parent_, folder.path().c_str()), 1);
  const MCIDEVICEID first = g_songs.SongDeviceId;
  PumpFor(200);

  // The next song replaces the one that plays.
  ASSERT_EQ(PlayNextSong(&g_songs), 1);
  EXPECT_NE(g_songs.SongDeviceId, 0u);
  EXPECT_EQ(Playing(g_songs.SongDeviceId), folder / "jukb0002.wav");
  EXPECT_TRUE(PumpUntil([] { return CountNotices(MCI_NOTIFY_ABORTED) >= 1; }, 2000));
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ((MCIDEVICEID)g_notices[0].device, first);

  // Stopped by someone else: the list stays, the next song does not start.
  MCI_GENERIC_PARMS generic = {};
  ASSERT_EQ(mciSendCommandA(g_songs.SongDeviceId, MCI_STOP, MCI_WAIT, (DWORD_PTR)&generic), 0u);
  EXPECT_TRUE(PumpUntil([] { return CountNotices(MCI_NOTIFY_ABORTED) >= 2; }, 2000));
  PumpFor(300);
  EXPECT_TRUE(g_started.empty());
  EXPECT_NE(g_songs.SongList, nullptr);

  // The music ends: no list, no device.
  ASSERT_EQ(PlayNextSong(&g_songs), 1);
  PumpFor(200);
  const size_t notices = g_notices.size();
  CloseSongList(&g_songs);
  EXPECT_EQ(g_songs.SongList, nullptr);
  EXPECT_EQ(g_songs.SongDeviceId, 0u);
  EXPECT_TRUE(PumpUntil([&] { return g_notices.size() > notices; }, 2000));
  PumpFor(300);
  EXPECT_EQ(g_notices.back().code, (WPARAM)MCI_NOTIFY_ABORTED);
  EXPECT_EQ(CountNotices(MCI_NOTIFY_SUCCESSFUL), 0);
  EXPECT_TRUE(g_started.empty());
}

// Each owner's songs are its own: two lists at once, each of its own
// parent, each playing its own folder's songs in its own pass; moving or
// ending one leaves the other where it was.
TEST_F(SongTest, TwoOwnersPlayListsOfTheirOwn) {
  ScratchFolder one("owner one"), two("owner two");
  const std::string wav = WavSong(20000);  // no song ends during the test
  WriteSongs(one, {{"juka0001.wav", wav}, {"jukb0002.wav", wav}});
  WriteSongs(two, {{"jukc0003.wav", wav}, {"jukd0004.wav", wav}});
  HWND other = CreateWindowExA(0, "SongTestParent", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SongListState others;
  ASSERT_EQ(FillSongList(&g_songs, parent_, one.path().c_str()), 1);
  ASSERT_EQ(FillSongList(&others, other, two.path().c_str()), 1);
  EXPECT_EQ(GetParent(g_songs.SongList), parent_);
  EXPECT_EQ(GetParent(others.SongList), other);
  EXPECT_EQ(Entries(others.SongList), (std::vector<std::string>{two / "jukc0003.wav",
                                                                two / "jukd0004.wav"}));
  EXPECT_EQ(OpenDevices(), 2);
  EXPECT_EQ(Playing(g_songs.SongDeviceId), one / "juka0001.wav");
  EXPECT_EQ(Playing(others.SongDeviceId), two / "jukc0003.wav");

  ASSERT_EQ(PlayNextSong(&g_songs), 1);
  EXPECT_EQ(Playing(g_songs.SongDeviceId), one / "jukb0002.wav");
  EXPECT_EQ(Playing(others.SongDeviceId), two / "jukc0003.wav") << "the other list moved";
  CloseSongList(&g_songs);
  EXPECT_EQ(OpenDevices(), 1);
  ASSERT_NE(others.SongList, nullptr);
  ASSERT_EQ(PlayNextSong(&others), 1);
  EXPECT_EQ(Playing(others.SongDeviceId), two / "jukd0004.wav") << "its pass went on";

  CloseSongList(&others);
  EXPECT_EQ(others.SongList, nullptr);
  EXPECT_EQ(others.SongDeviceId, 0u);
  EXPECT_EQ(OpenDevices(), 0);
  DestroyWindow(other);
}

TEST_F(SongTest, NoSongFileMeansNoMusic) {
  const ScratchFolder &folder = Folder("none");
  ASSERT_TRUE(fixture::WriteFile(folder / "song0001.wav", WavSong(100)));
  const std::string deep = folder.path() + "\\" + std::string(250, 'd');
  const std::string cases[] = {folder.path(), folder / "missing", deep};
  for (const std::string &data_folder : cases) {
    EXPECT_EQ(FillSongList(&g_songs, parent_, data_folder.c_str()), 0) << data_folder;
    EXPECT_EQ(g_songs.SongList, nullptr);
    EXPECT_EQ(g_songs.SongDeviceId, 0u);
  }
}

// A song path that would pass 259 characters is left out of the list, and
// an entry too long for the song buffer is passed over without harm.
TEST_F(SongTest, SongPathsOverTheBufferAreLeftOut) {
  const ScratchFolder &folder = Folder("deep");
  // A data folder of 245 characters that names a short real folder through
  // "\." steps; a sub-folder of three characters sets the parity.
  std::string real_folder = folder.path();
  ASSERT_LT(real_folder.size(), 200u);
  if ((245 - real_folder.size()) % 2) {
    real_folder += "\\ab";
    fixture::MakeFolders(real_folder);
  }
  std::string data_folder = real_folder;
  while (data_folder.size() < 245) data_folder += "\\.";
  ASSERT_EQ(data_folder.size(), 245u);
  const std::string wav = WavSong(200);
  for (const char *name : {"juk00001.wav", "juk00002.wav2", "juk00003.wav23"})
    ASSERT_TRUE(fixture::WriteFile(real_folder + "\\" + name, wav));

  ASSERT_EQ(FillSongList(&g_songs, parent_, data_folder.c_str()), 1);
  const std::vector<std::string> entries = ListEntries();
  EXPECT_EQ(entries, (std::vector<std::string>{data_folder + "\\juk00001.wav",
                                               data_folder + "\\juk00002.wav2"}));
  EXPECT_EQ(entries.back().size(), 259u);
  EXPECT_EQ(Playing(g_songs.SongDeviceId), entries[0]);

  EXPECT_EQ(AddSong(&g_songs, std::string(260, 'z').c_str()), 0);
  // Put in by hand, past AddSong: sorted last, and too long to be taken.
  SendMessageA(g_songs.SongList, LB_ADDSTRING, 0, (LPARAM)(data_folder + std::string(100, 'z')).c_str());
  EXPECT_EQ(PlayNextSong(&g_songs), 1);
  EXPECT_EQ(PlayNextSong(&g_songs), 0) << "the entry that does not fit";
  EXPECT_EQ(g_songs.SongDeviceId, 0u);
  EXPECT_EQ(PlayNextSong(&g_songs), 1) << "and the next pass begins";
  EXPECT_EQ(Playing(g_songs.SongDeviceId), entries[0]);
}

}  // namespace
