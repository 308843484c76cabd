// The authoring window on the monitor ORVELL_MONITORS describes (the heads
// of the Xinerama stand-in, WIDTHxHEIGHT+X+Y) at the DPI ORVELL_DPI gives:
// it opens within the monitor's work area with every control on screen,
// and however it is resized every control stays whole, apart from the
// others and inside the window, the lists taking the room.
// tests/shell/monitor-layouts --window runs this program once for each
// monitor and DPI of its table for the window.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "authoring_ids.h"
#include "authoring_window.h"
#include "saver_harness.h"
#include "win_fixture.h"

namespace {

using namespace authoring;

using harness::Describe;
using harness::Inside;

RECT WorkArea(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcWork;
}

RECT ScreenRect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

RECT ClientOnScreen(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, (POINT *)&r, 2);
  return r;
}

class Window {
 public:
  Window() {
    const std::string scr = fixture::Deliverable("ORVELL.scr");
    window = CreateAuthoringWindow(GetModuleHandleA(nullptr), scr.substr(0, scr.find_last_of('\\')),
                                   false);
    harness::Pump(50);
  }
  ~Window() {
    if (IsWindow(window)) DestroyWindow(window);
  }
  HWND item(int id) const { return GetDlgItem(window, id); }
  HWND window;
};

// Every control of the window is whole, inside the window's client area
// and on the work area, and no two overlap.
void ExpectEveryControlShown(HWND window) {
  const RECT client = ClientOnScreen(window), work = WorkArea(window);
  struct Seen {
    HWND control;
    RECT rect;
    std::string name;
  };
  std::vector<Seen> seen;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    const std::string name =
        harness::ClassOf(child) + " \"" + harness::WindowText(child) + "\" (" +
        std::to_string(GetDlgCtrlID(child)) + ")";
    const RECT r = ScreenRect(child);
    EXPECT_LT(r.left, r.right) << name << " has no width";
    EXPECT_LT(r.top, r.bottom) << name << " has no height";
    EXPECT_TRUE(Inside(r, client)) << name << " at " << Describe(r) << " lies outside the client area "
                                   << Describe(client);
    EXPECT_TRUE(Inside(r, work)) << name << " at " << Describe(r) << " lies off the work area "
                                 << Describe(work);
    // An up-down control joins its edit box over the box's border.
    const HWND buddy = harness::ClassOf(child) == UPDOWN_CLASSA
                           ? (HWND)SendMessageA(child, UDM_GETBUDDY, 0, 0)
                           : nullptr;
    for (const Seen &other : seen) {
      RECT both;
      if (other.control == buddy) continue;
      EXPECT_FALSE(IntersectRect(&both, &r, &other.rect))
          << name << " at " << Describe(r) << " overlaps " << other.name << " at "
          << Describe(other.rect);
    }
    seen.push_back({child, r, name});
  }
  EXPECT_GT(seen.size(), 40u);
}

int Height(HWND control) {
  const RECT r = ScreenRect(control);
  return r.bottom - r.top;
}
int Width(HWND control) {
  const RECT r = ScreenRect(control);
  return r.right - r.left;
}

TEST(AuthoringLayout, OpensWithinTheWorkAreaWithEveryControlOnScreen) {
  const char *dpi = getenv("ORVELL_DPI");
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), dpi ? atoi(dpi) : 96) << "the DPI was not taken";
  ReleaseDC(nullptr, screen);
  Window w;
  ASSERT_NE(w.window, nullptr);
  const RECT work = WorkArea(w.window), outer = ScreenRect(w.window);
  EXPECT_TRUE(Inside(outer, work)) << "the window at " << Describe(outer)
                                   << " does not fit the work area " << Describe(work);
  ExpectEveryControlShown(w.window);
  // It can be made smaller than it opens no further than its smallest size,
  // which fits the work area too.
  EXPECT_TRUE(GetWindowLongA(w.window, GWL_STYLE) & WS_THICKFRAME) << "not resizable";
}

TEST(AuthoringLayout, ResizedEveryControlStaysReachableAndTheListsTakeTheRoom) {
  Window w;
  ASSERT_NE(w.window, nullptr);
  const RECT work = WorkArea(w.window), opened = ScreenRect(w.window);
  const int picture_list = Height(w.item(kPictureList)), song_list = Height(w.item(kSongList));
  const int list_width = Width(w.item(kPictureList));

  // Far smaller than it can be: it keeps its smallest size.
  SetWindowPos(w.window, nullptr, work.left, work.top, 120, 90, SWP_NOZORDER);
  harness::Pump(20);
  const RECT smallest = ScreenRect(w.window);
  {
    SCOPED_TRACE("at its smallest, " + Describe(smallest));
    EXPECT_GT(smallest.right - smallest.left, 120);
    EXPECT_GT(smallest.bottom - smallest.top, 90);
    EXPECT_TRUE(Inside(smallest, work)) << "the smallest size does not fit the work area";
    ExpectEveryControlShown(w.window);
    EXPECT_LE(Height(w.item(kPictureList)), picture_list);
  }

  const struct {
    const char *what;
    int width, height;  // of the work area's, in percent
  } kSizes[] = {{"the whole work area", 100, 100}, {"wide and low", 100, 1}, {"narrow and tall", 1, 100}};
  const int work_w = work.right - work.left, work_h = work.bottom - work.top;
  for (const auto &size : kSizes) {
    SCOPED_TRACE(size.what);
    SetWindowPos(w.window, nullptr, work.left, work.top, work_w * size.width / 100,
                 work_h * size.height / 100, SWP_NOZORDER);
    harness::Pump(20);
    ExpectEveryControlShown(w.window);
    const RECT r = ScreenRect(w.window);
    // The room beyond the opening size goes to the lists.
    if (r.bottom - r.top > opened.bottom - opened.top) {
      EXPECT_GT(Height(w.item(kPictureList)), picture_list);
      EXPECT_GT(Height(w.item(kSongList)), song_list);
    }
    if (r.right - r.left > opened.right - opened.left) {
      EXPECT_GT(Width(w.item(kPictureList)), list_width);
      // The notes take the list's new width.
      RECT list;
      GetClientRect(w.item(kPictureList), &list);
      int columns = 0;
      for (int i = 0; i <= kNoteColumn; i++)
        columns += (int)SendMessageA(w.item(kPictureList), LVM_GETCOLUMNWIDTH, i, 0);
      EXPECT_GE(columns, list.right);
    }
  }

  ShowWindow(w.window, SW_MAXIMIZE);
  harness::Pump(20);
  SCOPED_TRACE("maximized");
  ExpectEveryControlShown(w.window);
}

}  // namespace
