#include "square_editing.h"

#include <iterator>

#include "authoring_ids.h"
#include "picture_list.h"

namespace authoring {
namespace {

// Stores picture i again on the worker, square as chosen: the preview
// follows once it is stored.
void StartSquaring(AuthoringState &s, int i, const maker::PictureSquare &square) {
  if (JobRunning(s.Job) || i < 0 || i >= (int)s.Document.pictures.size()) return;
  auto job = std::make_unique<AuthoringJob>();
  job->settings = SettingsOf(s.Document, s.Document.pictures.size());
  job->thumbnail_side = s.ThumbnailSide;
  // Cut from the photograph as it was prepared: the file is not read again.
  const DocumentPicture &p = s.Document.pictures[i];
  job->to_add.push_back({p.path, "", square, p.upright});
  job->replace = i;
  if (!StartWork(s, std::move(job), 1))
    return SetStatus(s, "The square was not changed: no thread could be started.");
  SetStatus(s, "Storing picture " + std::to_string(i + 1) + " square as chosen...");
}

// Picture i's fill square moved by (dx, dy) pixels of its upright picture
// from where it lay at from; returns 1 when the list shows it moved.
int MoveRowSquare(AuthoringState &s, int i, const maker::SquareRegion &from, int dx, int dy) {
  if (!MoveSquare(&s.Document, i, from, dx, dy, s.ThumbnailSide)) return 0;
  ShowPictureRows(Control(s, kPictureList), s.Thumbnails, s.Document);
  return 1;
}

// The row whose fill square the user may move now, or -1.
int MovableRow(const AuthoringState &s, int i) {
  if (i < 0 || i >= (int)s.Document.pictures.size() || JobRunning(s.Job) ||
      !MovesSquare(s.Document.pictures[i]))
    return -1;
  return i;
}

// A drag of a fill square on its thumbnail: pressed on the thumbnail, the
// square follows the pointer there; released, the picture is stored
// again with the square where it was left.
bool StartDrag(AuthoringState &s, HWND list, POINT at) {
  LVHITTESTINFO hit = {};
  hit.pt = at;
  const int i = MovableRow(s, ListView_HitTest(list, &hit));
  if (i < 0 || !(hit.flags & LVHT_ONITEMICON)) return false;
  SelectPicture(list, i);
  s.DragRow = i;
  s.DragStart = at;
  s.DragFrom = FaceSquare(s.Document.pictures[i]);
  SetCapture(list);
  return true;
}

void DragTo(AuthoringState &s, POINT at) {
  if (s.DragRow < 0 || s.DragRow >= (int)s.Document.pictures.size()) return;
  const DocumentPicture &p = s.Document.pictures[s.DragRow];
  MoveRowSquare(s, s.DragRow, s.DragFrom, PicturePixels(p, at.x - s.DragStart.x, s.ThumbnailSide),
                PicturePixels(p, at.y - s.DragStart.y, s.ThumbnailSide));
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
  if ((!dx && !dy) || GetKeyState(VK_CONTROL) >= 0) return false;
  const int i = MovableRow(s, SelectedPicture(Control(s, kPictureList)));
  if (i < 0) return false;
  const DocumentPicture &p = s.Document.pictures[i];
  if (MoveRowSquare(s, i, FaceSquare(p), dx * p.geometry.block_width,
                    dy * p.geometry.block_height))
    StartSquaring(s, i, p.square);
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

}  // namespace

void StartSquareEditing(AuthoringState &s) {
  for (const char *choice : kSquareChoices)
    SendMessageA(Control(s, kPictureSquare), CB_ADDSTRING, 0, (LPARAM)choice);
  s.DragRow = -1;
  s.PictureListProc = (WNDPROC)SetWindowLongPtrA(Control(s, kPictureList), GWLP_WNDPROC,
                                                 (LONG_PTR)PictureListProc);
}

void EndSquareEditing(AuthoringState &s) {
  if (s.PictureListProc)
    SetWindowLongPtrA(Control(s, kPictureList), GWLP_WNDPROC, (LONG_PTR)s.PictureListProc);
}

void ShowSquareChoice(const AuthoringState &s) {
  const int i = SelectedPicture(Control(s, kPictureList));
  const bool chooses = i >= 0 && i < (int)s.Document.pictures.size() &&
                       ChoosesSquare(s.Document.pictures[i]);
  SendMessageA(Control(s, kPictureSquare), CB_SETCURSEL,
               chooses ? (WPARAM)s.Document.pictures[i].square.fit : (WPARAM)-1, 0);
  if (!JobRunning(s.Job)) EnableWindow(Control(s, kPictureSquare), chooses);
}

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

}  // namespace authoring
