/*
 * Runs the modal setup dialog on the calling thread and hands back an exit code. Its handlers
 * share one SetupWindowState, which lives on RunSetupWindow's stack and hangs on the dialog's user
 * data. Install hands an InstallJob to a worker, whose progress and end arrive as window messages.
 * The end handler collects the job, then shows the last page or stays on the first for another
 * try. While a copy runs, closing only asks it to cancel, and exit_code holds the outcome so far
 * until EndDialog passes it on.
 */
#include "setup_window.h"

#include <commctrl.h>

#include <array>
#include <cstdio>
#include <memory>

#include "saver_data.h"
#include "setup_ids.h"
#include "thumbnail.h"

namespace setup {
namespace {

// The window's state, owned by the dialog for its life.
struct SetupWindowState {
  // Borrowed from RunSetupWindow's caller, and read until the dialog has closed.
  const SetupJob *job;
  std::string title, description;
  install::InstallPlaces places;
  std::array<authoring::ThumbnailPixels, content::kPictureSlots> thumbnails;
  // Width and height in pixels of each thumbnail, taken from the height of the pictures control.
  int thumbnail_side = 0;
  HFONT title_font = nullptr;
  InstallRunner install;  // the copy, while it runs
  bool installed = false;
  // Starts as cancelled, so closing the window without ever pressing Install reports just that.
  int exit_code = kCancelled;
};

// Null until WM_INITDIALOG has stored the pointer. Windows sends some messages earlier, which is
// why SetupDialogProc tests it.
SetupWindowState *StateOf(HWND dialog) {
  return (SetupWindowState *)GetWindowLongPtrA(dialog, DWLP_USER);
}

std::string Megabytes(uint64_t bytes) {
  char text[32];
  snprintf(text, sizeof text, "%.1f MB", (double)bytes / (1024.0 * 1024.0));
  return text;
}

// The controls of each page; the title, description and pictures show on both.
constexpr int kFirstPage[] = {IDC_SETUP_PLACES, IDOK, IDCANCEL};
constexpr int kLastPage[] = {IDC_SETUP_DONE, IDC_SETUP_SELECT, IDC_SETUP_TRY, IDC_SETUP_CLOSE};

// Moves the default button and the focus along with the page; otherwise Enter would still aim at a
// button just hidden. WM_NEXTDLGCTL is used because it keeps the default button's border in step
// with the focus, which SetFocus does not.
void ShowPage(HWND dialog, bool last) {
  for (int id : kFirstPage) ShowWindow(GetDlgItem(dialog, id), last ? SW_HIDE : SW_SHOW);
  for (int id : kLastPage) ShowWindow(GetDlgItem(dialog, id), last ? SW_SHOW : SW_HIDE);
  const int focus = last ? IDC_SETUP_CLOSE : IDOK;
  SendMessageA(dialog, DM_SETDEFID, focus, 0);
  SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)GetDlgItem(dialog, focus), TRUE);
}

void MakeThumbnails(HWND dialog, SetupWindowState *s) {
  RECT box;
  GetClientRect(GetDlgItem(dialog, IDC_SETUP_PICTURES), &box);
  // Set before the early return below, since OnDrawItem measures by it even when no picture could
  // be read.
  s->thumbnail_side = box.bottom;
  const content::ContentFile f = content::MemoryContentFile(&s->job->content);
  content::SceneContent scene;
  if (!content::ReadSceneContent(f, &scene)) return;
  const int used = content::PictureSlotsUsed(scene.settings.PictureCount);
  for (int i = 0; i < used; i++) {
    const uint32_t at = scene.jpeg_offsets[i];
    // The decoder stops at the stream's end, so the rest of the file is enough.
    if (at > 0 && at < s->job->content.size()) {
      // A stored picture is the square its face shows already.
      const authoring::SmallPicture small =
          authoring::DecodeSmallPicture(s->job->content.substr(at), s->thumbnail_side);
      s->thumbnails[i] = authoring::SquareThumbnail(small, s->thumbnail_side, maker::SquareFit::kStretch,
                                                    maker::SquareRegion{}, small.width);
    }
  }
}

BOOL OnInitDialog(HWND dialog, SetupWindowState *s) {
  // Stored first, so that messages sent to the dialog during the rest of this setup already find
  // the state.
  SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
  const content::ContentFile f = content::MemoryContentFile(&s->job->content);
  content::ReadDialogTexts(f, &s->title, &s->description);
  // The title goes into the caption and the messages, so an empty one falls back to the request's
  // name.
  if (s->title.empty()) s->title = s->job->request.name;
  SetWindowTextA(dialog, (s->title + " Setup").c_str());
  SetDlgItemTextA(dialog, IDC_SETUP_TITLE, s->title.c_str());
  SetDlgItemTextA(dialog, IDC_SETUP_DESCRIPTION, s->description.c_str());

  // The title a size larger and bold, in the dialog's own face.
  LOGFONTA face;
  if (GetObjectA((HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0), sizeof face, &face)) {
    // Works for either sign of lfHeight: a face of -12 becomes -18, still a character height.
    face.lfHeight = face.lfHeight * 3 / 2;
    face.lfWeight = FW_BOLD;
    s->title_font = CreateFontIndirectA(&face);
    SendDlgItemMessageA(dialog, IDC_SETUP_TITLE, WM_SETFONT, (WPARAM)s->title_font, FALSE);
  }
  MakeThumbnails(dialog, s);

  std::string error;
  s->places = install::PlacesFor(s->job->request, &error);
  const std::string places = "It takes " + Megabytes(s->job->bytes) + ".\r\n\r\nThe saver goes to " +
                             s->places.saver + ",\r\nits pictures and songs to " + s->places.data +
                             ",\r\nand its uninstaller to " + s->places.install + ".";
  SetDlgItemTextA(dialog, IDC_SETUP_PLACES, places.c_str());
  CheckDlgButton(dialog, IDC_SETUP_SELECT, BST_CHECKED);
  ShowPage(dialog, false);
  // Without its places it cannot be installed: the window says why.
  if (s->places.saver.empty()) {
    SetDlgItemTextA(dialog, IDC_SETUP_PLACES, (s->title + " cannot be installed here: " + error + ".").c_str());
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    s->exit_code = kInstallFailed;
  }
  return FALSE;  // the focus is set
}

void SayFailure(HWND dialog, SetupWindowState *s, const std::string &words) {
  MessageBoxA(dialog, words.c_str(), (s->title + " Setup").c_str(), MB_OK | MB_ICONERROR);
}

// Copies the files on a worker while the window answers; its progress
// and its end come back as messages.
void OnInstall(HWND dialog, SetupWindowState *s) {
  // A second IDOK during a copy is dropped, so one runner never gets two jobs.
  if (JobThreadRunning(s->install)) return;
  auto job = std::make_unique<InstallJob>();
  job->window = dialog;
  job->request = s->job->request;
  // Returning here leaves Install enabled, so the user can try again.
  if (!StartInstall(&s->install, std::move(job)))
    return SayFailure(dialog, s, s->title + " was not installed: no thread could be started.");
  HWND bar = GetDlgItem(dialog, IDC_SETUP_PROGRESS);
  // The bar counts in KiB because its range is 32-bit: 3 GiB would overflow an int as bytes but is
  // 3145728 as KiB.
  SendMessageA(bar, PBM_SETRANGE32, 0, (LPARAM)(s->job->bytes >> 10));
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  ShowWindow(bar, SW_SHOW);
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  SetDlgItemTextA(dialog, IDC_SETUP_STATUS, "Copying the files...");
}

// Cancel while the files are copied: the install takes back what it wrote.
void OnCancelCopy(HWND dialog, SetupWindowState *s) {
  // Only asks for the stop. The dialog stays open until kInstallEnded arrives, and OnInstallEnded
  // then enables the buttons again.
  CancelJobThread(&s->install);
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  SetDlgItemTextA(dialog, IDC_SETUP_STATUS, "Cancelling: taking back what was copied...");
}

// Both counts come in KiB and are shifted back to bytes for the text: 1536 KiB is 1572864 bytes,
// shown as "1.5 MB".
void OnInstallProgress(HWND dialog, uint64_t done_kib, uint64_t total_kib) {
  HWND bar = GetDlgItem(dialog, IDC_SETUP_PROGRESS);
  SendMessageA(bar, PBM_SETRANGE32, 0, (LPARAM)total_kib);
  SendMessageA(bar, PBM_SETPOS, (WPARAM)done_kib, 0);
  SetDlgItemTextA(dialog, IDC_SETUP_STATUS,
                  ("Copied " + Megabytes(done_kib << 10) + " of " + Megabytes(total_kib << 10) + "...").c_str());
}

void OnInstallEnded(HWND dialog, SetupWindowState *s) {
  const std::unique_ptr<InstallJob> job = FinishJobThread(&s->install);
  // Without a job to collect there is no outcome to show, so the page stays as it is.
  if (!job) return;
  ShowWindow(GetDlgItem(dialog, IDC_SETUP_PROGRESS), SW_HIDE);
  EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
  EnableWindow(GetDlgItem(dialog, IDCANCEL), TRUE);
  if (job->installed) {
    // The places the worker reports replace those worked out at the start, because OnTry and
    // OnClose act on this path.
    s->places = job->places;
    s->installed = true;
    s->exit_code = kInstalled;
    SetDlgItemTextA(dialog, IDC_SETUP_STATUS, "");
    SetDlgItemTextA(dialog, IDC_SETUP_DONE, (s->title + " is installed.").c_str());
    return ShowPage(dialog, true);
  }
  if (job->error == install::kInstallCancelled) {
    s->exit_code = kCancelled;
    SetDlgItemTextA(dialog, IDC_SETUP_STATUS, "Cancelled: nothing was installed.");
    return;
  }
  // The first page stays up with Install enabled. A later success overwrites this code; closing
  // now returns it.
  s->exit_code = kInstallFailed;
  SetDlgItemTextA(dialog, IDC_SETUP_STATUS, "Not installed.");
  SayFailure(dialog, s, s->title + " was not installed: " + job->error + ".\r\n\r\nNothing was changed.");
}

void OnTry(HWND dialog, SetupWindowState *s) {
  // The quotes keep a path with blanks in one piece, and /s is the switch that makes a Windows
  // screen saver run.
  std::string line = "\"" + s->places.saver + "\" /s";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return SayFailure(dialog, s, s->title + " could not be started from " + s->places.saver + ": " +
                                     install::SystemMessage(GetLastError()) + ".");
  // Closing the handles does not end the saver; it runs on by itself, and nothing here waits for
  // it.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// Closing the last page makes the choice it shows.
void OnClose(HWND dialog, SetupWindowState *s) {
  // Ending the dialog now would pull the state from under a running copy, so the first close
  // becomes a cancel.
  if (JobThreadRunning(s->install)) return OnCancelCopy(dialog, s);
  // The box is ticked from the start, even while hidden, so installed must be tested too, or
  // cancelling would select a saver that is not there.
  if (s->installed && IsDlgButtonChecked(dialog, IDC_SETUP_SELECT) == BST_CHECKED)
    install::SelectScreenSaver(s->places.saver);
  EndDialog(dialog, s->exit_code);
}

BOOL OnDrawItem(const DRAWITEMSTRUCT *item, SetupWindowState *s) {
  if (item->CtlID != IDC_SETUP_PICTURES) return FALSE;
  FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
  // With a side of 96 the gap is 12, so pictures start 108 pixels apart.
  const int side = s->thumbnail_side, gap = side / 8;
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = side;
  bi.bmiHeader.biHeight = -side;  // top row first
  bi.bmiHeader.biPlanes = 1;
  // GDI reads 24-bit rows padded to four bytes, so t.bgr must be laid out that way: a side of 50
  // takes 152 bytes a row, not 150.
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  int x = item->rcItem.left;
  for (const authoring::ThumbnailPixels &t : s->thumbnails) {
    // Slots that hold no thumbnail of this size are passed over without moving x, so they leave no
    // hole in the row.
    if (t.side != side) continue;
    SetDIBitsToDevice(item->hDC, x, item->rcItem.top, side, side, 0, 0, 0, side, t.bgr.data(), &bi,
                      DIB_RGB_COLORS);
    x += side + gap;
  }
  return TRUE;
}

void OnDestroy(SetupWindowState *s) {
  // The cancel comes before the finish, so a copy still running is told to stop before it is
  // collected. Both must happen before the state leaves RunSetupWindow's stack.
  CancelJobThread(&s->install);
  FinishJobThread(&s->install);
  if (s->title_font) DeleteObject(s->title_font);
}

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  SetupWindowState *s = StateOf(dialog);
  switch (message) {
    // The state comes from lparam here, as the user data is not set yet.
    case WM_INITDIALOG: return OnInitDialog(dialog, (SetupWindowState *)lparam);
    case WM_DRAWITEM: return s ? OnDrawItem((const DRAWITEMSTRUCT *)lparam, s) : FALSE;
    case WM_COMMAND:
      if (!s) return FALSE;
      switch (LOWORD(wparam)) {
        case IDOK:
          if (!s->installed) OnInstall(dialog, s);
          return TRUE;
        case IDC_SETUP_TRY: OnTry(dialog, s); return TRUE;
        case IDC_SETUP_CLOSE:
        // The title bar's close button and Esc also arrive as IDCANCEL, so OnClose covers them on
        // both pages.
        case IDCANCEL: OnClose(dialog, s); return TRUE;
      }
      return FALSE;
    case kInstallProgress:
      if (s) OnInstallProgress(dialog, wparam, (uint64_t)lparam);
      return TRUE;
    case kInstallEnded:
      if (s) OnInstallEnded(dialog, s);
      return TRUE;
    case WM_DESTROY:
      if (s) OnDestroy(s);
      return FALSE;
  }
  return FALSE;
}

}  // namespace

int RunSetupWindow(HINSTANCE instance, const SetupJob &job) {
  // The progress bar's class must be registered before the dialog is created, or creating a dialog
  // that contains one fails.
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  SetupWindowState state;
  state.job = &job;
  // Returns only after the dialog has ended, which is what lets state be a local. The result -1
  // means the dialog could not be created.
  if (DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_SETUP), nullptr, SetupDialogProc,
                      (LPARAM)&state) == -1)
    return kInstallFailed;
  return state.exit_code;
}

}  // namespace setup
