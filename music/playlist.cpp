#include "playlist.h"

#include <digitalv.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared_names.h"
#include "song_order.h"

namespace {

// The song list's state, owned by the scene window through its song list;
// one set for the process, as there is at most one song list at a time.
// CreateSongList starts it afresh and DestroySongList ends it, each in one
// statement.
struct SongListState {
  HWND SongList = nullptr;        // the song list window
  HWND Parent = nullptr;          // receives the end-of-song notifications
  bool Shuffle = false;           // reshuffle at the start of every pass
  int Position = INT_MAX;         // next entry to play; at or above the count: pass over
  bool FirstPass = true;          // the next reshuffle is the list's first
  HWND PicturesWindow = nullptr;  // hidden child of the list that a song's pictures go to
};
SongListState Songs;

// Reads entry index into text (kSongPathBuffer bytes). Returns 1, or 0 when
// there is no such entry or it would not fit.
int TakeEntry(int index, char *text) {
  const LRESULT len = SendMessageA(Songs.SongList, LB_GETTEXTLEN, (WPARAM)index, 0);
  if (len == LB_ERR || len > music::kSongPathBuffer - 1) return 0;
  return SendMessageA(Songs.SongList, LB_GETTEXT, (WPARAM)index, (LPARAM)text) != LB_ERR;
}

// The song list as ReshuffleSongs sees it; an entry is replaced by deleting
// it and inserting the new text at its index, where it stays even in a
// sorted list box.
struct ListBoxSongs {
  bool Take(int index, std::string *text) {
    char buf[music::kSongPathBuffer];
    if (!TakeEntry(index, buf)) return false;
    *text = buf;
    return true;
  }
  void Replace(int index, const std::string &text) {
    SendMessageA(Songs.SongList, LB_DELETESTRING, (WPARAM)index, 0);
    SendMessageA(Songs.SongList, LB_INSERTSTRING, (WPARAM)index, (LPARAM)text.c_str());
  }
};

// A song file that holds pictures (a video, or a picture under a song's
// name) would show them in a window of the device's own, over the saver:
// that window takes the activation and so ends a full-screen run. The
// pictures go to a hidden window of the list's own instead, one per song.
// Devices without pictures refuse the command, which changes nothing.
void KeepPicturesHidden(MCIDEVICEID device) {
  Songs.PicturesWindow =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, Songs.SongList, nullptr,
                      InstanceOf(Songs.SongList), nullptr);
  if (!Songs.PicturesWindow) return;
  MCI_DGV_WINDOW_PARMSA window = {};
  window.hWnd = Songs.PicturesWindow;
  mciSendCommandA(device, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT, (DWORD_PTR)&window);
}

// The pictures' window goes before its device is stopped: some devices hand
// a window of theirs back to the desktop when they close, where it shows and
// takes the activation, and one already gone cannot.
void DropPicturesWindow() {
  if (Songs.PicturesWindow) DestroyWindow(Songs.PicturesWindow);
  Songs.PicturesWindow = nullptr;
}

// Stops and closes a device, waiting for both, and clears its slot.
void StopAndClose(MCIDEVICEID *device_slot) {
  DropPicturesWindow();
  MCI_GENERIC_PARMS generic = {};
  mciSendCommandA(*device_slot, MCI_STOP, MCI_WAIT, (DWORD_PTR)&generic);
  mciSendCommandA(*device_slot, MCI_CLOSE, MCI_WAIT, (DWORD_PTR)&generic);
  *device_slot = 0;
}

// Opens a song with the device the platform gives its extension, or else as
// "MPEGVideo". Returns the device identifier, or 0.
MCIDEVICEID OpenSong(const char *path) {
  MCI_OPEN_PARMSA open = {};
  open.lpstrElementName = path;
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT, (DWORD_PTR)&open) == 0) return open.wDeviceID;
  open = MCI_OPEN_PARMSA{};
  open.lpstrDeviceType = "MPEGVideo";
  open.lpstrElementName = path;
  if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, (DWORD_PTR)&open) == 0)
    return open.wDeviceID;
  return 0;
}

// The wave driver plays each song on a thread of its own, which is still
// running its last instructions when the stop and the close, both waited
// for, have returned. Closing the last wave device unloads the driver's DLL
// under that thread, and the process dies. A reference of the process's
// own, taken from the system folder and kept for the process's life, keeps
// the driver's code in place.
void KeepWaveDriverLoaded() {
  static bool kept = false;
  if (kept) return;
  constexpr char kDriver[] = "\\mciwave.dll";
  char path[MAX_PATH];
  const UINT length = GetSystemDirectoryA(path, sizeof path);
  if (length == 0 || length + sizeof kDriver > sizeof path) return;
  std::strcat(path, kDriver);
  kept = LoadLibraryA(path) != nullptr;
}

}  // namespace

HWND CreateSongList(int shuffle, HWND parent, int control_id, int sorted) {
  const DWORD style = WS_CHILD | LBS_HASSTRINGS | (sorted ? LBS_SORT : 0);
  Songs = SongListState{};
  Songs.SongList = CreateWindowExA(0, "LISTBOX", "For Songs", style, 0, 0, 0, 0, parent,
                                   (HMENU)(INT_PTR)control_id,
                                   InstanceOf(parent), nullptr);
  if (Songs.SongList) KeepWaveDriverLoaded();
  Songs.Parent = parent;
  Songs.Shuffle = shuffle != 0;
  return Songs.SongList;
}

int AddSong(const char *path) {
  if (!Songs.SongList || std::strlen(path) > (size_t)music::kSongPathBuffer - 1) return 0;
  const LRESULT added = SendMessageA(Songs.SongList, LB_ADDSTRING, 0, (LPARAM)path);
  return added != LB_ERR && added != LB_ERRSPACE;
}

int PlayNextSong(MCIDEVICEID *device_slot) {
  if (!Songs.SongList) return 0;
  const LRESULT count = SendMessageA(Songs.SongList, LB_GETCOUNT, 0, 0);
  if (count != LB_ERR && Songs.Position >= count) {
    if (Songs.Shuffle && count >= 2) {
      ListBoxSongs songs;
      music::ReshuffleSongs(songs, (int)count, &Songs.FirstPass, [] { return std::rand(); });
    }
    Songs.Position = 0;
  }
  if (*device_slot != 0) StopAndClose(device_slot);

  char path[music::kSongPathBuffer];
  const int index = Songs.Position;
  // The position stops at the largest value, which already means "pass
  // over", instead of running past it while the count cannot be read.
  if (Songs.Position < INT_MAX) ++Songs.Position;
  if (!TakeEntry(index, path)) return 0;

  const MCIDEVICEID device = OpenSong(path);
  if (device == 0) return 0;
  *device_slot = device;
  KeepPicturesHidden(device);

  MCI_PLAY_PARMS play = {};
  play.dwCallback = (DWORD_PTR)Songs.Parent;
  if (mciSendCommandA(device, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play) == 0) return 1;
  DropPicturesWindow();
  MCI_GENERIC_PARMS generic = {};
  mciSendCommandA(device, MCI_CLOSE, 0, (DWORD_PTR)&generic);
  *device_slot = 0;
  return 0;
}

int DestroySongList() {
  if (!Songs.SongList) return 0;
  const BOOL destroyed = DestroyWindow(Songs.SongList);  // the pictures' window with it
  Songs = SongListState{};
  return destroyed != 0;
}

HWND GetSongList() { return Songs.SongList; }

int FillSongList(HWND scene, const char *data_folder, MCIDEVICEID *device_slot) {
  char pattern[music::kSongPathBuffer];
  if (!music::JoinSongPath(data_folder, kSongPattern, pattern)) return 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  if (CreateSongList(music::ShuffleWanted(found.cFileName), scene, kSongListControlId, 1)) {
    do {
      char path[music::kSongPathBuffer];
      if (music::JoinSongPath(data_folder, found.cFileName, path)) AddSong(path);
    } while (FindNextFileA(search, &found));
    PlayNextSong(device_slot);
  }
  FindClose(search);
  return GetSongList() != nullptr;
}

void CloseSongList(MCIDEVICEID *device_slot) {
  if (!GetSongList()) return;
  DestroySongList();
  if (*device_slot != 0) StopAndClose(device_slot);  // 0 names no device
}
