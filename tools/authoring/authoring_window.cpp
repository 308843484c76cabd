#include "authoring_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "authoring_document.h"
#include "authoring_ids.h"
#include "authoring_job.h"
#include "authoring_layout.h"
#include "picture_list.h"
#include "saver_launch.h"
#include "saver_preview.h"
#include "shared_names.h"

namespace authoring {
namespace {

// A change shows in the preview once the choices have rested this long.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewDelay = 300;

// Sent to a window that declares itself aware of each monitor's DPI when it
// moves to a monitor of another DPI (wParam: the new DPI, lParam: the
// rectangle the window should take there).
constexpr UINT kDpiChanged = 0x02E0;

// The controls that hold the document's choices: edit boxes of texts,
// check boxes of flags.
template <typename Value>
struct Choice {
  int id;
  Value AuthoringDocument::*field;
  // The choice decides what the faces can cover, and with it each
  // picture's decode scale, which the look inside checks again.
  bool faces;
};
constexpr Choice<std::string> kTextChoices[] = {
    {kFolder, &AuthoringDocument::folder, false},
    {kName, &AuthoringDocument::name, false},
    {kTitle, &AuthoringDocument::title, false},
    {kDescription, &AuthoringDocument::description, false},
    {kBanner, &AuthoringDocument::banner, false},
    {kCopies, &AuthoringDocument::copies, true},
    {kDistance, &AuthoringDocument::distance, true},
    {kOrbitStep, &AuthoringDocument::orbit_step, false},
    {kSpinX, &AuthoringDocument::spin_x, false},
    {kSpinY, &AuthoringDocument::spin_y, false},
    {kSpinZ, &AuthoringDocument::spin_z, false},
};
constexpr Choice<bool> kFlagChoices[] = {
    {kOrbit, &AuthoringDocument::orbit, true},
    {kSlow, &AuthoringDocument::slow, false},
    {kKeepMetadata, &AuthoringDocument::keep_metadata, false},
    {kFullSize, &AuthoringDocument::full_size, false},
    {kShuffle, &AuthoringDocument::shuffle, false},
};

// The controls that stay usable while a job runs.
constexpr int kUsableWhileWorking[] = {kCancel, kPreviewPane, kStatus, kProgress};

struct AuthoringState {
  HWND Window;
  HFONT Font;
  int Dpi;        // the monitor's
  int LayoutDpi;  // the controls', which the work area may hold lower
  int ThumbnailSide;
  bool QuitOnClose;
  bool ShowingChoices;  // the controls are being filled from the document
  std::string ToolsFolder;
  AuthoringDocument Document;
  HIMAGELIST Thumbnails;
  JobRunner Job;
  // The saver the last make made, for the install and try buttons.
  std::string MadeFolder, MadeName;
  PreviewState Preview;
  // The picture list's own window procedure, which the thumbnails' drag
  // goes before; the row whose square is dragged (-1: none), where the
  // drag began and where the square lay then.
  WNDPROC PictureListProc;
  int DragRow;
  POINT DragStart;
  maker::SquareRegion DragFrom;
};

AuthoringState *StateOf(HWND window) {
  return (AuthoringState *)GetWindowLongPtrA(window, GWLP_USERDATA);
}

HWND Control(const AuthoringState &s, int id) { return GetDlgItem(s.Window, id); }

std::string TextOf(HWND control) {
  std::string text(GetWindowTextLengthA(control) + 1, '\0');
  text.resize(GetWindowTextA(control, &text[0], (int)text.size()));
  return text;
}

void SetStatus(const AuthoringState &s, const std::string &text) {
  SetWindowTextA(Control(s, kStatus), text.c_str());
}

void SchedulePreview(AuthoringState &s) { SetTimer(s.Window, kPreviewTimer, kPreviewDelay, nullptr); }

void UpdatePreview(AuthoringState &s) {
  KillTimer(s.Window, kPreviewTimer);
  ShowPreview(&s.Preview, s.ToolsFolder + "\\ORVELL.scr", Control(s, kPreviewPane),
              writer::LayOutSaverData(ContentOf(s.Document)));
}

void ShowTitleNote(const AuthoringState &s) {
  SetWindowTextA(Control(s, kTitleNote), TitleNote(s.Document).c_str());
}

// The square list shows the selected picture's choice, and takes one
// where the picture has its own.
void ShowSquareChoice(const AuthoringState &s) {
  const int i = SelectedPicture(Control(s, kPictureList));
  const bool chooses = i >= 0 && i < (int)s.Document.pictures.size() &&
                       ChoosesSquare(s.Document.pictures[i]);
  SendMessageA(Control(s, kPictureSquare), CB_SETCURSEL,
               chooses ? (WPARAM)s.Document.pictures[i].square.fit : (WPARAM)-1, 0);
  if (!JobRunning(s.Job)) EnableWindow(Control(s, kPictureSquare), chooses);
}

// The list, the faces, the notes and the shape, from the pictures as they
// are now. Each stored picture is checked once for the faces' side limit,
// again only when that changes.
void ShowPictures(AuthoringState &s) {
  CheckPictureNotes(&s.Document);
  const std::vector<std::string> choice_notes = ChoiceNotes(s.Document);
  ShowPictureRows(Control(s, kPictureList), s.Thumbnails, s.Document);
  SetWindowTextA(Control(s, kShapeText), ShapeSummary(s.Document, choice_notes).c_str());
  ShowSquareChoice(s);
}

void ShowSongs(const AuthoringState &s, int selected) {
  HWND list = Control(s, kSongList);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string &song : s.Document.songs)
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)song.c_str());
  if (selected >= 0) SendMessageA(list, LB_SETCURSEL, selected, 0);
}

// Puts the document's choices into the controls.
void ShowChoices(AuthoringState &s) {
  s.ShowingChoices = true;
  for (const auto &c : kTextChoices)
    SetWindowTextA(Control(s, c.id), (s.Document.*c.field).c_str());
  for (const auto &c : kFlagChoices)
    SendMessageA(Control(s, c.id), BM_SETCHECK, s.Document.*c.field ? BST_CHECKED : BST_UNCHECKED,
                 0);
  s.ShowingChoices = false;
  ShowTitleNote(s);
  ShowSongs(s, -1);
  ShowPictures(s);
  SchedulePreview(s);
}

// A choice's control changed: the document takes its value.
void ChoiceChanged(AuthoringState &s, int id) {
  if (s.ShowingChoices) return;
  bool faces = false, known = false;
  for (const auto &c : kTextChoices)
    if (c.id == id) {
      s.Document.*c.field = TextOf(Control(s, id));
      faces = c.faces;
      known = true;
    }
  for (const auto &c : kFlagChoices)
    if (c.id == id) {
      s.Document.*c.field = SendMessageA(Control(s, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
      faces = c.faces;
      known = true;
    }
  if (!known) return;
  if (id == kName || id == kTitle) ShowTitleNote(s);
  if (faces) ShowPictures(s);
  SchedulePreview(s);
}

void EnableForWork(const AuthoringState &s, bool working) {
  for (const int id : ControlIds()) {
    const bool usable = std::find(std::begin(kUsableWhileWorking), std::end(kUsableWhileWorking),
                                  id) != std::end(kUsableWhileWorking);
    if (id == kCancel)
      EnableWindow(Control(s, id), working);
    else if (id == kInstall || id == kTry)
      EnableWindow(Control(s, id), !working && !s.MadeFolder.empty());
    else if (!usable)
      EnableWindow(Control(s, id), !working);
  }
}

// Starts job with a progress bar of total steps; returns 1 when it runs.
int StartWork(AuthoringState &s, std::unique_ptr<AuthoringJob> job, size_t total) {
  job->window = s.Window;
  SendMessageA(Control(s, kProgress), PBM_SETRANGE32, 0, (LPARAM)total);
  SendMessageA(Control(s, kProgress), PBM_SETPOS, 0, 0);
  if (!StartJob(&s.Job, std::move(job))) return 0;
  EnableForWork(s, true);
  return 1;
}

// Stores the pictures on the worker; they join the list when all are
// stored, or those stored so far when cancelled.
void StartAdding(AuthoringState &s, std::vector<PictureToAdd> pictures, const std::string &opened) {
  auto job = std::make_unique<AuthoringJob>();
  job->settings = SettingsOf(s.Document, s.Document.pictures.size() + pictures.size());
  job->thumbnail_side = s.ThumbnailSide;
  job->opened = opened;
  job->to_add = std::move(pictures);
  const size_t total = job->to_add.size();
  if (!StartWork(s, std::move(job), total))
    return SetStatus(s, "No picture was added: no thread could be started.");
  SetStatus(s, "Storing the pictures as the saver will...");
}

// Stores picture i again on the worker, square as chosen: the preview
// follows once it is stored.
void StartSquaring(AuthoringState &s, int i, const maker::PictureSquare &square) {
  if (JobRunning(s.Job) || i < 0 || i >= (int)s.Document.pictures.size()) return;
  auto job = std::make_unique<AuthoringJob>();
  job->settings = SettingsOf(s.Document, s.Document.pictures.size());
  job->thumbnail_side = s.ThumbnailSide;
  job->to_add.push_back({s.Document.pictures[i].path, "", square, s.Document.pictures[i].upright});
  job->replace = i;
  if (!StartWork(s, std::move(job), 1))
    return SetStatus(s, "The square was not changed: no thread could be started.");
  SetStatus(s, "Storing picture " + std::to_string(i + 1) + " square as chosen...");
}

void EndSquaring(AuthoringState &s, AuthoringJob &job) {
  const int i = job.replace;
  if (job.added.size() == 1 && i < (int)s.Document.pictures.size()) {
    s.Document.pictures[i] = std::move(job.added[0]);
    SetStatus(s, "Picture " + std::to_string(i + 1) + ": " + SquareText(s.Document.pictures[i]) + ".");
  } else {
    SetStatus(s, "The square was not changed.");
  }
  ShowPictures(s);
  SelectPicture(Control(s, kPictureList), i);
  SchedulePreview(s);
}

// The square list's choice for the selected picture.
void SquareChosen(AuthoringState &s) {
  const int i = SelectedPicture(Control(s, kPictureList));
  const int chosen = (int)SendMessageA(Control(s, kPictureSquare), CB_GETCURSEL, 0, 0);
  if (i < 0 || i >= (int)s.Document.pictures.size() || chosen < 0 ||
      chosen >= (int)std::size(kSquareChoices) || !ChoosesSquare(s.Document.pictures[i]))
    return;
  maker::PictureSquare square = s.Document.pictures[i].square;
  if ((int)square.fit == chosen) return;
  square.fit = (maker::SquareFit)chosen;
  StartSquaring(s, i, square);
}

void EndAdding(AuthoringState &s, AuthoringJob &job) {
  if (job.replace >= 0) return EndSquaring(s, job);
  const size_t added = job.added.size(), asked = job.to_add.size();
  for (DocumentPicture &p : job.added) s.Document.pictures.push_back(std::move(p));
  if (added < asked)
    SetStatus(s, "Stopped adding: " + std::to_string(added) + " of " + std::to_string(asked) +
                     " pictures added.");
  else if (!job.opened.empty())
    SetStatus(s, "Opened " + job.opened + ".");
  else
    SetStatus(s, "Added " + std::to_string(added) + (added == 1 ? " picture." : " pictures."));
  ShowPictures(s);
  SchedulePreview(s);
}

// Makes the saver folder, or with setup the saver's setup program in the
// folder: "<Name> Setup.exe", the one file that gives the saver to others.
void StartMakeIn(AuthoringState &s, bool setup) {
  if (JobRunning(s.Job)) return;
  const std::string missing = MissingChoice(s.Document);
  if (!missing.empty()) return SetStatus(s, missing);
  auto job = std::make_unique<AuthoringJob>();
  const std::string refused = RequestOf(s.Document, &job->request);
  if (!refused.empty()) return SetStatus(s, "Nothing was made: " + refused + ".");
  if (setup) {
    job->request.setup = job->request.folder + "\\" + job->request.name + " Setup.exe";
    job->request.folder.clear();
  }
  job->make = true;
  job->tools_folder = s.ToolsFolder;
  if (!StartWork(s, std::move(job), s.Document.pictures.size()))
    return SetStatus(s, "Nothing was made: no thread could be started.");
  SetStatus(s, "Storing the pictures...");
}

void StartMake(AuthoringState &s) { StartMakeIn(s, false); }
void StartMakeSetup(AuthoringState &s) { StartMakeIn(s, true); }

void EndMake(AuthoringState &s, const AuthoringJob &job) {
  const maker::MakerRequest &r = job.request;
  if (!job.make_result.empty()) return SetStatus(s, "Nothing was made: " + job.make_result + ".");
  if (!r.setup.empty())
    return SetStatus(s, "Made the setup program " + r.setup +
                            ". To give the saver, send that one file: opened, it installs the saver.");
  s.MadeFolder = r.folder;
  s.MadeName = r.name;
  SetStatus(s, "Made " + r.folder + "\\" + r.name + ".scr with " + r.name + ".dat" +
                   (r.songs.empty() ? "" : " and " + std::to_string(r.songs.size()) + " songs") +
                   ".");
}

// Opens a saver's content file to change it and make it again: the folder
// it lies in, its name, its choices and the songs beside it in their
// order take the document's place; its stored pictures, kept as they are,
// join *to_add.
void OpenSaverFile(AuthoringState &s, const std::string &path, std::vector<PictureToAdd> *to_add,
                   std::string *opened) {
  std::string bytes;
  if (!writer::ReadFileBytes(path, &bytes)) return SetStatus(s, "Cannot read " + path + ".");
  std::vector<std::string> songs;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((FolderOf(path) + "\\" + kSongPattern).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do songs.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
  }
  maker::MakerRequest r;
  const std::string error = ReadSaverRequest(bytes, path, songs, &r);
  if (!error.empty()) return SetStatus(s, "Cannot open " + path + ": " + error + ".");
  s.Document = DocumentOf(r);
  *to_add = PicturesOf(r);
  *opened = path;
  ShowChoices(s);
  SetStatus(s, "Opened " + path + ".");
}

// Takes the files a user chose or dropped: a saver's content file to open
// first, songs to the song list, the rest to the pictures while there is
// room.
void AddFiles(AuthoringState &s, const std::vector<std::string> &paths) {
  if (JobRunning(s.Job)) return;
  std::vector<PictureToAdd> to_add;
  std::string opened;
  for (const std::string &saver : SortFiles(0, paths).savers)
    OpenSaverFile(s, saver, &to_add, &opened);
  const SortedFiles files = SortFiles(s.Document.pictures.size() + to_add.size(), paths);
  if (!files.songs.empty()) {
    s.Document.songs.insert(s.Document.songs.end(), files.songs.begin(), files.songs.end());
    ShowSongs(s, -1);
  }
  for (const std::string &picture : files.pictures) to_add.push_back({picture, "", {}});
  SchedulePreview(s);
  if (!to_add.empty()) StartAdding(s, std::move(to_add), opened);
  if (!files.refused.empty()) {
    std::string names;
    for (const std::string &name : files.refused) names += (names.empty() ? "" : ", ") + name;
    SetStatus(s, "A saver holds at most 6 pictures; not added: " + names);
  }
}

// The files an Open dialog returned: one full path, or a folder followed
// by file names, each ending in a NUL.
std::vector<std::string> ChosenFiles(const char *buffer) {
  std::vector<std::string> parts;
  for (const char *p = buffer; *p; p += strlen(p) + 1) parts.push_back(p);
  if (parts.size() <= 1) return parts;
  std::vector<std::string> paths;
  for (size_t i = 1; i < parts.size(); i++) paths.push_back(parts[0] + "\\" + parts[i]);
  return paths;
}

std::vector<std::string> AskForFiles(const AuthoringState &s, const char *filter, bool several) {
  std::vector<char> buffer(64 * 1024, '\0');
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = s.Window;
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = (DWORD)buffer.size();
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_HIDEREADONLY |
              (several ? OFN_ALLOWMULTISELECT : 0);
  if (!GetOpenFileNameA(&ofn)) return {};
  return ChosenFiles(buffer.data());
}

void AddPictures(AuthoringState &s) {
  AddFiles(s, AskForFiles(s,
                          "Photographs (*.jpg;*.jpeg;*.heic;*.heif;*.png;*.webp)\0"
                          "*.jpg;*.jpeg;*.heic;*.heif;*.png;*.webp\0All files\0*.*\0",
                          true));
}

void AddSongs(AuthoringState &s) {
  AddFiles(s, AskForFiles(s, "Songs (*.wav;*.mp3;*.mid)\0*.wav;*.mp3;*.mid;*.rmi;*.wma\0", true));
}

void OpenSaver(AuthoringState &s) {
  const std::vector<std::string> chosen =
      AskForFiles(s, "Saver content files (*.dat)\0*.dat\0All files\0*.*\0", false);
  if (!chosen.empty()) AddFiles(s, {chosen[0]});
}

int SelectedSong(const AuthoringState &s) {
  return (int)SendMessageA(Control(s, kSongList), LB_GETCURSEL, 0, 0);
}

void MovePicture(AuthoringState &s, int step) {
  const int j = MoveEntry(&s.Document.pictures, SelectedPicture(Control(s, kPictureList)), step);
  if (j < 0) return;
  ShowPictures(s);
  SelectPicture(Control(s, kPictureList), j);
  SchedulePreview(s);
}
void PictureUp(AuthoringState &s) { MovePicture(s, -1); }
void PictureDown(AuthoringState &s) { MovePicture(s, 1); }

void MoveSong(AuthoringState &s, int step) {
  const int j = MoveEntry(&s.Document.songs, SelectedSong(s), step);
  if (j < 0) return;
  ShowSongs(s, j);
  SchedulePreview(s);
}
void SongUp(AuthoringState &s) { MoveSong(s, -1); }
void SongDown(AuthoringState &s) { MoveSong(s, 1); }

void RemovePicture(AuthoringState &s) {
  const int i = SelectedPicture(Control(s, kPictureList));
  if (i < 0 || i >= (int)s.Document.pictures.size()) return;
  s.Document.pictures.erase(s.Document.pictures.begin() + i);
  ShowPictures(s);
  SchedulePreview(s);
}

void RemoveSong(AuthoringState &s) {
  const int i = SelectedSong(s);
  if (i < 0 || i >= (int)s.Document.songs.size()) return;
  s.Document.songs.erase(s.Document.songs.begin() + i);
  ShowSongs(s, -1);
  SchedulePreview(s);
}

void BrowseForFolder(AuthoringState &s) {
  BROWSEINFOA bi = {};
  char name[MAX_PATH] = "";
  bi.hwndOwner = s.Window;
  bi.pszDisplayName = name;
  bi.lpszTitle = "The folder to make the saver in";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST item = SHBrowseForFolderA(&bi);
  if (!item) return;
  char path[MAX_PATH];
  if (SHGetPathFromIDListA(item, path)) SetWindowTextA(Control(s, kFolder), path);
  CoTaskMemFree(item);
}

void Cancel(AuthoringState &s) {
  CancelJob(&s.Job);
  SetStatus(s, "Cancelling...");
}

void Install(AuthoringState &s) {
  if (s.MadeFolder.empty()) return;
  SetStatus(s, "Installing " + s.MadeName + "...");
  SetStatus(s, InstallSaver(s.Window, s.ToolsFolder, s.MadeFolder, s.MadeName));
}

void TryFullScreen(AuthoringState &s) {
  if (s.MadeFolder.empty()) return;
  const std::string failed = TrySaverFullScreen(s.MadeFolder, s.MadeName);
  if (!failed.empty()) SetStatus(s, failed);
}

// What each button does.
constexpr struct {
  int id;
  void (*pressed)(AuthoringState &s);
} kButtons[] = {
    {kAddPictures, AddPictures}, {kAddSongs, AddSongs},         {kRemovePicture, RemovePicture},
    {kRemoveSong, RemoveSong},   {kPictureUp, PictureUp},       {kPictureDown, PictureDown},
    {kSongUp, SongUp},           {kSongDown, SongDown},         {kBrowse, BrowseForFolder},
    {kOpenSaver, OpenSaver},     {kMake, StartMake},            {kCancel, Cancel},
    {kInstall, Install},         {kTry, TryFullScreen},         {kMakeSetup, StartMakeSetup},
};

// The message font and the controls at the layout's DPI, for a window
// on a monitor of dpi whose work area is work_area.
void TakeDpi(AuthoringState &s, int dpi, const RECT &work_area) {
  s.Dpi = dpi;
  s.LayoutDpi = LayoutDpi(dpi, work_area);
  HFONT old = s.Font;
  s.Font = MakeLayoutFont(s.LayoutDpi);
  if (old) DeleteObject(old);
}

RECT WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(monitor, &info);
  return info.rcWork;
}

LRESULT CALLBACK PictureListProc(HWND list, UINT msg, WPARAM wp, LPARAM lp);

LRESULT OnCreate(AuthoringState &s) {
  CreateControls(s.Window, s.LayoutDpi, s.Font);
  s.Thumbnails = SetUpPictureList(Control(s, kPictureList), s.LayoutDpi, s.ThumbnailSide);
  for (const char *choice : kSquareChoices)
    SendMessageA(Control(s, kPictureSquare), CB_ADDSTRING, 0, (LPARAM)choice);
  s.DragRow = -1;
  s.PictureListProc = (WNDPROC)SetWindowLongPtrA(Control(s, kPictureList), GWLP_WNDPROC,
                                                 (LONG_PTR)PictureListProc);
  // Each number's arrows step it through its range.
  for (const auto &c : kTextChoices)
    for (const NumberChoice &n : kNumberChoices)
      if (n.typed == c.field)
        SendMessageA(GetWindow(Control(s, c.id), GW_HWNDNEXT), UDM_SETRANGE32, n.range.lo,
                     n.range.hi);
  s.Document = DocumentOf(maker::DefaultRequest());
  ShowChoices(s);
  SetStatus(s, "Add up to six pictures, name the saver and choose its folder, then Make.");
  DragAcceptFiles(s.Window, TRUE);
  return 0;
}

LRESULT OnDropFiles(AuthoringState &s, HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; i++) {
    char path[MAX_PATH];
    if (DragQueryFileA(drop, i, path, sizeof path)) paths.push_back(path);
  }
  DragFinish(drop);
  AddFiles(s, paths);
  return 0;
}

LRESULT OnCommand(AuthoringState &s, int id, int code) {
  if (code == BN_CLICKED)
    for (const auto &b : kButtons)
      if (b.id == id) {
        b.pressed(s);
        return 0;
      }
  if (id == kPictureSquare && code == CBN_SELCHANGE) SquareChosen(s);
  if (code == EN_CHANGE || code == BN_CLICKED) ChoiceChanged(s, id);
  return 0;
}

LRESULT OnNotify(AuthoringState &s, const NMHDR *n) {
  if (n->idFrom == kPictureList && n->code == LVN_ITEMCHANGED) ShowSquareChoice(s);
  return 0;
}

// A drag of a fill square on its thumbnail: pressed on the thumbnail, the
// square follows the pointer there; released, the picture is stored
// again with the square where it was left.
bool StartDrag(AuthoringState &s, HWND list, POINT at) {
  LVHITTESTINFO hit = {};
  hit.pt = at;
  const int i = ListView_HitTest(list, &hit);
  if (i < 0 || i >= (int)s.Document.pictures.size() || !(hit.flags & LVHT_ONITEMICON) ||
      JobRunning(s.Job))
    return false;
  const DocumentPicture &p = s.Document.pictures[i];
  if (!ChoosesSquare(p) || p.square.fit != maker::SquareFit::kFill) return false;
  SelectPicture(list, i);
  s.DragRow = i;
  s.DragStart = at;
  s.DragFrom = FaceSquare(p);
  SetCapture(list);
  return true;
}

void DragTo(AuthoringState &s, POINT at) {
  if (s.DragRow < 0 || s.DragRow >= (int)s.Document.pictures.size()) return;
  DocumentPicture &p = s.Document.pictures[s.DragRow];
  const maker::PictureSquare moved =
      DraggedSquare(p, s.DragFrom, at.x - s.DragStart.x, at.y - s.DragStart.y, s.ThumbnailSide);
  const maker::SquareRegion before = FaceSquare(p);
  p.square = moved;
  const maker::SquareRegion after = FaceSquare(p);
  if (after.x == before.x && after.y == before.y) return;
  ShowSquare(&p, s.ThumbnailSide);
  ShowPictureRows(Control(s, kPictureList), s.Thumbnails, s.Document);
}

void EndDrag(AuthoringState &s) {
  const int i = s.DragRow;
  s.DragRow = -1;
  if (i < 0 || i >= (int)s.Document.pictures.size()) return;
  const maker::SquareRegion from = s.DragFrom, to = FaceSquare(s.Document.pictures[i]);
  if (to.x != from.x || to.y != from.y) StartSquaring(s, i, s.Document.pictures[i].square);
}

// The keyboard's way to move the selected picture's fill square: Ctrl and
// an arrow key move it one block that way.
bool MoveSquareByKey(AuthoringState &s, WPARAM key) {
  const int dx = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : 0;
  const int dy = key == VK_UP ? -1 : key == VK_DOWN ? 1 : 0;
  const int i = SelectedPicture(Control(s, kPictureList));
  if ((!dx && !dy) || GetKeyState(VK_CONTROL) >= 0 || i < 0 ||
      i >= (int)s.Document.pictures.size() || JobRunning(s.Job))
    return false;
  const DocumentPicture &p = s.Document.pictures[i];
  if (!ChoosesSquare(p) || p.square.fit != maker::SquareFit::kFill) return false;
  const maker::SquareRegion from = FaceSquare(p);
  maker::PictureSquare moved = p.square;
  moved.x = std::max(0, from.x + dx * p.geometry.block_width);
  moved.y = std::max(0, from.y + dy * p.geometry.block_height);
  DocumentPicture &changed = s.Document.pictures[i];
  changed.square = moved;
  const maker::SquareRegion to = FaceSquare(changed);
  if (to.x == from.x && to.y == from.y) return true;
  ShowSquare(&changed, s.ThumbnailSide);
  ShowPictureRows(Control(s, kPictureList), s.Thumbnails, s.Document);
  StartSquaring(s, i, moved);
  return true;
}

LRESULT CALLBACK PictureListProc(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
  AuthoringState *s = StateOf(GetParent(list));
  if (!s) return DefWindowProcA(list, msg, wp, lp);
  const POINT at = {(short)LOWORD(lp), (short)HIWORD(lp)};
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (StartDrag(*s, list, at)) return 0;
      break;
    case WM_MOUSEMOVE:
      if (s->DragRow >= 0 && GetCapture() == list) {
        DragTo(*s, at);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (s->DragRow >= 0) {
        ReleaseCapture();  // WM_CAPTURECHANGED ends the drag
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      if (s->DragRow >= 0) EndDrag(*s);
      break;
    case WM_KEYDOWN:
      if (MoveSquareByKey(*s, wp)) return 0;
      break;
  }
  return CallWindowProcA(s->PictureListProc, list, msg, wp, lp);
}

LRESULT OnSize(AuthoringState &s, WPARAM how) {
  if (how == SIZE_MINIMIZED) return 0;
  LayOutControls(s.Window, s.LayoutDpi, s.Font);
  FitNoteColumn(Control(s, kPictureList), s.LayoutDpi);
  return 0;
}

LRESULT OnDpiChanged(AuthoringState &s, int dpi, const RECT &suggested) {
  const RECT work_area = WorkAreaOf(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
  TakeDpi(s, dpi, work_area);
  // The suggested place, cut to the work area and no smaller than the
  // smallest size.
  const SIZE smallest = SmallestWindowSize(s.LayoutDpi);
  RECT r = suggested;
  r.right = std::min(r.right, r.left + (int)(work_area.right - work_area.left));
  r.bottom = std::min(r.bottom, r.top + (int)(work_area.bottom - work_area.top));
  r.right = std::max(r.right, r.left + (int)smallest.cx);
  r.bottom = std::max(r.bottom, r.top + (int)smallest.cy);
  SetWindowPos(s.Window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  OnSize(s, SIZE_RESTORED);
  return 0;
}

LRESULT OnJobEnded(AuthoringState &s) {
  const std::unique_ptr<AuthoringJob> job = FinishJob(&s.Job);
  if (!job) return 0;
  if (job->make)
    EndMake(s, *job);
  else
    EndAdding(s, *job);
  EnableForWork(s, false);
  ShowSquareChoice(s);
  return 0;
}

LRESULT OnJobProgress(AuthoringState &s, size_t done, size_t total) {
  SendMessageA(Control(s, kProgress), PBM_SETPOS, done, 0);
  SetStatus(s, "Stored picture " + std::to_string(done) + " of " + std::to_string(total) + "...");
  return 0;
}

LRESULT OnDestroy(AuthoringState *s) {
  CancelJob(&s->Job);
  FinishJob(&s->Job);
  KillTimer(s->Window, kPreviewTimer);
  StopPreview(&s->Preview);
  // The list outlives this state: it gets its own procedure back first.
  if (s->PictureListProc)
    SetWindowLongPtrA(GetDlgItem(s->Window, kPictureList), GWLP_WNDPROC,
                      (LONG_PTR)s->PictureListProc);
  if (s->Thumbnails) ImageList_Destroy(s->Thumbnails);
  if (s->Font) DeleteObject(s->Font);
  if (s->QuitOnClose) PostQuitMessage(0);
  SetWindowLongPtrA(s->Window, GWLP_USERDATA, 0);
  delete s;
  return 0;
}

LRESULT CALLBACK AuthoringWindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  AuthoringState *state = StateOf(window);
  if (msg == WM_NCCREATE) {
    state = (AuthoringState *)((const CREATESTRUCTA *)lp)->lpCreateParams;
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
    state->Window = window;
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) find no state.
  if (!state) return DefWindowProcA(window, msg, wp, lp);
  switch (msg) {
    case WM_CREATE: return OnCreate(*state);
    case WM_DROPFILES: return OnDropFiles(*state, (HDROP)wp);
    case WM_COMMAND: return OnCommand(*state, LOWORD(wp), HIWORD(wp));
    case WM_NOTIFY: return OnNotify(*state, (const NMHDR *)lp);
    case WM_SIZE: return OnSize(*state, wp);
    case WM_GETMINMAXINFO: {
      const SIZE smallest = SmallestWindowSize(state->LayoutDpi);
      ((MINMAXINFO *)lp)->ptMinTrackSize = {smallest.cx, smallest.cy};
      return 0;
    }
    case kDpiChanged: return OnDpiChanged(*state, LOWORD(wp), *(const RECT *)lp);
    case WM_TIMER:
      if (wp == kPreviewTimer) UpdatePreview(*state);
      return 0;
    case kJobProgress: return OnJobProgress(*state, wp, (size_t)lp);
    case kJobEnded: return OnJobEnded(*state);
    case WM_DESTROY: return OnDestroy(state);
  }
  return DefWindowProcA(window, msg, wp, lp);
}

}  // namespace

HWND CreateAuthoringWindow(HINSTANCE instance, const std::string &tools_folder,
                           bool quit_on_close) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                              ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSA wc = {};
  if (!GetClassInfoA(instance, kAuthoringClass, &wc)) {
    wc.lpfnWndProc = AuthoringWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kAuthoringClass;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    if (!RegisterClassA(&wc)) return nullptr;
  }
  AuthoringState *state = new AuthoringState();
  state->ToolsFolder = tools_folder;
  state->QuitOnClose = quit_on_close;
  HDC screen = GetDC(nullptr);
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  if (dpi <= 0) dpi = 96;
  // The window opens on the primary monitor, where a new window goes.
  const POINT origin = {0, 0};
  const RECT work_area = WorkAreaOf(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY));
  TakeDpi(*state, dpi, work_area);
  // The thumbnails keep the side they open with.
  state->ThumbnailSide = AtDpi(kThumbnailSide, state->LayoutDpi);
  const RECT r = OpeningWindowRect(state->LayoutDpi, work_area);
  HWND window = CreateWindowExA(kAuthoringExStyle, kAuthoringClass, "Lumivale", kAuthoringStyle,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                                nullptr, instance, state);
  if (!window) {
    // A window that failed in WM_CREATE has freed its state in WM_DESTROY.
    return nullptr;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

void AddAuthoringFiles(HWND window, const std::vector<std::string> &paths) {
  if (AuthoringState *state = StateOf(window)) AddFiles(*state, paths);
}

bool AuthoringDialogMessage(HWND window, MSG *msg) { return IsDialogMessageA(window, msg) != 0; }

}  // namespace authoring
