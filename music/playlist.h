// The saver's songs: the hidden list box that holds their paths in play
// order (the song list), and playback through the media control interface,
// one song after the other. The scene window owns the list and the open
// device; it keeps the device's identifier in a slot of its own.
#pragma once

#include <windows.h>
#include <mmsystem.h>

// Control identifier of the song list in the scene window.
constexpr int kSongListControlId = 729;

// Creates the song list as a hidden child of parent, sorted alphabetically
// when sorted is set, and starts a new pass: the first PlayNextSong begins
// with the first entry (shuffled first when shuffle is set). Returns the list
// window, or none.
HWND CreateSongList(int shuffle, HWND parent, int control_id, int sorted);

// Adds a song's path to the list. Returns 1 when the list exists and took the
// string, else 0; a path over 259 characters is refused, since no song buffer
// holds it and the platform's file calls could not open it.
int AddSong(const char *path);

// Stops and closes the device in *device_slot, moves on to the next entry
// (starting a new pass, reshuffled when asked for, after the last one) and
// plays it, with the end of the song reported to the list's parent window as
// MM_MCINOTIFY. Returns 1 when a song has started playing; otherwise 0, and
// when a list exists no device is open and the slot is at 0.
int PlayNextSong(MCIDEVICEID *device_slot);

// Destroys the list window. Returns 1 when a list existed and its window was
// destroyed; there is no list afterwards in either case.
int DestroySongList();

// The list window or none: whether music is active.
HWND GetSongList();

// Fills the song list from the song files of data_folder (with or without
// its trailing backslash) and starts the first song. Shuffle is asked for
// by the name of the first file the search returns; the list is sorted, with
// control identifier kSongListControlId, parent scene. Songs whose path
// would pass 259 characters are left out. Returns 1 when a list exists
// afterwards, 0 when there is no music (no song file, or no list).
int FillSongList(HWND scene, const char *data_folder, MCIDEVICEID *device_slot);

// Ends the music when a list exists: destroys the list, stops and closes the
// device in *device_slot (waiting for both) and sets the slot to 0.
void CloseSongList(MCIDEVICEID *device_slot);
