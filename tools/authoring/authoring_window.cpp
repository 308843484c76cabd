/*
 * Runs the authoring window, in which the controls edit one AuthoringDocument and the lists,
 * notes, preview and finished saver are derived from it. AuthoringWindowProc finds the
 * AuthoringState kept in the window's user data and passes each handled message on; tables tie
 * control identifiers to document fields and to button functions. An edit goes from the control
 * into the document and then, after a delay, to the preview. Storing pictures and making a saver
 * go through StartWork to a worker thread, whose posted end brings the job back to OnJobEnded,
 * where its result is applied on the window's thread.
 */
#include "authoring_window.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "authoring_ids.h"
#include "authoring_layout.h"
#include "authoring_state.h"
#include "file_choosing.h"
#include "picture_list.h"
#include "saver_launch.h"
#include "square_editing.h"

namespace authoring {
namespace {

// Sent to a window that declares itself aware of each monitor's DPI when it
// moves to a monitor of another DPI (wParam: the new DPI, lParam: the
// rectangle the window should take there).
constexpr UINT kDpiChanged = 0x02E0;

// The controls that hold the document's choices: edit boxes of texts,
// check boxes of flags.
template <typename Value>
struct Choice {
  int id;
  // A pointer to member lets one table row serve both directions: ShowChoices reads the field
  // through it and ChoiceChanged writes it.
  Value AuthoringDocument::*field;
  // The choice decides what the faces can cover, and with it each
  // picture's decode scale, which the look inside checks again.
  bool faces;
};
// Numbers are kept here as the text typed, next to the real texts. OnCreate recognises them by
// finding the same field in kNumberChoices. A row with true makes each keystroke in its box run
// ShowPictures.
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

std::string TextOf(HWND control) {
  // The extra character is room for the terminating null that GetWindowTextA writes, and the
  // resize then cuts the string to the characters copied. For "Sun" the buffer holds 4, 3 are
  // copied and the text ends at length 3; an empty box gives an empty string.
  std::string text(GetWindowTextLengthA(control) + 1, '\0');
  text.resize(GetWindowTextA(control, &text[0], (int)text.size()));
  return text;
}

void UpdatePreview(AuthoringState &s) {
  // A window timer repeats until it is killed; without this the preview would be built again every
  // 300 ms.
  KillTimer(s.Window, kPreviewTimer);
  ShowPreview(&s.Preview, s.ToolsFolder + "\\ORVELL.scr", Control(s, kPreviewPane),
              writer::LayOutSaverData(ContentOf(s.Document)));
}

void ShowTitleNote(const AuthoringState &s) {
  SetWindowTextA(Control(s, kTitleNote), TitleNote(s.Document).c_str());
}

void ShowSongs(const AuthoringState &s, int selected) {
  HWND list = Control(s, kSongList);
  // The list box has no LBS_SORT style, so a row's index is also the song's index in the document.
  // MoveSong and RemoveSong rely on that. Clearing the list drops the selection too, and a
  // selected of -1 leaves it that way.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string &song : s.Document.songs)
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)song.c_str());
  if (selected >= 0) SendMessageA(list, LB_SETCURSEL, selected, 0);
}

// Puts the document's choices into the controls.
void ShowChoices(AuthoringState &s) {
  // SetWindowTextA makes an edit box send EN_CHANGE at once, which comes back through OnCommand to
  // ChoiceChanged. The flag makes that call return early, so filling the controls neither writes
  // the document back nor refreshes the pictures once per box.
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
  // Only the extra copies, the distance and the orbit flag get here; the other choices skip
  // checking the pictures again.
  if (faces) ShowPictures(s);
  SchedulePreview(s);
}

// Switches the controls between working and idle. Cancel is the reverse of the rest, being enabled
// only while a job runs. Install and Try also need a saver folder made earlier in this window, so
// MadeFolder must be set before this is called at the end of a make.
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

// Stores the pictures on the worker; they join the list when all are
// stored, or those stored so far when cancelled.
void StartAdding(AuthoringState &s, std::vector<PictureToAdd> pictures, const std::string &opened) {
  auto job = std::make_unique<AuthoringJob>();
  // The settings are taken for the number of pictures there will be, not the number there is: with
  // 2 in the list and 3 to add, SettingsOf is asked for 5. This has to come before pictures is
  // moved into the job.
  job->settings = SettingsOf(s.Document, s.Document.pictures.size() + pictures.size());
  job->thumbnail_side = s.ThumbnailSide;
  job->opened = opened;
  job->to_add = std::move(pictures);
  // Counted now because the job is given away in the next call and the pointer is null afterwards.
  const size_t total = job->to_add.size();
  if (!StartWork(s, std::move(job), total))
    return SetStatus(s, "No picture was added: no thread could be started.");
  SetStatus(s, "Storing the pictures as the saver will...");
}

void EndAdding(AuthoringState &s, AuthoringJob &job) {
  // A job that replaces one picture, after its square was chosen again, must not append its result
  // to the list, so the square editing finishes it.
  if (job.replace >= 0) return EndSquaring(s, job);
  const size_t added = job.added.size(), asked = job.to_add.size();
  for (DocumentPicture &p : job.added) s.Document.pictures.push_back(std::move(p));
  // Fewer pictures back than were asked for means the job stopped early; those already stored have
  // joined the document above and stay there.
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
  // Checked before a job is created, so a document that lacks a choice starts no thread and
  // disables no control.
  if (!missing.empty()) return SetStatus(s, missing);
  auto job = std::make_unique<AuthoringJob>();
  const std::string refused = RequestOf(s.Document, &job->request);
  if (!refused.empty()) return SetStatus(s, "Nothing was made: " + refused + ".");
  if (setup) {
    // The setup path is built from the folder before the folder is cleared. With folder C:\Savers
    // and name Dawn it becomes C:\Savers\Dawn Setup.exe. The filled setup field is also how
    // EndMake later tells which kind of make it was.
    job->request.setup = job->request.folder + "\\" + job->request.name + " Setup.exe";
    job->request.folder.clear();
  }
  job->make = true;
  job->tools_folder = s.ToolsFolder;
  if (!StartWork(s, std::move(job), s.Document.pictures.size()))
    return SetStatus(s, "Nothing was made: no thread could be started.");
  SetStatus(s, "Storing the pictures...");
}

// The functions in kButtons take the state alone, so these two supply the flag for StartMakeIn.
void StartMake(AuthoringState &s) { StartMakeIn(s, false); }
void StartMakeSetup(AuthoringState &s) { StartMakeIn(s, true); }

void EndMake(AuthoringState &s, const AuthoringJob &job) {
  const maker::MakerRequest &r = job.request;
  // An empty make_result means success. On failure MadeFolder and MadeName keep their values, so
  // Install and Try go on using the last saver folder that was made.
  if (!job.make_result.empty()) return SetStatus(s, "Nothing was made: " + job.make_result + ".");
  // A setup program leaves MadeFolder alone too, as its request has no folder to install or try
  // from.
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
  maker::MakerRequest r;
  const std::string error = ReadSaverFile(path, &r);
  // Returning here leaves the document, *to_add and *opened untouched, so a file that cannot be
  // read costs the user nothing already entered.
  if (!error.empty()) return SetStatus(s, error);
  // The whole document is replaced, songs included, before AddFiles appends the songs given along
  // with the saver.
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
  // Dropped files and AddAuthoringFiles come here without a button, so disabling the buttons does
  // not keep them out. This check stops a second job from starting and the document from changing
  // under the running one.
  if (JobRunning(s.Job)) return;
  std::vector<PictureToAdd> to_add;
  std::string opened;
  // The first sorting serves only to find the savers. When several are given, each one opened
  // replaces the document and the pictures to add, so the last one read without error remains.
  for (const std::string &saver : SortFiles(0, paths).savers)
    OpenSaverFile(s, saver, &to_add, &opened);
  // Sorted again because opening a saver changes how many places are taken. Pictures waiting in
  // to_add count as well: a saver that brings 4 is counted as 4 here, although none of them has
  // joined the document yet.
  const SortedFiles files = SortFiles(s.Document.pictures.size() + to_add.size(), paths);
  if (!files.songs.empty()) {
    s.Document.songs.insert(s.Document.songs.end(), files.songs.begin(), files.songs.end());
    ShowSongs(s, -1);
  }
  for (const std::string &picture : files.pictures) to_add.push_back({picture, "", {}});
  SchedulePreview(s);
  // The path in opened travels with the job, so that EndAdding can report the saver as opened
  // instead of a number of pictures added.
  if (!to_add.empty()) StartAdding(s, std::move(to_add), opened);
  // Reported last, because StartAdding has just set its own status text, which would otherwise
  // hide the refusal.
  if (!files.refused.empty()) {
    std::string names;
    for (const std::string &name : files.refused) names += (names.empty() ? "" : ", ") + name;
    SetStatus(s, "A saver holds at most 6 pictures; not added: " + names);
  }
}

void AddPictures(AuthoringState &s) { AddFiles(s, ChooseFiles(s.Window, FileChoice::kPictures)); }
void AddSongs(AuthoringState &s) { AddFiles(s, ChooseFiles(s.Window, FileChoice::kSongs)); }

void OpenSaver(AuthoringState &s) {
  const std::vector<std::string> chosen = ChooseFiles(s.Window, FileChoice::kSaver);
  if (!chosen.empty()) AddFiles(s, chosen);
}

int SelectedSong(const AuthoringState &s) {
  return (int)SendMessageA(Control(s, kSongList), LB_GETCURSEL, 0, 0);
}

void MovePicture(AuthoringState &s, int step) {
  // The picture's new index comes back in j; a negative one means that nothing moved. Selecting j
  // after the refresh lets repeated presses carry the same picture further.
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
  // With no row selected the index is negative, and erasing at it would be undefined behaviour.
  if (i < 0 || i >= (int)s.Document.pictures.size()) return;
  s.Document.pictures.erase(s.Document.pictures.begin() + i);
  ShowPictures(s);
  SchedulePreview(s);
}

void RemoveSong(AuthoringState &s) {
  // LB_GETCURSEL gives LB_ERR, which is -1, when no song is selected.
  const int i = SelectedSong(s);
  if (i < 0 || i >= (int)s.Document.songs.size()) return;
  s.Document.songs.erase(s.Document.songs.begin() + i);
  ShowSongs(s, -1);
  SchedulePreview(s);
}

void BrowseForFolder(AuthoringState &s) {
  const std::string folder = ChooseSaverFolder(s.Window);
  // Setting the text sends EN_CHANGE, and ChoiceChanged then stores the folder in the document,
  // just as if it had been typed.
  if (!folder.empty()) SetWindowTextA(Control(s, kFolder), folder.c_str());
}

void Cancel(AuthoringState &s) {
  // This only asks the worker to stop. The controls stay disabled until kJobEnded arrives and
  // OnJobEnded takes the job back.
  CancelJob(&s.Job);
  SetStatus(s, "Cancelling...");
}

void Install(AuthoringState &s) {
  if (s.MadeFolder.empty()) return;
  SetStatus(s, "Installing " + s.MadeName + "...");
  // The text above stands while InstallSaver runs, and the text it returns then replaces it.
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
  // The new font is made before the old one is deleted. The controls still hold the old handle
  // afterwards, so a caller with existing controls must lay them out again, as OnDpiChanged does
  // through OnSize.
  HFONT old = s.Font;
  s.Font = MakeLayoutFont(s.LayoutDpi);
  if (old) DeleteObject(old);
}

LRESULT OnCreate(AuthoringState &s) {
  // The controls come first, since everything below looks them up by identifier. The number boxes
  // get their ranges through the window that follows each box, which is its up-down control
  // because CreateControls makes it right after the box.
  CreateControls(s.Window, s.LayoutDpi, s.Font);
  s.Thumbnails = SetUpPictureList(Control(s, kPictureList), s.LayoutDpi, s.ThumbnailSide);
  StartSquareEditing(s);
  // Each number's arrows step it through its range.
  for (const auto &c : kTextChoices)
    for (const NumberChoice &n : kNumberChoices)
      if (n.typed == c.field)
        SendMessageA(GetWindow(Control(s, c.id), GW_HWNDNEXT), UDM_SETRANGE32, n.range.lo,
                     n.range.hi);
  // The document starts from the default request, and ShowChoices then fills the controls from it,
  // so both agree from the beginning.
  s.Document = DocumentOf(maker::DefaultRequest());
  ShowChoices(s);
  SetStatus(s, "Add up to six pictures, name the saver and choose its folder, then Make.");
  DragAcceptFiles(s.Window, TRUE);
  return 0;
}

LRESULT OnDropFiles(AuthoringState &s, HDROP drop) {
  AddFiles(s, DroppedFiles(drop));
  return 0;
}

LRESULT OnCommand(AuthoringState &s, int id, int code) {
  // Check boxes send BN_CLICKED as well. They have no row in kButtons, so they fall through to
  // ChoiceChanged below.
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
  // The list view sends this when the selection moves, by mouse or by keyboard, which keeps the
  // square choice in step with the selected row.
  if (n->idFrom == kPictureList && n->code == LVN_ITEMCHANGED) ShowSquareChoice(s);
  return 0;
}

LRESULT OnSize(AuthoringState &s, WPARAM how) {
  // A minimized window has an empty client area, so there is nothing to lay out; restoring it
  // sends WM_SIZE again.
  if (how == SIZE_MINIMIZED) return 0;
  LayOutControls(s.Window, s.LayoutDpi, s.Font);
  FitNoteColumn(Control(s, kPictureList), s.LayoutDpi);
  return 0;
}

LRESULT OnDpiChanged(AuthoringState &s, int dpi, const RECT &suggested) {
  // The monitor is found from the suggested rectangle because the window itself has not taken its
  // new place yet.
  const RECT work_area = WorkAreaOf(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
  // This must precede MovedWindowRect, which needs the new LayoutDpi for the smallest size.
  TakeDpi(s, dpi, work_area);
  const RECT r = MovedWindowRect(suggested, work_area, s.LayoutDpi);
  SetWindowPos(s.Window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos brings a WM_SIZE only when the size changes. Laying out here in any case gives
  // the controls the new font, as TakeDpi has deleted the one they held.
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
  // Runs after EndMake, so that a MadeFolder just set enables Install and Try. ShowSquareChoice
  // follows because this call enables the square's box whatever is selected.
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
  // Cancelling first keeps the wait in FinishJob short. The worker must be done before the state
  // is deleted below, since the runner is part of that state; the job it returns is dropped.
  CancelJob(&s->Job);
  FinishJob(&s->Job);
  KillTimer(s->Window, kPreviewTimer);
  StopPreview(&s->Preview);
  EndSquareEditing(*s);
  // The list view is created with LVS_SHAREIMAGELISTS and so does not free the thumbnails itself.
  if (s->Thumbnails) ImageList_Destroy(s->Thumbnails);
  if (s->Font) DeleteObject(s->Font);
  if (s->QuitOnClose) PostQuitMessage(0);
  // Messages such as WM_NCDESTROY still arrive after WM_DESTROY. With the pointer cleared they
  // find no state and go to DefWindowProcA instead of reaching freed memory.
  SetWindowLongPtrA(s->Window, GWLP_USERDATA, 0);
  delete s;
  return 0;
}

LRESULT CALLBACK AuthoringWindowProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  AuthoringState *state = StateOf(window);
  if (msg == WM_NCCREATE) {
    // The last argument of CreateWindowExA arrives here. WM_NCCREATE comes before WM_CREATE, so
    // OnCreate already finds the state and its Window; the message then goes on to DefWindowProcA,
    // whose result lets the creation continue.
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
      // At a layout DPI of 96 this is the 1000 x 480 client area plus the frame and caption.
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

int StartWork(AuthoringState &s, std::unique_ptr<AuthoringJob> job, size_t total) {
  job->window = s.Window;
  SendMessageA(Control(s, kProgress), PBM_SETRANGE32, 0, (LPARAM)total);
  SendMessageA(Control(s, kProgress), PBM_SETPOS, 0, 0);
  // If no thread starts, the job is dropped and the controls stay enabled; they are disabled only
  // once the job really runs.
  if (!StartJob(&s.Job, std::move(job))) return 0;
  EnableForWork(s, true);
  return 1;
}

HWND CreateAuthoringWindow(HINSTANCE instance, const std::string &tools_folder,
                           bool quit_on_close) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS |
                                              ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSA wc = {};
  // The class is registered once per process, so a second authoring window finds it and skips
  // this.
  if (!GetClassInfoA(instance, kAuthoringClass, &wc)) {
    wc.lpfnWndProc = AuthoringWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kAuthoringClass;
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    if (!RegisterClassA(&wc)) return nullptr;
  }
  // The parentheses zero the plain members, so Font starts null and the first TakeDpi has no old
  // font to delete.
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
  // Done before the window exists, because WM_CREATE needs the font and the layout's DPI, and the
  // opening rectangle is computed from the latter.
  TakeDpi(*state, dpi, work_area);
  // The thumbnails keep the side they open with.
  state->ThumbnailSide = AtDpi(kThumbnailSide, state->LayoutDpi);
  const RECT r = OpeningWindowRect(state->LayoutDpi, work_area);
  HWND window = CreateWindowExA(kAuthoringExStyle, kAuthoringClass, "Lumivale", kAuthoringStyle,
                                r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                                nullptr, instance, state);
  // A window that failed in WM_CREATE has freed its state in WM_DESTROY.
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

void AddAuthoringFiles(HWND window, const std::vector<std::string> &paths) {
  // A window whose state is already gone ignores the files.
  if (AuthoringState *state = StateOf(window)) AddFiles(*state, paths);
}

// Gives the window a dialog's keys, such as Tab and the Alt letters of the labels. When this
// returns true the message has been handled, and the message loop must not translate or dispatch
// it again.
bool AuthoringDialogMessage(HWND window, MSG *msg) { return IsDialogMessageA(window, msg) != 0; }

}  // namespace authoring
