#include "info_dialogs.h"

#include <string>

#include "resource_ids.h"
#include "shared_names.h"
#include "site_settings.h"
#include "web_page.h"

namespace {

// OK and Cancel end an information dialog with their own id.
bool IsCloseCommand(WPARAM wp) { return LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL; }

// Puts the "TEXT" resource of the warranty into its edit box. The resource has
// no terminating zero, so exactly its size is copied; when it is missing the
// edit stays empty.
void ShowWarrantyText(HWND dlg) {
  HINSTANCE module = InstanceOf(dlg);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_WARRANTY_TEXT), "TEXT");
  if (!found) return;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return;
  if (const char *bytes = (const char *)LockResource(loaded)) {
    const std::string text(bytes, SizeofResource(module, found));
    SetDlgItemTextA(dlg, IDC_WARRANTY_TEXT, text.c_str());
  }
  FreeResource(loaded);
}

}  // namespace

void ShowInfoDialog(HWND owner, int id, DLGPROC proc) {
  DialogBoxParamA(InstanceOf(owner), MAKEINTRESOURCEA(id), owner, proc, 0);
}

INT_PTR CALLBACK OrderingInfoDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && IsCloseCommand(wp)) {
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK WarrantyDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      ShowWarrantyText(dlg);
      return TRUE;
    case WM_COMMAND:
      if (!IsCloseCommand(wp)) return FALSE;
      EndDialog(dlg, LOWORD(wp));
      return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK TroubleshootingDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_COMMAND) return FALSE;
  if (IsCloseCommand(wp)) {
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  }
  if (LOWORD(wp) == IDC_DOWNLOAD_BUTTON) {
    OpenWebPage(SupportPageAddress, nullptr, dlg);
    return TRUE;
  }
  return FALSE;
}
