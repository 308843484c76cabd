#include "authoring_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "authoring_ids.h"
#include "make_saver.h"
#include "maker_options.h"
#include "picture_notes.h"
#include "saver_info.h"
#include "saver_preview.h"
#include "saver_reading.h"
#include "saver_writer.h"
#include "settings_key.h"
#include "shared_names.h"
#include "stored_photo.h"
#include "thumbnail.h"

namespace authoring {
namespace {

// Messages from the make's worker thread.
constexpr UINT kPictureStored = WM_APP + 1;  // wParam done, lParam total
constexpr UINT kMakeEnded = WM_APP + 2;
constexpr UINT kPicturesAdded = WM_APP + 3;

// A change shows in the preview once the choices have rested this long.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewDelay = 300;

// Sent to a window that declares itself aware of each monitor's DPI when it
// moves to a monitor of another DPI (wParam: the new DPI, lParam: the
// rectangle the window should take there).
constexpr UINT kDpiChanged = 0x02E0;

// Sizes at 96 dots per inch; the window scales them to the screen's.
constexpr int kClientWidth = 1000, kClientHeight = 620;
constexpr int kThumbnailSide = 48;

// Files dropped on the window or chosen as songs go to the song list when
// their extension is one of these; every other file is offered as a picture.
constexpr const char *kSongExtensions[] = {".wav", ".mp3", ".mid", ".rmi", ".wma"};

struct ControlSpec {
  int id;
  const char *cls;
  const char *text;
  DWORD style;
  int x, y, w, h;
};

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kNumber = kEdit;
constexpr DWORD kUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY |
                          UDS_NOTHOUSANDS;

// Every control in tab order. An up-down control follows its edit box,
// whose value it steps.
constexpr ControlSpec kControls[] = {
    {kNoId, WC_STATICA, "Pictures, up to six in face order (drop photographs here):", 0, 10, 8,
     400, 18},
    {kPictureList, WC_LISTVIEWA, "",
     WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, 28, 400, 224},
    {kAddPictures, WC_BUTTONA, "&Add pictures...", kButton, 10, 258, 112, 26},
    {kRemovePicture, WC_BUTTONA, "&Remove", kButton, 128, 258, 84, 26},
    {kPictureUp, WC_BUTTONA, "Move &up", kButton, 218, 258, 92, 26},
    {kPictureDown, WC_BUTTONA, "Move dow&n", kButton, 316, 258, 94, 26},
    {kShapeText, WC_STATICA, "", 0, 10, 290, 400, 126},
    {kNoId, WC_STATICA, "Songs, played while the saver runs full screen:", 0, 10, 420, 400, 18},
    {kSongList, WC_LISTBOXA, "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 10, 440, 400,
     100},
    {kAddSongs, WC_BUTTONA, "Add &songs...", kButton, 10, 544, 112, 26},
    {kRemoveSong, WC_BUTTONA, "Remo&ve song", kButton, 128, 544, 84, 26},
    {kSongUp, WC_BUTTONA, "Song u&p", kButton, 218, 544, 92, 26},
    {kSongDown, WC_BUTTONA, "Song &down", kButton, 316, 544, 94, 26},
    {kShuffle, WC_BUTTONA, "S&huffle the songs (otherwise in sorted order)", kCheck, 10, 576, 400,
     22},

    {kNoId, WC_STATICA, "&Folder to make the saver in:", 0, 420, 8, 270, 18},
    {kFolder, WC_EDITA, "", kEdit, 420, 26, 196, 22},
    {kBrowse, WC_BUTTONA, "Bro&wse...", kButton, 620, 25, 70, 24},
    {kNoId, WC_STATICA, "Nam&e:", 0, 420, 58, 96, 18},
    {kName, WC_EDITA, "", kEdit, 520, 56, 170, 22},
    {kNoId, WC_STATICA, "Tit&le:", 0, 420, 86, 96, 18},
    {kTitle, WC_EDITA, "", kEdit, 520, 84, 170, 22},
    {kTitleNote, WC_STATICA, "", 0, 420, 110, 270, 44},
    {kNoId, WC_STATICA, "Description:", 0, 420, 160, 96, 18},
    {kDescription, WC_EDITA, "", kEdit, 520, 158, 170, 22},
    {kNoId, WC_STATICA, "&Banner:", 0, 420, 188, 96, 18},
    {kBanner, WC_EDITA, "", kEdit, 520, 186, 170, 22},
    {kNoId, WC_STATICA, "E&xtra copies:", 0, 420, 222, 96, 18},
    {kCopies, WC_EDITA, "", kNumber, 520, 220, 70, 22},
    {0, UPDOWN_CLASSA, "", kUpDown, 0, 0, 0, 0},
    {kNoId, WC_STATICA, "Distance:", 0, 420, 250, 96, 18},
    {kDistance, WC_EDITA, "", kNumber, 520, 248, 70, 22},
    {0, UPDOWN_CLASSA, "", kUpDown, 0, 0, 0, 0},
    {kOrbit, WC_BUTTONA, "Main ob&ject orbits", kCheck, 420, 276, 270, 22},
    {kNoId, WC_STATICA, "Orbit step:", 0, 420, 306, 96, 18},
    {kOrbitStep, WC_EDITA, "", kNumber, 520, 304, 70, 22},
    {0, UPDOWN_CLASSA, "", kUpDown, 0, 0, 0, 0},
    {kNoId, WC_STATICA, "Spin about X:", 0, 420, 334, 96, 18},
    {kSpinX, WC_EDITA, "", kNumber, 520, 332, 70, 22},
    {0, UPDOWN_CLASSA, "", kUpDown, 0, 0, 0, 0},
    {kNoId, WC_STATICA, "Spin about Y:", 0, 420, 362, 96, 18},
    {kSpinY, WC_EDITA, "", kNumber, 520, 360, 70, 22},
    {0, UPDOWN_CLASSA, "", kUpDown, 0, 0, 0, 0},
    {kNoId, WC_STATICA, "Spin about Z:", 0, 420, 390, 96, 18},
    {kSpinZ, WC_EDITA, "", kNumber, 520, 388, 70, 22},
    {0, UPDOWN_CLASSA, "", kUpDown, 0, 0, 0, 0},
    {kSlow, WC_BUTTONA, "Advance slowl&y (every 1200 ms, not 25)", kCheck, 420, 416, 270, 22},
    {kKeepMetadata, WC_BUTTONA, "&Keep the pictures' metadata (EXIF...)", kCheck, 420, 442, 270,
     22},

    {kNoId, WC_STATICA, "Preview:", 0, 700, 8, 290, 18},
    {kPreviewPane, WC_STATICA, "", SS_BLACKRECT, 700, 26, 290, 218},
    {kOpenSaver, WC_BUTTONA, "&Open saver...", kButton, 700, 254, 142, 26},
    {kMake, WC_BUTTONA, "&Make", kButton, 848, 254, 142, 26},
    {kCancel, WC_BUTTONA, "&Cancel", kButton | WS_DISABLED, 700, 286, 290, 26},
    {kInstall, WC_BUTTONA, "&Install", kButton | WS_DISABLED, 700, 318, 142, 26},
    {kTry, WC_BUTTONA, "&Try full screen", kButton | WS_DISABLED, 848, 318, 142, 26},
    {kProgress, PROGRESS_CLASSA, "", 0, 700, 352, 290, 18},
    {kStatus, WC_STATICA, "", 0, 700, 376, 290, 230},
};

// The controls that stay usable while a make runs.
constexpr int kUsableWhileMaking[] = {kCancel, kPreviewPane, kStatus, kProgress};

// A picture in the list.
struct PictureEntry {
  std::string path;     // the photograph, or the saver it was opened from
  std::string stream;   // as the saver stores it; empty when refused
  bool from_saver;      // a stored stream kept as it is when made
  std::string refusal;  // why the maker refuses it, in the look inside's words
  HBITMAP thumbnail;
  // Why the stored stream will not show, checked for faces of this texture
  // side limit (-1: not checked yet).
  std::string note;
  int32_t note_limit;
};

struct AuthoringState {
  HWND Window;
  HFONT Font;
  int Dpi;
  bool QuitOnClose;
  std::string ToolsFolder;
  std::vector<PictureEntry> Pictures;
  HIMAGELIST Thumbnails;
  // The work under way on the worker thread, a make or pictures being
  // stored as they are added: its thread, what it works on, how it ended.
  HANDLE Worker;
  std::atomic<bool> Cancel;
  maker::MakerRequest MakeRequest;
  std::string MakeResult;
  std::vector<std::string> AddPaths;
  std::vector<PictureEntry> Added;
  int AddSide;  // the thumbnails' side
  content::SceneSettings AddSettings;  // the settings the added pictures are checked for
  // The saver the last make made, for the install and try buttons.
  std::string MadeFolder, MadeName;
  PreviewState Preview;
};

AuthoringState *StateOf(HWND window) {
  return (AuthoringState *)GetWindowLongPtrA(window, GWLP_USERDATA);
}

int Scale(const AuthoringState &s, int v) { return MulDiv(v, s.Dpi, 96); }

HWND Control(const AuthoringState &s, int id) { return GetDlgItem(s.Window, id); }

std::string TextOf(HWND control) {
  std::string text(GetWindowTextLengthA(control) + 1, '\0');
  text.resize(GetWindowTextA(control, &text[0], (int)text.size()));
  return text;
}
std::string ControlText(const AuthoringState &s, int id) { return TextOf(Control(s, id)); }
bool Checked(const AuthoringState &s, int id) {
  return SendMessageA(Control(s, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void SetChecked(const AuthoringState &s, int id, bool on) {
  SendMessageA(Control(s, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void SetStatus(const AuthoringState &s, const std::string &text) {
  SetWindowTextA(Control(s, kStatus), text.c_str());
}

std::string FileNameOf(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(const std::string &path, const char *ext) {
  const size_t n = strlen(ext);
  return path.size() > n && !lstrcmpiA(path.c_str() + path.size() - n, ext);
}

bool IsSong(const std::string &path) {
  for (const char *ext : kSongExtensions)
    if (HasExtension(path, ext)) return true;
  return false;
}

bool IsSaverData(const std::string &path) { return HasExtension(path, ".dat"); }

// A scratch file for the look inside's report, deleted when closed.
FILE *OpenScratch() {
  char folder[MAX_PATH], path[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "lmv", 0, path)) return nullptr;
  FILE *f = fopen(path, "w+bTD");
  if (!f) DeleteFileA(path);
  return f;
}

// The choices as the maker's options, read through the maker's own table
// into r: the same request makesaver makes of the same command line.
std::string ReadChoices(const AuthoringState &s, maker::MakerRequest *r) {
  std::vector<std::string> args = {"Lumivale"};
  const auto option = [&args](const char *name, const std::string &value) {
    args.push_back(name);
    args.push_back(value);
  };
  const auto flag = [&args](const char *name, bool on) {
    if (on) args.push_back(name);
  };
  option("--folder", ControlText(s, kFolder));
  option("--name", ControlText(s, kName));
  const std::string title = ControlText(s, kTitle);
  if (!title.empty()) option("--title", title);
  option("--description", ControlText(s, kDescription));
  option("--banner", ControlText(s, kBanner));
  option("--copies", ControlText(s, kCopies));
  option("--distance", ControlText(s, kDistance));
  flag("--orbit", Checked(s, kOrbit));
  option("--orbit-step", ControlText(s, kOrbitStep));
  option("--spin", ControlText(s, kSpinX) + "," + ControlText(s, kSpinY) + "," +
                       ControlText(s, kSpinZ));
  flag("--slow", Checked(s, kSlow));
  flag("--keep-metadata", Checked(s, kKeepMetadata));
  flag("--shuffle", Checked(s, kShuffle));
  for (const PictureEntry &p : s.Pictures) option("--picture", p.path);
  const int songs = (int)SendMessageA(Control(s, kSongList), LB_GETCOUNT, 0, 0);
  for (int i = 0; i < songs; i++) {
    std::string song((size_t)SendMessageA(Control(s, kSongList), LB_GETTEXTLEN, i, 0) + 1, '\0');
    song.resize((size_t)SendMessageA(Control(s, kSongList), LB_GETTEXT, i, (LPARAM)&song[0]));
    option("--song", song);
  }
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  const maker::ParsedCommandLine line = maker::ParseMakerOptions((int)argv.size(), argv.data(), r);
  for (const PictureEntry &p : s.Pictures) r->stored_pictures.push_back(p.from_saver ? p.stream : "");
  return line.error;
}

// The content file the pictures stored so far and the settings give: what
// the preview shows and the look inside checks. A refused picture leaves
// its slot empty.
writer::SaverContent CurrentContent(const AuthoringState &s) {
  maker::MakerRequest r;
  ReadChoices(s, &r);
  writer::SaverContent c = r.content;
  c.title = r.have_title ? r.title : r.name;
  // Until the saver has a name, the look inside and the preview take one.
  if (c.title.empty()) c.title = "Preview";
  for (const PictureEntry &p : s.Pictures) c.pictures.push_back(p.stream);
  c.settings.PictureCount = (int8_t)c.pictures.size();
  return c;
}

void UpdateTitleNote(const AuthoringState &s) {
  const std::string name = ControlText(s, kName), title = ControlText(s, kTitle);
  std::string note = "The title is the name.";
  if (!title.empty() && !content::UninstallRemovesSettings(name, title))
    note = "The title differs from the name: an uninstall will leave the settings key \"" +
           title + "\" behind.";
  SetWindowTextA(Control(s, kTitleNote), note.c_str());
}

// The list, the faces, the notes and the shape, from the pictures as they
// are now.
void ShowPictures(AuthoringState &s) {
  HWND list = Control(s, kPictureList);
  const int selected = ListView_GetNextItem(list, -1, LVNI_SELECTED);
  ListView_DeleteAllItems(list);
  ImageList_RemoveAll(s.Thumbnails);
  const int count = (int)s.Pictures.size();
  // The choices without their pictures give the notes on the settings;
  // each stored picture is checked once for the faces' side limit, again
  // only when that changes.
  writer::SaverContent c = CurrentContent(s);
  const int32_t limit = info::FullScreenSideLimit(c.settings);
  SaverNotes notes;
  if (FILE *scratch = OpenScratch()) {
    for (PictureEntry &p : s.Pictures)
      if (p.refusal.empty() && p.note_limit != limit) {
        p.note = StoredPictureNote(c.settings, p.stream, scratch);
        p.note_limit = limit;
      }
    for (std::string &picture : c.pictures) picture.clear();
    notes = CheckSaverContent(c, scratch);
    fclose(scratch);
  }
  for (int i = 0; i < count; i++) notes.pictures[i] = s.Pictures[i].note;
  for (int i = 0; i < count; i++) {
    const PictureEntry &p = s.Pictures[i];
    const int image = p.thumbnail ? ImageList_Add(s.Thumbnails, p.thumbnail, nullptr) : -1;
    std::string label = std::to_string(i + 1) + "  " + FileNameOf(p.path);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.iImage = image;
    item.pszText = &label[0];
    ListView_InsertItem(list, &item);
    const char *face = FaceOf(i, count);
    std::string face_text = *face ? face : "not shown";
    ListView_SetItemText(list, i, kFaceColumn, &face_text[0]);
    std::string note = !p.refusal.empty() ? p.refusal : notes.pictures[i];
    if (!note.empty()) note = "Will not show: " + note;
    ListView_SetItemText(list, i, kNoteColumn, &note[0]);
  }
  if (selected >= 0 && selected < count)
    ListView_SetItemState(list, selected, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
  std::string shape = std::to_string(count) + (count == 1 ? " picture: " : " pictures: ") +
                      ShapeText(count) + ".";
  for (int i = 0; i < count; i++) {
    const std::string &note = s.Pictures[i].refusal.empty() ? notes.pictures[i] : s.Pictures[i].refusal;
    if (!note.empty()) shape += "\nPicture " + std::to_string(i + 1) + " will not show: " + note;
  }
  for (const std::string &other : notes.others) shape += "\nWill not show as asked: " + other;
  SetWindowTextA(Control(s, kShapeText), shape.c_str());
}

void SchedulePreview(AuthoringState &s) { SetTimer(s.Window, kPreviewTimer, kPreviewDelay, nullptr); }

void UpdatePreview(AuthoringState &s) {
  KillTimer(s.Window, kPreviewTimer);
  const writer::SaverContent c = CurrentContent(s);
  ShowPreview(&s.Preview, s.ToolsFolder + "\\ORVELL.scr", Control(s, kPreviewPane),
              writer::LayOutSaverData(c));
}

void FreePicture(PictureEntry &p) {
  if (p.thumbnail) DeleteObject(p.thumbnail);
  p.thumbnail = nullptr;
}

// One photograph stored as the saver will store it: the stream gives the
// thumbnail and the preview, or the refusal marks it. Runs on the worker.
// The look inside checks it for a saver of settings, once the add is done.
PictureEntry StorePicture(const std::string &path, int side,
                          const content::SceneSettings &settings) {
  PictureEntry p{path, "", false, "", nullptr, "", -1};
  std::string photo, refusal;
  FILE *scratch = OpenScratch();
  if (!writer::ReadFileBytes(path, &photo)) {
    p.refusal = "cannot be read";
  } else if (!maker::MakeStoredStream(photo, false, &p.stream, &refusal)) {
    p.refusal = scratch ? RefusedPictureNote(photo, refusal, scratch) : refusal;
  } else if (scratch) {
    p.note = StoredPictureNote(settings, p.stream, scratch);
    p.note_limit = info::FullScreenSideLimit(settings);
  }
  if (scratch) fclose(scratch);
  if (!p.stream.empty()) p.thumbnail = MakeThumbnail(p.stream, side);
  return p;
}

DWORD WINAPI AddThreadProc(void *param) {
  AuthoringState &s = *(AuthoringState *)param;
  for (size_t i = 0; i < s.AddPaths.size() && !s.Cancel; i++) {
    s.Added.push_back(StorePicture(s.AddPaths[i], s.AddSide, s.AddSettings));
    PostMessageA(s.Window, kPictureStored, i + 1, s.AddPaths.size());
  }
  PostMessageA(s.Window, kPicturesAdded, 0, 0);
  return 0;
}

void EnableForWork(const AuthoringState &s, bool working);

// Stores the photographs at paths on the worker thread; they join the
// list when all are stored, or those stored so far when cancelled.
void StartAdding(AuthoringState &s, const std::vector<std::string> &paths) {
  s.AddPaths = paths;
  s.Added.clear();
  s.AddSide = Scale(s, kThumbnailSide);
  s.AddSettings = CurrentContent(s).settings;
  s.AddSettings.PictureCount = (int8_t)(s.Pictures.size() + paths.size());
  s.Cancel = false;
  SendMessageA(Control(s, kProgress), PBM_SETRANGE32, 0, (LPARAM)paths.size());
  SendMessageA(Control(s, kProgress), PBM_SETPOS, 0, 0);
  s.Worker = CreateThread(nullptr, 0, AddThreadProc, &s, 0, nullptr);
  if (!s.Worker) return SetStatus(s, "No picture was added: no thread could be started.");
  EnableForWork(s, true);
  SetStatus(s, "Storing the pictures as the saver will...");
}

void EndAdding(AuthoringState &s) {
  if (!s.Worker) return;
  WaitForSingleObject(s.Worker, INFINITE);
  CloseHandle(s.Worker);
  s.Worker = nullptr;
  s.Pictures.insert(s.Pictures.end(), s.Added.begin(), s.Added.end());
  const size_t added = s.Added.size(), asked = s.AddPaths.size();
  s.Added.clear();
  SetStatus(s, added == asked ? "Added " + std::to_string(added) +
                                    (added == 1 ? " picture." : " pictures.")
                              : "Stopped adding: " + std::to_string(added) + " of " +
                                    std::to_string(asked) + " pictures added.");
  EnableForWork(s, false);
  ShowPictures(s);
  SchedulePreview(s);
}

void AddSong(AuthoringState &s, const std::string &path) {
  SendMessageA(Control(s, kSongList), LB_ADDSTRING, 0, (LPARAM)path.c_str());
}

void OpenSaverFile(AuthoringState &s, const std::string &path);

// Takes the files a user chose or dropped: a saver's content file to open,
// songs to the song list, the rest to the pictures while there is room.
void AddFiles(AuthoringState &s, const std::vector<std::string> &paths) {
  if (s.Worker) return;
  std::string refused;
  std::vector<std::string> pictures;
  for (const std::string &path : paths) {
    if (IsSaverData(path))
      OpenSaverFile(s, path);
    else if (IsSong(path))
      AddSong(s, path);
    else if (s.Pictures.size() + pictures.size() < (size_t)content::kPictureSlots)
      pictures.push_back(path);
    else
      refused += (refused.empty() ? "" : ", ") + FileNameOf(path);
  }
  SchedulePreview(s);
  if (!pictures.empty()) StartAdding(s, pictures);
  if (!refused.empty()) SetStatus(s, "A saver holds at most 6 pictures; not added: " + refused);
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

void MoveSelected(AuthoringState &s, int list_id, int step) {
  HWND list = Control(s, list_id);
  if (list_id == kPictureList) {
    const int i = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    const int j = i + step;
    if (i < 0 || j < 0 || j >= (int)s.Pictures.size()) return;
    std::swap(s.Pictures[i], s.Pictures[j]);
    ShowPictures(s);
    ListView_SetItemState(list, j, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  } else {
    const int i = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    const int j = i + step;
    const int count = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (i < 0 || j < 0 || j >= count) return;
    std::string song((size_t)SendMessageA(list, LB_GETTEXTLEN, i, 0) + 1, '\0');
    song.resize((size_t)SendMessageA(list, LB_GETTEXT, i, (LPARAM)&song[0]));
    SendMessageA(list, LB_DELETESTRING, i, 0);
    SendMessageA(list, LB_INSERTSTRING, j, (LPARAM)song.c_str());
    SendMessageA(list, LB_SETCURSEL, j, 0);
  }
  SchedulePreview(s);
}

void RemoveSelected(AuthoringState &s, int list_id) {
  HWND list = Control(s, list_id);
  if (list_id == kPictureList) {
    const int i = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (i < 0 || i >= (int)s.Pictures.size()) return;
    FreePicture(s.Pictures[i]);
    s.Pictures.erase(s.Pictures.begin() + i);
    ShowPictures(s);
  } else {
    const int i = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (i >= 0) SendMessageA(list, LB_DELETESTRING, i, 0);
  }
  SchedulePreview(s);
}

void EnableForWork(const AuthoringState &s, bool making) {
  for (const ControlSpec &c : kControls) {
    if (c.id <= 0) continue;
    const bool usable = std::find(std::begin(kUsableWhileMaking), std::end(kUsableWhileMaking),
                                  c.id) != std::end(kUsableWhileMaking);
    if (c.id == kCancel)
      EnableWindow(Control(s, c.id), making);
    else if (c.id == kInstall || c.id == kTry)
      EnableWindow(Control(s, c.id), !making && !s.MadeFolder.empty());
    else if (!usable)
      EnableWindow(Control(s, c.id), !making);
  }
}

DWORD WINAPI MakeThreadProc(void *param) {
  AuthoringState &s = *(AuthoringState *)param;
  maker::MakeProgress progress;
  HWND window = s.Window;
  progress.picture_stored = [window](size_t done, size_t total) {
    PostMessageA(window, kPictureStored, done, total);
  };
  progress.cancel = &s.Cancel;
  s.MakeResult = maker::MakeSaver(s.MakeRequest, s.ToolsFolder, progress);
  PostMessageA(window, kMakeEnded, 0, 0);
  return 0;
}

void StartMake(AuthoringState &s) {
  if (s.Worker) return;
  if (ControlText(s, kFolder).empty()) return SetStatus(s, "Choose the folder to make the saver in.");
  if (ControlText(s, kName).empty()) return SetStatus(s, "Give the saver a name.");
  s.MakeRequest = maker::MakerRequest();
  const std::string error = ReadChoices(s, &s.MakeRequest);
  if (!error.empty()) return SetStatus(s, "Nothing was made: " + error + ".");
  s.Cancel = false;
  SendMessageA(Control(s, kProgress), PBM_SETRANGE32, 0, (LPARAM)s.Pictures.size());
  SendMessageA(Control(s, kProgress), PBM_SETPOS, 0, 0);
  s.Worker = CreateThread(nullptr, 0, MakeThreadProc, &s, 0, nullptr);
  if (!s.Worker) return SetStatus(s, "Nothing was made: no thread could be started.");
  EnableForWork(s, true);
  SetStatus(s, "Storing the pictures...");
}

void EndMake(AuthoringState &s) {
  if (!s.Worker) return;
  WaitForSingleObject(s.Worker, INFINITE);
  CloseHandle(s.Worker);
  s.Worker = nullptr;
  const maker::MakerRequest &r = s.MakeRequest;
  if (s.MakeResult.empty()) {
    s.MadeFolder = r.folder;
    s.MadeName = r.name;
    SetStatus(s, "Made " + r.folder + "\\" + r.name + ".scr with " + r.name + ".dat" +
                     (r.songs.empty() ? "" : " and " + std::to_string(r.songs.size()) + " songs") +
                     ".");
  } else {
    SetStatus(s, "Nothing was made: " + s.MakeResult + ".");
  }
  EnableForWork(s, false);
}

// Runs installsaver.exe of the tools folder on the made saver and waits
// for it, answering messages meanwhile: it asks to run elevated, so the
// shell starts it (and may ask the user first). Returns its exit code, or
// -1 when it did not run.
int RunInstaller(AuthoringState &s) {
  const std::string program = s.ToolsFolder + "\\installsaver.exe";
  const std::string arguments = "\"" + s.MadeFolder + "\" \"" + s.MadeName + "\"";
  SHELLEXECUTEINFOA run = {};
  run.cbSize = sizeof run;
  run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  run.hwnd = s.Window;
  run.lpFile = program.c_str();
  run.lpParameters = arguments.c_str();
  run.nShow = SW_HIDE;
  if (!ShellExecuteExA(&run) || !run.hProcess) return -1;
  while (MsgWaitForMultipleObjects(1, &run.hProcess, FALSE, INFINITE, QS_ALLINPUT) ==
         WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  DWORD code = (DWORD)-1;
  GetExitCodeProcess(run.hProcess, &code);
  CloseHandle(run.hProcess);
  return (int)code;
}

std::string UninstallText(const std::string &name, const char *value) {
  char text[1024] = "";
  DWORD size = sizeof text - 1;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstallRoot + name).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return "";
  if (RegQueryValueExA(key, value, nullptr, nullptr, (BYTE *)text, &size) != ERROR_SUCCESS)
    text[0] = '\0';
  RegCloseKey(key);
  return text;
}

void Install(AuthoringState &s) {
  if (s.MadeFolder.empty()) return;
  // The window takes no input while the installer runs, as under a dialog.
  SetStatus(s, "Installing " + s.MadeName + "...");
  EnableWindow(s.Window, FALSE);
  const int code = RunInstaller(s);
  EnableWindow(s.Window, TRUE);
  const std::string uninstall = UninstallText(s.MadeName, "UninstallString");
  if (code != 0 || uninstall.empty())
    return SetStatus(s, "Not installed: installsaver " +
                            (code < 0 ? std::string("did not run") : "ended with " + std::to_string(code)) +
                            ".");
  SetStatus(s, "Installed " + s.MadeName + " as the screen saver. To remove it, remove \"" +
                   s.MadeName + " Screen Saver\" in the list of installed programs, or run " +
                   uninstall + ".");
}

void TryFullScreen(AuthoringState &s) {
  if (s.MadeFolder.empty()) return;
  const std::string program = s.MadeFolder + "\\" + s.MadeName + ".scr";
  const std::string line = "\"" + program + "\" /s";
  std::vector<char> cmd(line.begin(), line.end());
  cmd.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      s.MadeFolder.c_str(), &si, &pi))
    return SetStatus(s, "Cannot run " + program + ".");
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

void SetNumber(const AuthoringState &s, int id, int value) {
  SetWindowTextA(Control(s, id), std::to_string(value).c_str());
}

// Puts a request's choices into the controls.
void ShowRequest(AuthoringState &s, const maker::MakerRequest &r) {
  const content::SceneSettings &v = r.content.settings;
  SetWindowTextA(Control(s, kFolder), r.folder.c_str());
  SetWindowTextA(Control(s, kName), r.name.c_str());
  SetWindowTextA(Control(s, kTitle), r.have_title ? r.title.c_str() : "");
  SetWindowTextA(Control(s, kDescription), r.content.description.c_str());
  SetWindowTextA(Control(s, kBanner), r.content.banner.c_str());
  SetNumber(s, kCopies, v.ExtraCopies);
  SetNumber(s, kDistance, v.DistanceIndex);
  SetChecked(s, kOrbit, v.MainOrbits != 0);
  SetNumber(s, kOrbitStep, v.OrbitStep);
  SetNumber(s, kSpinX, v.SpinStepX);
  SetNumber(s, kSpinY, v.SpinStepY);
  SetNumber(s, kSpinZ, v.SpinStepZ);
  SetChecked(s, kSlow, v.SlowTimer != 0);
  SetChecked(s, kKeepMetadata, r.keep_metadata);
  SetChecked(s, kShuffle, r.shuffle);
  SendMessageA(Control(s, kSongList), LB_RESETCONTENT, 0, 0);
  for (const std::string &song : r.songs) AddSong(s, song);
  for (PictureEntry &p : s.Pictures) FreePicture(p);
  s.Pictures.clear();
  for (size_t i = 0; i < r.stored_pictures.size(); i++) {
    PictureEntry p{r.picture_paths[i], r.stored_pictures[i], true, "", nullptr, "", -1};
    p.thumbnail = MakeThumbnail(p.stream, Scale(s, kThumbnailSide));
    s.Pictures.push_back(p);
  }
  UpdateTitleNote(s);
  ShowPictures(s);
  SchedulePreview(s);
}

// Opens a saver's content file to change it and make it again: the folder
// it lies in, its name, its choices, its stored pictures as they are and
// the songs beside it in their order.
void OpenSaverFile(AuthoringState &s, const std::string &path) {
  std::string bytes;
  if (!writer::ReadFileBytes(path, &bytes)) return SetStatus(s, "Cannot read " + path + ".");
  const size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = FileNameOf(path);
  if (IsSaverData(name)) name.resize(name.size() - 4);
  maker::MakerRequest r = maker::DefaultRequest();
  const std::string error = ReadSaverChoices(bytes, name, FileNameOf(path), &r);
  if (!error.empty()) return SetStatus(s, "Cannot open " + path + ": " + error + ".");
  r.folder = folder;
  std::vector<std::string> songs;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\" + kSongPattern).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      songs.push_back(found.cFileName);
      if (maker::IsShuffledSongFile(found.cFileName)) r.shuffle = true;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  std::sort(songs.begin(), songs.end());
  for (const std::string &song : songs) r.songs.push_back(folder + "\\" + song);
  ShowRequest(s, r);
  SetStatus(s, "Opened " + path + ".");
}

void OpenSaver(AuthoringState &s) {
  const std::vector<std::string> chosen =
      AskForFiles(s, "Saver content files (*.dat)\0*.dat\0All files\0*.*\0", false);
  if (!chosen.empty()) OpenSaverFile(s, chosen[0]);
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

// The message font at the window's DPI.
HFONT MakeFont(const AuthoringState &s) {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HDC screen = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (system_dpi > 0) metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, s.Dpi, system_dpi);
  return CreateFontIndirectA(&metrics.lfMessageFont);
}

// Places every control of the table at the window's DPI, in its font. An
// up-down control keeps to its edit box.
void LayOut(const AuthoringState &s) {
  HWND control = GetWindow(Control(s, kPictureList), GW_HWNDFIRST);
  for (const ControlSpec &c : kControls) {
    if (!control) break;
    if (strcmp(c.cls, UPDOWN_CLASSA))
      MoveWindow(control, Scale(s, c.x), Scale(s, c.y), Scale(s, c.w), Scale(s, c.h), FALSE);
    else
      SendMessageA(control, UDM_SETBUDDY, (WPARAM)GetWindow(control, GW_HWNDPREV), 0);
    SendMessageA(control, WM_SETFONT, (WPARAM)s.Font, FALSE);
    control = GetWindow(control, GW_HWNDNEXT);
  }
  InvalidateRect(s.Window, nullptr, TRUE);
}

void CreateControls(AuthoringState &s, HINSTANCE instance) {
  for (const ControlSpec &c : kControls) {
    const DWORD ex = c.id == kPictureList || c.id == kSongList || !strcmp(c.cls, WC_EDITA)
                         ? WS_EX_CLIENTEDGE
                         : 0;
    HWND control = CreateWindowExA(ex, c.cls, c.text, WS_CHILD | WS_VISIBLE | c.style,
                                   Scale(s, c.x), Scale(s, c.y), Scale(s, c.w), Scale(s, c.h),
                                   s.Window, (HMENU)(INT_PTR)c.id, instance, nullptr);
    SendMessageA(control, WM_SETFONT, (WPARAM)s.Font, FALSE);
  }
  const struct {
    int id;
    maker::SettingRange range;
  } ranges[] = {
      {kCopies, maker::kCopiesRange}, {kDistance, maker::kDistanceRange},
      {kOrbitStep, maker::kStepRange}, {kSpinX, maker::kStepRange},
      {kSpinY, maker::kStepRange},    {kSpinZ, maker::kStepRange},
  };
  for (const auto &r : ranges) {
    // The up-down control is the window after its edit box.
    HWND updown = GetWindow(Control(s, r.id), GW_HWNDNEXT);
    SendMessageA(updown, UDM_SETRANGE32, r.range.lo, r.range.hi);
  }
  HWND list = Control(s, kPictureList);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  const int side = Scale(s, kThumbnailSide);
  s.Thumbnails = ImageList_Create(side, side, ILC_COLOR24, content::kPictureSlots, 0);
  ListView_SetImageList(list, s.Thumbnails, LVSIL_SMALL);
  const struct {
    const char *title;
    int width;
  } columns[] = {{"Picture", 190}, {"Face", 70}, {"Note", 400}};
  for (int i = 0; i < (int)std::size(columns); i++) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = (char *)columns[i].title;
    column.cx = Scale(s, columns[i].width);
    ListView_InsertColumn(list, i, &column);
  }
}

LRESULT CALLBACK AuthoringWindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  AuthoringState *state = StateOf(window);
  switch (msg) {
    case WM_NCCREATE: {
      const CREATESTRUCTA *cs = (const CREATESTRUCTA *)lp;
      SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)cs->lpCreateParams);
      ((AuthoringState *)cs->lpCreateParams)->Window = window;
      break;
    }
    case WM_CREATE: {
      AuthoringState &s = *state;
      s.Font = MakeFont(s);
      CreateControls(s, ((const CREATESTRUCTA *)lp)->hInstance);
      ShowRequest(s, maker::DefaultRequest());
      SetStatus(s, "Add up to six pictures, name the saver and choose its folder, then Make.");
      DragAcceptFiles(window, TRUE);
      return 0;
    }
    case WM_DROPFILES: {
      HDROP drop = (HDROP)wp;
      std::vector<std::string> paths;
      const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; i++) {
        char path[MAX_PATH];
        if (DragQueryFileA(drop, i, path, sizeof path)) paths.push_back(path);
      }
      DragFinish(drop);
      AddFiles(*state, paths);
      return 0;
    }
    case WM_COMMAND: {
      AuthoringState &s = *state;
      const int id = LOWORD(wp), code = HIWORD(wp);
      switch (id) {
        case kAddPictures:
          AddFiles(s, AskForFiles(s, "JPEG pictures (*.jpg;*.jpeg)\0*.jpg;*.jpeg\0All files\0*.*\0",
                                  true));
          break;
        case kAddSongs:
          AddFiles(s, AskForFiles(s, "Songs (*.wav;*.mp3;*.mid)\0*.wav;*.mp3;*.mid;*.rmi;*.wma\0",
                                  true));
          break;
        case kRemovePicture: RemoveSelected(s, kPictureList); break;
        case kRemoveSong: RemoveSelected(s, kSongList); break;
        case kPictureUp: MoveSelected(s, kPictureList, -1); break;
        case kPictureDown: MoveSelected(s, kPictureList, 1); break;
        case kSongUp: MoveSelected(s, kSongList, -1); break;
        case kSongDown: MoveSelected(s, kSongList, 1); break;
        case kBrowse: BrowseForFolder(s); break;
        case kOpenSaver: OpenSaver(s); break;
        case kMake: StartMake(s); break;
        case kCancel:
          s.Cancel = true;
          SetStatus(s, "Cancelling...");
          break;
        case kInstall: Install(s); break;
        case kTry: TryFullScreen(s); break;
        case kName:
        case kTitle:
          if (code == EN_CHANGE) UpdateTitleNote(s);
          if (code == EN_CHANGE) SchedulePreview(s);
          break;
        case kCopies:
        case kDistance:
        case kOrbit:
          // What the faces can cover decides each picture's decode scale,
          // which the look inside checks again.
          if (code == EN_CHANGE || code == BN_CLICKED) {
            SchedulePreview(s);
            ShowPictures(s);
          }
          break;
        default:
          if (code == EN_CHANGE || code == BN_CLICKED) SchedulePreview(s);
          break;
      }
      return 0;
    }
    case kDpiChanged: {
      AuthoringState &s = *state;
      s.Dpi = LOWORD(wp);
      HFONT old = s.Font;
      s.Font = MakeFont(s);
      LayOut(s);
      if (old) DeleteObject(old);
      const RECT *r = (const RECT *)lp;
      SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_TIMER:
      if (wp == kPreviewTimer) UpdatePreview(*state);
      return 0;
    case kPictureStored:
      SendMessageA(Control(*state, kProgress), PBM_SETPOS, wp, 0);
      SetStatus(*state, "Stored picture " + std::to_string(wp) + " of " + std::to_string(lp) +
                            "...");
      return 0;
    case kMakeEnded:
      EndMake(*state);
      return 0;
    case kPicturesAdded:
      EndAdding(*state);
      return 0;
    case WM_DESTROY: {
      AuthoringState &s = *state;
      s.Cancel = true;
      if (s.Worker) {
        WaitForSingleObject(s.Worker, INFINITE);
        CloseHandle(s.Worker);
      }
      for (PictureEntry &p : s.Added) FreePicture(p);
      KillTimer(window, kPreviewTimer);
      StopPreview(&s.Preview);
      for (PictureEntry &p : s.Pictures) FreePicture(p);
      if (s.Thumbnails) ImageList_Destroy(s.Thumbnails);
      if (s.Font) DeleteObject(s.Font);
      if (s.QuitOnClose) PostQuitMessage(0);
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      delete &s;
      return 0;
    }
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
  state->Dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  if (state->Dpi <= 0) state->Dpi = 96;
  RECT r = {0, 0, Scale(*state, kClientWidth), Scale(*state, kClientHeight)};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_CONTROLPARENT);
  HWND window = CreateWindowExA(WS_EX_CONTROLPARENT, kAuthoringClass, "Lumivale", style,
                                CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, instance, state);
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
