/*
 * Passes an address to ShellExecuteExA in a structure zeroed first, then turns its answer into 1,
 * or a message box and 0.
 */
#include "web_page.h"

#include <shellapi.h>

int OpenWebPage(const char *address, HWND shell_owner, HWND box_owner) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.hwnd = shell_owner;
  info.lpVerb = "open";
  info.lpFile = address;
  info.nShow = SW_SHOWMAXIMIZED;
  if (ShellExecuteExA(&info)) return 1;
  MessageBoxA(box_owner, "Could not connect to this site.", address, MB_ICONERROR);
  return 0;
}
