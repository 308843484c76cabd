/*
 * Turns what the shell hands over (an open dialog's buffer, a browsed folder's item list, a drop
 * handle) into plain path strings. The filter table drives ChooseFiles, whose raw buffer
 * ChosenFiles splits into full paths. A cancelled or failed dialog gives an empty result, not an
 * error. ReadSaverFile answers with status text instead, and gathers the song names in the content
 * file's folder before ReadSaverRequest gets the bytes.
 */
#include "file_choosing.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>

#include "authoring_document.h"
#include "shared_names.h"

namespace authoring {
namespace {

// Each open dialog's filter (pairs of a name and its patterns, each ending
// in a NUL, the list in two) and whether it takes several files.
constexpr struct {
  FileChoice what;
  const char *filter;
  bool several;
} kFileChoices[] = {
    {FileChoice::kPictures,
     "Photographs (*.jpg;*.jpeg;*.heic;*.heif;*.png;*.webp)\0"
     "*.jpg;*.jpeg;*.heic;*.heif;*.png;*.webp\0All files\0*.*\0",
     true},
    {FileChoice::kSongs, "Songs (*.wav;*.mp3;*.mid)\0*.wav;*.mp3;*.mid;*.rmi;*.wma\0", true},
    {FileChoice::kSaver, "Saver content files (*.dat)\0*.dat\0All files\0*.*\0", false},
};

// The files an Open dialog returned: one full path, or a folder followed
// by file names, each ending in a NUL.
std::vector<std::string> ChosenFiles(const char *buffer) {
  // An empty string ends the list. A lone part is already a full path; otherwise part 0 is the
  // folder, so "C:\Pics", "a.jpg", "b.jpg" become "C:\Pics\a.jpg" and "C:\Pics\b.jpg".
  std::vector<std::string> parts;
  for (const char *p = buffer; *p; p += strlen(p) + 1) parts.push_back(p);
  if (parts.size() <= 1) return parts;
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); i++) paths.push_back(parts[0] + "\\" + parts[i]);
  return paths;
}

}  // namespace

std::vector<std::string> ChooseFiles(HWND owner, FileChoice what) {
  for (const auto &choice : kFileChoices) {
    if (choice.what != what) continue;
    // The dialog takes the buffer's text as the initial file name, so it must start with a NUL.
    std::vector<char> buffer(64 * 1024, '\0');
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = choice.filter;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = (DWORD)buffer.size();
    // With several files allowed, OFN_EXPLORER is what makes the dialog separate the names by
    // NULs, as ChosenFiles expects; the old style uses spaces.
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_HIDEREADONLY |
                (choice.several ? OFN_ALLOWMULTISELECT : 0);
    if (!GetOpenFileNameA(&ofn)) return {};
    return ChosenFiles(buffer.data());
  }
  return {};
}

std::string ChooseSaverFolder(HWND owner) {
  BROWSEINFOA bi = {};
  char name[MAX_PATH] = "";
  bi.hwndOwner = owner;
  bi.pszDisplayName = name;
  bi.lpszTitle = "The folder to make the saver in";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST item = SHBrowseForFolderA(&bi);
  if (!item) return "";
  char path[MAX_PATH];
  const bool found = SHGetPathFromIDListA(item, path);
  // The item list is the caller's to free, and only once the path has been taken from it.
  CoTaskMemFree(item);
  return found ? path : "";
}

std::vector<std::string> DroppedFiles(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; i++) {
    char path[MAX_PATH];
    if (DragQueryFileA(drop, i, path, sizeof path)) paths.push_back(path);
  }
  // Frees the drop's memory, so the handle must not be used after this, here or by the caller.
  DragFinish(drop);
  return paths;
}

std::string ReadSaverFile(const std::string &path, maker::MakerRequest *r) {
  std::string bytes;
  if (!writer::ReadFileBytes(path, &bytes)) return "Cannot read " + path + ".";
  std::vector<std::string> songs;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((FolderOf(path) + "\\" + kSongPattern).c_str(), &found);
  // A folder without songs is no error: the list stays empty and the saver is still read. The
  // first match comes with the search itself, hence the do loop.
  if (search != INVALID_HANDLE_VALUE) {
    do songs.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
  }
  const std::string error = ReadSaverRequest(bytes, path, songs, r);
  return error.empty() ? "" : "Cannot open " + path + ": " + error + ".";
}

}  // namespace authoring
