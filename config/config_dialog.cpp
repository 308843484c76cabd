// The configuration dialog: shows the saver's title and
// description from its content file, holds the "Sound" setting, opens the
// information dialogs and the product page, and paints BackdropText on its
// background.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backdrop_text.h"
#include "info_dialogs.h"
#include "resource_ids.h"
#include "saver_identity.h"
#include "scrnsave_api.h"
#include "site_settings.h"
#include "web_page.h"

namespace {

// The configuration dialog's state: started afresh on WM_INITDIALOG and
// read by its later messages (one such dialog exists per process).
struct ConfigDialogState {
  char SaverTitle[kPathBuffer];  // names the settings key; empty without content
};
ConfigDialogState Config;

constexpr char kControlPanelCommand[] = "control.exe desk.cpl,@0,1";

// Copies text into out (size bytes), cut to fit.
void CopyCut(char *out, size_t size, const char *text) { snprintf(out, size, "%s", text); }

// 1 when a song file lies in the folder of the content file at data_path.
int HasSongFile(const char *data_path) {
  const char *slash = strrchr(data_path, '\\');
  if (!slash) return 0;
  const size_t folder = (size_t)(slash - data_path);
  char pattern[kPathBuffer];
  if (folder + 1 + sizeof kSongPattern > sizeof pattern) return 0;
  memcpy(pattern, data_path, folder + 1);  // the folder and its backslash
  memcpy(pattern + folder + 1, kSongPattern, sizeof kSongPattern);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  return 1;
}

// Shows the saver's content. Without a module path, data folder or content
// file the dialog stays as its template has it, without a message.
void ShowSaverContent(HWND dlg) {
  char data_path[kPathBuffer];
  if (!BuildSaverDataPath(InstanceOf(dlg), data_path)) return;
  HFILE file = OpenSaverDataFile(data_path);
  if (file == HFILE_ERROR) return;

  std::string title, description;
  content::ReadDialogTexts(ContentFileOf(&file), &title, &description);
  _lclose(file);

  CopyCut(Config.SaverTitle, sizeof Config.SaverTitle, title.c_str());
  SetDlgItemTextA(dlg, IDC_SAVER_TITLE, title.c_str());
  if (!HasSongFile(data_path)) ShowWindow(GetDlgItem(dlg, IDC_ENABLE_SOUND), SW_HIDE);

  char format[64], caption[kPathBuffer];
  if (LoadStringA(InstanceOf(dlg), IDS_TITLE_FORMAT, format, sizeof format)) {
    snprintf(caption, sizeof caption, format, title.c_str());
    SetWindowTextA(dlg, caption);
  }

  // Set also when the box is hidden, so that OK keeps the stored value of a
  // saver without songs. Any stored value but 0 means on, and shows as a
  // plain check mark (an auto check box takes only 0 or 1).
  CheckDlgButton(dlg, IDC_ENABLE_SOUND,
                 ReadSoundSetting(Config.SaverTitle) ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(dlg, IDC_DESCRIPTION, description.c_str());
}

// Stores the box's state and ends the dialog; started without an owner (no
// arguments), the saver then opens the screen-saver page of the display
// settings. Without a SaverTitle there is no settings key, so nothing is
// stored (never under the bare prefix).
void AcceptSettings(HWND dlg) {
  WriteSoundSetting(Config.SaverTitle, IsDlgButtonChecked(dlg, IDC_ENABLE_SOUND) == BST_CHECKED);
  const HWND parent = GetParent(dlg);
  EndDialog(dlg, IDOK);
  if (!parent) WinExec(kControlPanelCommand, SW_SHOWNORMAL);
}

// Paints BackdropText over the whole client area, unscrambled in a buffer
// of its own on every paint.
void PaintBackdrop(HWND dlg) {
  char text[backdrop::kBackdropBuffer] = {};
  memcpy(text, backdrop::BackdropText.data(), backdrop::BackdropText.size());
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dlg, &paint);
  backdrop::Unscramble(text, backdrop::BackdropShift);
  RECT client;
  GetClientRect(dlg, &client);
  const COLORREF old_back = SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  const COLORREF old_text = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(dc, text, -1, &client, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
  SetTextColor(dc, old_text);
  SetBkColor(dc, old_back);
  EndPaint(dlg, &paint);
}

BOOL OnCommand(HWND dlg, WORD id) {
  switch (id) {
    case IDOK:
      AcceptSettings(dlg);
      return TRUE;
    case IDCANCEL:
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    case IDC_WARRANTY_BUTTON:
      ShowInfoDialog(dlg, IDD_WARRANTY, WarrantyDialogProc);
      break;
    case IDC_HOW_TO_BUTTON:
      ShowInfoDialog(dlg, IDD_ORDERING_INFO, OrderingInfoDialogProc);
      break;
    case IDC_TROUBLESHOOTING_BUTTON:
      ShowInfoDialog(dlg, IDD_TROUBLESHOOTING, TroubleshootingDialogProc);
      break;
    case IDC_PRODUCT_PAGE_BUTTON:
      // The product page does not depend on the saver's content, so the
      // button opens it also when no content file was found: the shell
      // never gets an empty address.
      OpenWebPage(ProductPageAddress, nullptr, dlg);
      break;
  }
  return FALSE;
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI ScreenSaverConfigureDialog(HWND dlg, UINT msg,
                                                                        WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      Config = ConfigDialogState{};
      SetDlgItemTextA(dlg, IDC_PRODUCT_PAGE_BUTTON, MakerSiteName);
      ShowSaverContent(dlg);
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dlg, LOWORD(wp));
    case WM_PAINT:
      PaintBackdrop(dlg);
      return FALSE;
  }
  return FALSE;
}

// The dialog uses only the system's own control classes.
BOOL WINAPI RegisterDialogClasses(HANDLE instance) { return TRUE; }
