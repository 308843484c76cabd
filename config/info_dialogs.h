// The configuration dialog's three information dialogs (ordering
// information, warranty, troubleshooting).
#pragma once

#include <windows.h>

INT_PTR CALLBACK OrderingInfoDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK WarrantyDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK TroubleshootingDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Shows information dialog id modally, from the module of owner and owned
// by it; its result is of no interest.
void ShowInfoDialog(HWND owner, int id, DLGPROC proc);
