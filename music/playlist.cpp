#include "playlist.h"

#include <digitalv.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared_names.h"
#include "song_order.h"

namespace {

// Starts the list's part of songs afresh; the open device, if any, stays
// open for the next PlayNextSong or CloseSongList to close.
void StartListAfresh(SongListState *songs) {
  const MCIDEVICEID device = songs->SongDeviceId;
  *songs = SongListState{};
  songs->SongDeviceId = device;
}

// Reads entry index into text (kSongPathBuffer bytes). Returns 1, or 0 when
// there is no such entry or it would not fit.
int TakeEntry(HWND list, int index, char *text) {
  const LRESULT len = SendMessageA(list, LB_GETTEXTLEN, (WPARAM)index, 0);
  if (len == LB_ERR || len > music::kSongPathBuffer - 1) return 0;
  return SendMessageA(list, LB_GETTEXT, (WPARAM)index, (LPARAM)text) != LB_ERR;
}

// The song list as ReshuffleSongs sees it; an entry is replaced by deleting
// it and inserting the new text at its index, where it stays even in a
// sorted list box.
struct ListBoxSongs {
  HWND list;
  bool Take(int index, std::string *text) {
    char buf[music::kSongPathBuffer];
    if (!TakeEntry(list, index, buf)) return false;
    *text = buf;
    return true;
  }
  void Replace(int index, const std::string &text) {
    SendMessageA(list, LB_DELETESTRING, (WPARAM)index, 0);
    SendMessageA(list, LB_INSERTSTRING, (WPARAM)index, (LPARAM)text.c_str());
  }
};

// A song file that holds pictures (a video, or a picture under a song's
// name) would show them in a window of the device's own, over the saver:
// that window takes the activation and so ends a full-screen run. The
// pictures go to a hidden window of the list's own instead, one per song.
// Devices without pictures refuse the command, which changes nothing.
void KeepPicturesHidden(SongListState *songs) {
  songs->PicturesWindow =
      CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, songs->SongList, nullptr,
                      InstanceOf(songs->SongList), nullptr);
  if (!songs->PicturesWindow) return;
  MCI_DGV_WINDOW_PARMSA window = {};
  window.hWnd = songs->PicturesWindow;
  mciSendCommandA(songs->SongDeviceId, MCI_WINDOW, MCI_DGV_WINDOW_HWND | MCI_WAIT,
                  (DWORD_PTR)&window);
}

// The pictures' window goes before its device is stopped: some devices hand
// a window of theirs back to the desktop when they close, where it shows and
// takes the activation, and one already gone cannot.
void DropPicturesWindow(SongListState *songs) {
  if (songs->PicturesWindow) DestroyWindow(songs->PicturesWindow);
  songs->PicturesWindow = nullptr;
}

// Stops and closes the open device, waiting for both.
void StopAndClose(SongListState *songs) {
  DropPicturesWindow(songs);
  MCI_GENERIC_PARMS generic = {};
  mciSendCommandA(songs->SongDeviceId, MCI_STOP, MCI_WAIT, (DWORD_PTR)&generic);
  mciSendCommandA(songs->SongDeviceId, MCI_CLOSE, MCI_WAIT, (DWORD_PTR)&generic);
  songs->SongDeviceId = 0;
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

HWND CreateSongList(SongListState *songs, int shuffle, HWND parent, int control_id, int sorted) {
  const DWORD style = WS_CHILD | LBS_HASSTRINGS | (sorted ? LBS_SORT : 0);
  StartListAfresh(songs);
  songs->SongList = CreateWindowExA(0, "LISTBOX", "For Songs", style, 0, 0, 0, 0, parent,
                                    (HMENU)(INT_PTR)control_id, InstanceOf(parent), nullptr);
  if (songs->SongList) KeepWaveDriverLoaded();
  songs->Parent = parent;
  songs->Shuffle = shuffle != 0;
  return songs->SongList;
}

int AddSong(SongListState *songs, const char *path) {
  if (!songs->SongList || std::strlen(path) > (size_t)music::kSongPathBuffer - 1) return 0;
  const LRESULT added = SendMessageA(songs->SongList, LB_ADDSTRING, 0, (LPARAM)path);
  return added != LB_ERR && added != LB_ERRSPACE;
}

int PlayNextSong(SongListState *songs) {
  if (!songs->SongList) return 0;
  const LRESULT count = SendMessageA(songs->SongList, LB_GETCOUNT, 0, 0);
  if (count != LB_ERR && songs->Position >= count) {
    if (songs->Shuffle && count >= 2) {
      ListBoxSongs entries = {songs->SongList};
      music::ReshuffleSongs(entries, (int)count, &songs->FirstPass, [] { return std::rand(); });
    }
    songs->Position = 0;
  }
  if (songs->SongDeviceId != 0) StopAndClose(songs);

  char path[music::kSongPathBuffer];
  const int index = songs->Position;
  // The position stops at the largest value, which already means "pass
  // over", instead of running past it while the count cannot be read.
  if (songs->Position < INT_MAX) ++songs->Position;
  if (!TakeEntry(songs->SongList, index, path)) return 0;

  const MCIDEVICEID device = OpenSong(path);
  if (device == 0) return 0;
  songs->SongDeviceId = device;
  KeepPicturesHidden(songs);

  MCI_PLAY_PARMS play = {};
  play.dwCallback = (DWORD_PTR)songs->Parent;
  if (mciSendCommandA(device, MCI_PLAY, MCI_NOTIFY, (DWORD_PTR)&play) == 0) return 1;
  DropPicturesWindow(songs);
  MCI_GENERIC_PARMS generic = {};
  mciSendCommandA(device, MCI_CLOSE, 0, (DWORD_PTR)&generic);
  songs->SongDeviceId = 0;
  return 0;
}

int DestroySongList(SongListState *songs) {
  if (!songs->SongList) return 0;
  const BOOL destroyed = DestroyWindow(songs->SongList);  // the pictures' window with it
  StartListAfresh(songs);
  return destroyed != 0;
}

int FillSongList(SongListState *songs, HWND scene, const char *data_folder) {
  char pattern[music::kSongPathBuffer];
  if (!music::JoinSongPath(data_folder, kSongPattern, pattern)) return 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  if (CreateSongList(songs, music::ShuffleWanted(found.cFileName), scene, kSongListControlId, 1)) {
    do {
      char path[music::kSongPathBuffer];
      if (music::JoinSongPath(data_folder, found.cFileName, path)) AddSong(songs, path);
    } while (FindNextFileA(search, &found));
    PlayNextSong(songs);
  }
  FindClose(search);
  return songs->SongList != nullptr;
}

void CloseSongList(SongListState *songs) {
  if (!songs->SongList) return;
  DestroySongList(songs);
  if (songs->SongDeviceId != 0) StopAndClose(songs);  // 0 names no device
}
