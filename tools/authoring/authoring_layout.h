// The authoring window's controls: one table row each (class, text, style,
// place at 96 dots per inch and how the place follows the window's size),
// made and laid out from the table at the layout's DPI. A number's row
// gives its label, its edit box and the arrows that step it.
//
// The layout's DPI is the monitor's, unless the window's smallest size at
// that DPI does not fit the monitor's work area: then it is the largest
// that fits, so that every control is on screen (1500 x 720 pixels, the
// smallest size at 144 DPI, would not fit a 1366 x 768 laptop). The window
// is resizable down to that smallest size; the room beyond it goes to the
// two lists (the picture list taking two shares, the song list one), the
// texts beside and under the lists, and the status.
#pragma once

#include <windows.h>

#include <vector>

namespace authoring {

// The client area's sizes at 96 dots per inch: the size the window opens
// with where the work area holds it, and the smallest that shows every
// control.
constexpr SIZE kOpeningClient = {1000, 620};
constexpr SIZE kSmallestClient = {1000, 480};

// The thumbnails' side at 96 dots per inch.
constexpr int kThumbnailSide = 48;

// The window's frame and caption: its style and extended style.
constexpr DWORD kAuthoringStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kAuthoringExStyle = WS_EX_CONTROLPARENT;

// v at 96 dots per inch, at dpi.
inline int AtDpi(int v, int dpi) { return MulDiv(v, dpi, 96); }

// The DPI to lay the window out at on a monitor of dpi whose work area is
// work_area (see above); at least 96 where 96 fits, never above dpi.
int LayoutDpi(int dpi, const RECT &work_area);

// The window's rectangle at layout_dpi: the opening size, cut to the work
// area, centred in it.
RECT OpeningWindowRect(int layout_dpi, const RECT &work_area);

// The window's smallest outer size at layout_dpi (its frame included).
SIZE SmallestWindowSize(int layout_dpi);

// The work area of monitor.
RECT WorkAreaOf(HMONITOR monitor);

// The window's rectangle on a monitor of another DPI: the place the
// system suggests, cut to the work area and no smaller than the smallest
// size at layout_dpi.
RECT MovedWindowRect(const RECT &suggested, const RECT &work_area, int layout_dpi);

// The message font at layout_dpi.
HFONT MakeLayoutFont(int layout_dpi);

// Creates every control of the table as a child of window in tab order,
// in font, laid out for the client area's size.
void CreateControls(HWND window, int layout_dpi, HFONT font);

// Places every control for the client area's size at layout_dpi, in font.
void LayOutControls(HWND window, int layout_dpi, HFONT font);

// The identifiers of the table's controls, in tab order (those without
// one left out).
std::vector<int> ControlIds();

}  // namespace authoring
