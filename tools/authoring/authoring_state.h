// The authoring window's state, which the window and its rooms (the square
// editing) share, and the few operations of the window those rooms call.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "authoring_document.h"
#include "authoring_job.h"
#include "saver_preview.h"

namespace authoring {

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

inline AuthoringState *StateOf(HWND window) {
  return (AuthoringState *)GetWindowLongPtrA(window, GWLP_USERDATA);
}

inline HWND Control(const AuthoringState &s, int id) { return GetDlgItem(s.Window, id); }

// A change shows in the preview once the choices have rested this long.
constexpr UINT_PTR kPreviewTimer = 1;
constexpr UINT kPreviewDelay = 300;

void SetStatus(const AuthoringState &s, const std::string &text);

void SchedulePreview(AuthoringState &s);

// The list, the faces, the notes and the shape, from the pictures as they
// are now. Each stored picture is checked once for the faces' side limit,
// again only when that changes.
void ShowPictures(AuthoringState &s);

// Starts job with a progress bar of total steps; returns 1 when it runs.
int StartWork(AuthoringState &s, std::unique_ptr<AuthoringJob> job, size_t total);

}  // namespace authoring
