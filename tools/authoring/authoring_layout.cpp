#include "authoring_layout.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "authoring_ids.h"

namespace authoring {
namespace {

// How a control's place follows the room beyond the opening size (or
// short of it, down to the smallest size), in thirds of that room: its
// left edge and width of the room across, its top edge and height of the
// room down.
struct Follow {
  int x, w, y, h;
};
constexpr int kThirds = 3;
constexpr Follow kAcross = {0, 3, 0, 0};           // the left column's width
constexpr Follow kPictures = {0, 3, 0, 2};         // the picture list: two shares down
constexpr Follow kUnderPictures = {0, 0, 2, 0};    // below it
constexpr Follow kUnderPicturesAcross = {0, 3, 2, 0};
constexpr Follow kSongs = {0, 3, 2, 1};            // the song list: the third share
constexpr Follow kUnderSongs = {0, 0, 3, 0};
constexpr Follow kUnderSongsAcross = {0, 3, 3, 0};
constexpr Follow kRight = {3, 0, 0, 0};            // the columns right of the lists
constexpr Follow kRightDown = {3, 0, 0, 3};        // the status under the buttons

struct ControlRow {
  int id;
  const char *cls;
  const char *text;
  DWORD style;
  int x, y, w, h;  // at 96 dots per inch in the opening size
  Follow follow;
};

constexpr DWORD kButton = WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kCheck = WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY |
                          UDS_NOTHOUSANDS;
// The window owns the list's image list (the thumbnails) and frees it.
constexpr DWORD kPictureListStyle =
    WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;

// A row of this class is a number: its label, its edit box (the row's
// identifier) and the up-down control that steps it, one after another in
// tab order; the label takes the row's first 96 units, the box the rest.
constexpr char kNumberBox[] = "number";
constexpr int kNumberLabelWidth = 96, kNumberLabelGap = 4, kNumberLabelDrop = 2;
constexpr int kLabelHeight = 18;

// Every control in tab order; a new control is a row here and its
// identifier in authoring_ids.h.
constexpr ControlRow kControls[] = {
    {kNoId, WC_STATICA, "Pictures, up to six in face order (drop photographs here):", 0, 10, 8,
     400, 18, kAcross},
    {kPictureList, WC_LISTVIEWA, "", kPictureListStyle, 10, 28, 400, 224, kPictures},
    {kAddPictures, WC_BUTTONA, "&Add pictures...", kButton, 10, 258, 112, 26, kUnderPictures},
    {kRemovePicture, WC_BUTTONA, "&Remove", kButton, 128, 258, 84, 26, kUnderPictures},
    {kPictureUp, WC_BUTTONA, "Move &up", kButton, 218, 258, 92, 26, kUnderPictures},
    {kPictureDown, WC_BUTTONA, "Move dow&n", kButton, 316, 258, 94, 26, kUnderPictures},
    {kNoId, WC_STATICA, "S&quare of the selected picture (drag it, or Ctrl+arrows):", 0, 10, 290,
     250, 32, kUnderPictures},
    {kPictureSquare, WC_COMBOBOXA, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 264, 290, 146,
     120, kUnderPictures},
    {kShapeText, WC_STATICA, "", 0, 10, 324, 400, 92, kUnderPicturesAcross},
    {kNoId, WC_STATICA, "Songs, played while the saver runs full screen:", 0, 10, 420, 400, 18,
     kUnderPicturesAcross},
    {kSongList, WC_LISTBOXA, "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 10,
     440, 400, 100, kSongs},
    {kAddSongs, WC_BUTTONA, "Add &songs...", kButton, 10, 544, 112, 26, kUnderSongs},
    {kRemoveSong, WC_BUTTONA, "Remo&ve song", kButton, 128, 544, 84, 26, kUnderSongs},
    {kSongUp, WC_BUTTONA, "Song u&p", kButton, 218, 544, 92, 26, kUnderSongs},
    {kSongDown, WC_BUTTONA, "Song &down", kButton, 316, 544, 94, 26, kUnderSongs},
    {kShuffle, WC_BUTTONA, "S&huffle the songs (otherwise in sorted order)", kCheck, 10, 576, 400,
     22, kUnderSongsAcross},

    {kNoId, WC_STATICA, "&Folder to make the saver in:", 0, 420, 8, 196, 18, kRight},
    {kFolder, WC_EDITA, "", kEdit, 420, 26, 196, 22, kRight},
    {kBrowse, WC_BUTTONA, "Bro&wse...", kButton, 620, 25, 70, 24, kRight},
    {kNoId, WC_STATICA, "Nam&e:", 0, 420, 58, 96, 18, kRight},
    {kName, WC_EDITA, "", kEdit, 520, 56, 170, 22, kRight},
    {kNoId, WC_STATICA, "Tit&le:", 0, 420, 86, 96, 18, kRight},
    {kTitle, WC_EDITA, "", kEdit, 520, 84, 170, 22, kRight},
    {kTitleNote, WC_STATICA, "", 0, 420, 110, 270, 44, kRight},
    {kNoId, WC_STATICA, "Description:", 0, 420, 160, 96, 18, kRight},
    {kDescription, WC_EDITA, "", kEdit, 520, 158, 170, 22, kRight},
    {kNoId, WC_STATICA, "&Banner:", 0, 420, 188, 96, 18, kRight},
    {kBanner, WC_EDITA, "", kEdit, 520, 186, 170, 22, kRight},
    {kCopies, kNumberBox, "E&xtra copies:", 0, 420, 220, 170, 22, kRight},
    {kDistance, kNumberBox, "Distance:", 0, 420, 248, 170, 22, kRight},
    {kOrbit, WC_BUTTONA, "Main ob&ject orbits", kCheck, 420, 276, 270, 22, kRight},
    {kOrbitStep, kNumberBox, "Orbit step:", 0, 420, 304, 170, 22, kRight},
    {kSpinX, kNumberBox, "Spin about X:", 0, 420, 332, 170, 22, kRight},
    {kSpinY, kNumberBox, "Spin about Y:", 0, 420, 360, 170, 22, kRight},
    {kSpinZ, kNumberBox, "Spin about Z:", 0, 420, 388, 170, 22, kRight},
    {kSlow, WC_BUTTONA, "Advance slowl&y (every 1200 ms, not 25)", kCheck, 420, 416, 270, 22,
     kRight},
    {kKeepMetadata, WC_BUTTONA, "&Keep metadata (EXIF...)", kCheck, 420, 442, 160, 22, kRight},
    {kFullSize, WC_BUTTONA, "Keep full si&ze", kCheck, 584, 442, 106, 22, kRight},

    {kNoId, WC_STATICA, "Preview:", 0, 700, 8, 290, 18, kRight},
    {kPreviewPane, WC_STATICA, "", SS_BLACKRECT, 700, 26, 290, 218, kRight},
    {kOpenSaver, WC_BUTTONA, "&Open saver...", kButton, 700, 254, 142, 26, kRight},
    {kMake, WC_BUTTONA, "&Make", kButton, 848, 254, 142, 26, kRight},
    {kCancel, WC_BUTTONA, "&Cancel", kButton | WS_DISABLED, 700, 286, 142, 26, kRight},
    {kMakeSetup, WC_BUTTONA, "Make setup pro&gram", kButton, 848, 286, 142, 26, kRight},
    {kInstall, WC_BUTTONA, "&Install", kButton | WS_DISABLED, 700, 318, 142, 26, kRight},
    {kTry, WC_BUTTONA, "&Try full screen", kButton | WS_DISABLED, 848, 318, 142, 26, kRight},
    {kProgress, PROGRESS_CLASSA, "", 0, 700, 352, 290, 18, kRight},
    {kStatus, WC_STATICA, "", 0, 700, 376, 290, 230, kRightDown},
};

bool IsNumber(const ControlRow &c) { return c.cls == kNumberBox; }

// A window of a row at its place for the room beyond the opening size.
struct Placed {
  int x, y, w, h;
};
Placed PlaceOf(const ControlRow &c, int layout_dpi, int room_x, int room_y) {
  return {AtDpi(c.x, layout_dpi) + room_x * c.follow.x / kThirds,
          AtDpi(c.y, layout_dpi) + room_y * c.follow.y / kThirds,
          AtDpi(c.w, layout_dpi) + room_x * c.follow.w / kThirds,
          AtDpi(c.h, layout_dpi) + room_y * c.follow.h / kThirds};
}

SIZE WindowSizeOf(SIZE client, int layout_dpi) {
  RECT r = {0, 0, AtDpi(client.cx, layout_dpi), AtDpi(client.cy, layout_dpi)};
  AdjustWindowRectEx(&r, kAuthoringStyle, FALSE, kAuthoringExStyle);
  return {r.right - r.left, r.bottom - r.top};
}

// The lowest DPI the layout goes down to: below it the letters are too
// small to read, and a work area too small for it gets the window cut.
constexpr int kLowestLayoutDpi = 72;

}  // namespace

int LayoutDpi(int dpi, const RECT &work_area) {
  const int width = work_area.right - work_area.left, height = work_area.bottom - work_area.top;
  if (width <= 0 || height <= 0) return dpi;  // no work area known: nothing to fit
  int d = dpi;
  for (; d > kLowestLayoutDpi; d--) {
    const SIZE smallest = SmallestWindowSize(d);
    if (smallest.cx <= width && smallest.cy <= height) break;
  }
  return d;
}

RECT OpeningWindowRect(int layout_dpi, const RECT &work_area) {
  const SIZE opening = WindowSizeOf(kOpeningClient, layout_dpi);
  const int width = work_area.right - work_area.left, height = work_area.bottom - work_area.top;
  if (width <= 0 || height <= 0) return {0, 0, opening.cx, opening.cy};
  const int w = opening.cx < width ? opening.cx : width;
  const int h = opening.cy < height ? opening.cy : height;
  const int left = work_area.left + (width - w) / 2, top = work_area.top + (height - h) / 2;
  return {left, top, left + w, top + h};
}

SIZE SmallestWindowSize(int layout_dpi) { return WindowSizeOf(kSmallestClient, layout_dpi); }

RECT WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(monitor, &info);
  return info.rcWork;
}

RECT MovedWindowRect(const RECT &suggested, const RECT &work_area, int layout_dpi) {
  const SIZE smallest = SmallestWindowSize(layout_dpi);
  RECT r = suggested;
  r.right = std::min(r.right, r.left + (int)(work_area.right - work_area.left));
  r.bottom = std::min(r.bottom, r.top + (int)(work_area.bottom - work_area.top));
  r.right = std::max(r.right, r.left + (int)smallest.cx);
  r.bottom = std::max(r.bottom, r.top + (int)smallest.cy);
  return r;
}

HFONT MakeLayoutFont(int layout_dpi) {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HDC screen = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The system's message font is sized for the system's DPI.
  if (system_dpi > 0)
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, layout_dpi, system_dpi);
  return CreateFontIndirectA(&metrics.lfMessageFont);
}

void CreateControls(HWND window, int layout_dpi, HFONT font) {
  const HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(window, GWLP_HINSTANCE);
  const auto make = [window, instance](DWORD ex, const char *cls, const char *text, DWORD style,
                                       int id) {
    CreateWindowExA(ex, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, window,
                    (HMENU)(INT_PTR)id, instance, nullptr);
  };
  for (const ControlRow &c : kControls) {
    if (IsNumber(c)) {
      make(0, WC_STATICA, c.text, 0, kNoId);
      make(WS_EX_CLIENTEDGE, WC_EDITA, "", kEdit, c.id);
      make(0, UPDOWN_CLASSA, "", kUpDown, kNoId);
      continue;
    }
    const bool sunken = c.id == kPictureList || c.id == kSongList || !strcmp(c.cls, WC_EDITA);
    make(sunken ? WS_EX_CLIENTEDGE : 0, c.cls, c.text, c.style, c.id);
  }
  LayOutControls(window, layout_dpi, font);
}

void LayOutControls(HWND window, int layout_dpi, HFONT font) {
  RECT client;
  GetClientRect(window, &client);
  // The room beyond the opening size, no less than the smallest size's.
  const int room_x = (client.right > AtDpi(kSmallestClient.cx, layout_dpi)
                          ? client.right
                          : AtDpi(kSmallestClient.cx, layout_dpi)) -
                     AtDpi(kOpeningClient.cx, layout_dpi);
  const int room_y = (client.bottom > AtDpi(kSmallestClient.cy, layout_dpi)
                          ? client.bottom
                          : AtDpi(kSmallestClient.cy, layout_dpi)) -
                     AtDpi(kOpeningClient.cy, layout_dpi);
  std::vector<HWND> up_downs;
  HWND control = GetWindow(window, GW_CHILD);
  const auto place = [&control, font](int x, int y, int w, int h) {
    if (!control) return;
    SendMessageA(control, WM_SETFONT, (WPARAM)font, FALSE);
    MoveWindow(control, x, y, w, h, FALSE);
    control = GetWindow(control, GW_HWNDNEXT);
  };
  for (const ControlRow &c : kControls) {
    const Placed p = PlaceOf(c, layout_dpi, room_x, room_y);
    if (!IsNumber(c)) {
      place(p.x, p.y, p.w, p.h);
      continue;
    }
    const int label = AtDpi(kNumberLabelWidth, layout_dpi);
    const int gap = AtDpi(kNumberLabelGap, layout_dpi);
    place(p.x, p.y + AtDpi(kNumberLabelDrop, layout_dpi), label, AtDpi(kLabelHeight, layout_dpi));
    place(p.x + label + gap, p.y, p.w - label - gap, p.h);
    if (control) {
      up_downs.push_back(control);
      control = GetWindow(control, GW_HWNDNEXT);
    }
  }
  // Each up-down control takes its place beside its edit box's new place
  // (and narrows the box by its own width).
  for (HWND up_down : up_downs)
    SendMessageA(up_down, UDM_SETBUDDY, (WPARAM)GetWindow(up_down, GW_HWNDPREV), 0);
  InvalidateRect(window, nullptr, TRUE);
}

std::vector<int> ControlIds() {
  std::vector<int> ids;
  for (const ControlRow &c : kControls)
    if (c.id != kNoId) ids.push_back(c.id);
  return ids;
}

}  // namespace authoring
