// The saver's songs: the hidden list box that holds their paths in play
// order (the song list), and playback through the media control interface,
// one song after the other. The scene window that plays them owns their
// SongListState and hands it to every call.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <climits>

// One scene's songs: the list, where its pass stands, and the open device.
// A new list and a destroyed one start the list's part afresh; the device
// is opened by PlayNextSong and closed by the next one or CloseSongList.
struct SongListState {
  HWND SongList = nullptr;        // the song list window; none: no music
  HWND Parent = nullptr;          // receives the end-of-song notifications
  bool Shuffle = false;           // reshuffle at the start of every pass
  int Position = INT_MAX;         // next entry to play; at or above the count: pass over
  bool FirstPass = true;          // the next reshuffle is the list's first
  HWND PicturesWindow = nullptr;  // hidden child of the list that a song's pictures go to
  MCIDEVICEID SongDeviceId = 0;   // the open device; 0: no song plays
};

// Control identifier of the song list in the scene window.
constexpr int kSongListControlId = 729;

// Creates the song list of songs as a hidden child of parent, sorted
// alphabetically when sorted is set, and starts a new pass: the first
// PlayNextSong begins with the first entry (shuffled first when shuffle is
// set). Returns the list window, or none.
HWND CreateSongList(SongListState *songs, int shuffle, HWND parent, int control_id, int sorted);

// Adds a song's path to the list. Returns 1 when the list exists and took the
// string, else 0; a path over 259 characters is refused, since no song buffer
// holds it and the platform's file calls could not open it.
int AddSong(SongListState *songs, const char *path);

// Stops and closes the open device, moves on to the next entry (starting a
// new pass, reshuffled when asked for, after the last one) and plays it,
// with the end of the song reported to the list's parent window as
// MM_MCINOTIFY. Returns 1 when a song has started playing; otherwise 0, and
// when a list exists no device is open and SongDeviceId is 0.
int PlayNextSong(SongListState *songs);

// Destroys the list window. Returns 1 when a list existed and its window was
// destroyed; there is no list afterwards in either case.
int DestroySongList(SongListState *songs);

// Fills the song list from the song files of data_folder (with or without
// its trailing backslash) and starts the first song. Shuffle is asked for
// by the name of the first file the search returns; the list is sorted, with
// control identifier kSongListControlId, parent scene. Songs whose path
// would pass 259 characters are left out. Returns 1 when a list exists
// afterwards, 0 when there is no music (no song file, or no list).
int FillSongList(SongListState *songs, HWND scene, const char *data_folder);

// Ends the music when a list exists: destroys the list, stops and closes the
// open device (waiting for both) and sets SongDeviceId to 0.
void CloseSongList(SongListState *songs);
