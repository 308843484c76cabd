// One full-screen saver on the layout of monitors ORVELL_MONITORS describes
// (the heads of the Xinerama stand-in, WIDTHxHEIGHT+X+Y, the primary
// first) at the DPI ORVELL_DPI gives (96 when unset): the saver window
// covers the virtual screen, every monitor shows a scene window of its own
// that covers it exactly, the primary's less the banner band along its
// bottom, every scene's frames show the object where the scene lies, and
// the banner's letters scale with the DPI in both directions.
// tests/shell/monitor-layouts starts the saver (its banner in
// ORVELL_BANNER) on each layout of its table and runs this program once
// for each; the program ends the saver with a key press.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "saver_harness.h"

namespace {

using harness::kSaverClass;
using harness::kSceneClass;

std::string Environment(const char *name) {
  const char *value = getenv(name);
  return value ? value : "";
}

// The heads as Windows coordinates: Wine puts the first head's origin at
// (0, 0).
std::vector<RECT> ExpectedMonitors() {
  std::vector<RECT> monitors;
  const std::string heads = Environment("ORVELL_MONITORS");
  size_t at = 0;
  while (at < heads.size()) {
    int w, h, x, y;
    if (sscanf(heads.c_str() + at, "%dx%d+%d+%d", &w, &h, &x, &y) != 4) break;
    monitors.push_back({x, y, x + w, y + h});
    at = heads.find(',', at);
    if (at == std::string::npos) break;
    at++;
  }
  if (monitors.empty()) return monitors;
  const RECT first = monitors[0];
  for (RECT &m : monitors) OffsetRect(&m, -first.left, -first.top);
  return monitors;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM lp) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  GetMonitorInfoA(monitor, &info);
  auto *list = (std::vector<RECT> *)lp;
  if (info.dwFlags & MONITORINFOF_PRIMARY)
    list->insert(list->begin(), info.rcMonitor);
  else
    list->push_back(info.rcMonitor);
  return TRUE;
}

std::vector<RECT> ReportedMonitors() {
  std::vector<RECT> list;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, (LPARAM)&list);
  return list;
}

using harness::Describe;
using harness::Inside;

// The saver window's scene windows, its direct children.
std::vector<HWND> SceneWindows(HWND saver) {
  std::vector<HWND> scenes;
  for (HWND child = FindWindowExA(saver, nullptr, kSceneClass, nullptr); child;
       child = FindWindowExA(saver, child, kSceneClass, nullptr))
    scenes.push_back(child);
  return scenes;
}

// The height of the banner's line in the desktop's default font as it is
// at 96 DPI, whatever DPI this process runs at.
int BandAt96(const std::string &banner) {
  HDC dc = GetDC(nullptr);
  LOGFONTA font = {};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  font.lfHeight = MulDiv(font.lfHeight, 96, GetDeviceCaps(dc, LOGPIXELSY));
  font.lfWidth = 0;
  HFONT at96 = CreateFontIndirectA(&font);
  HGDIOBJ previous = SelectObject(dc, at96);
  RECT r = {0, 0, 0, 0};
  const int height =
      DrawTextA(dc, banner.c_str(), (int)banner.size(), &r,
                DT_SINGLELINE | DT_NOCLIP | DT_EXTERNALLEADING | DT_CALCRECT | DT_NOPREFIX);
  SelectObject(dc, previous);
  DeleteObject(at96);
  ReleaseDC(nullptr, dc);
  return height;
}

// The banner as the saver draws it, white on black cells from the top-left
// corner, in the font given (none: the device context's default).
harness::Capture DrawnBanner(const std::string &banner, HFONT font) {
  harness::Capture c;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previous = font ? SelectObject(memory, font) : nullptr;
  constexpr UINT kFormat = DT_SINGLELINE | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX;
  RECT size = {0, 0, 0, 0};
  DrawTextA(memory, banner.c_str(), (int)banner.size(), &size, kFormat | DT_CALCRECT);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = size.right;
  bi.bmiHeader.biHeight = -size.bottom;  // top-down, as a capture is
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void *bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && size.right > 0 && size.bottom > 0) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetBkColor(memory, RGB(0, 0, 0));
    SetTextColor(memory, RGB(255, 255, 255));
    RECT at = {0, 0, 0, 0};
    DrawTextA(memory, banner.c_str(), (int)banner.size(), &at, kFormat);
    GdiFlush();
    c.width = size.right;
    c.height = size.bottom;
    c.pixels.assign((const uint32_t *)bits, (const uint32_t *)bits + (size_t)c.width * c.height);
    for (uint32_t &p : c.pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  if (previous) SelectObject(memory, previous);
  DeleteDC(memory);
  return c;
}

// The desktop's default font as it is at 96 DPI, whatever DPI this
// process runs at: the system makes its height for the DPI.
HFONT DefaultFontAt96() {
  HDC dc = GetDC(nullptr);
  LOGFONTA font = {};
  GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  font.lfHeight = MulDiv(font.lfHeight, 96, GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  return CreateFontIndirectA(&font);
}

bool Lit(const harness::Capture &c, int x) {
  for (int y = 0; y < c.height; y++)
    if (c.at(x, y)) return true;
  return false;
}

// The first letter's ink in a picture of the banner: from the leftmost lit
// column to the next column without ink, and its lit rows.
struct Letter {
  int left = -1, width = 0, height = 0;
};
Letter FirstLetter(const harness::Capture &c) {
  Letter l;
  int x = 0;
  while (x < c.width && !Lit(c, x)) x++;
  if (x == c.width) return l;
  l.left = x;
  int top = c.height, bottom = -1;
  for (; x < c.width && Lit(c, x); x++)
    for (int y = 0; y < c.height; y++)
      if (c.at(x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
  l.width = x - l.left;
  l.height = bottom - top + 1;
  return l;
}

// Whether the band shows the banner's letters exactly as drawn, from where
// its text begins to the band's right end.
bool ShowsExactly(const harness::Capture &band, const harness::Capture &drawn) {
  const int on_screen = FirstLetter(band).left, in_drawing = FirstLetter(drawn).left;
  if (on_screen < 0 || in_drawing < 0 || band.height != drawn.height) return false;
  const int columns = std::min(band.width - on_screen, drawn.width - in_drawing);
  for (int y = 0; y < band.height; y++)
    for (int x = 0; x < columns; x++)
      if (band.at(on_screen + x, y) != drawn.at(in_drawing + x, y)) return false;
  return true;
}

// The share of pixels of the rectangle (screen coordinates) that are not black.
double LitShare(const RECT &r) {
  const harness::Capture c =
      harness::CaptureScreen(r.left, r.top, r.right - r.left, r.bottom - r.top);
  if (c.pixels.empty()) return 0;
  const size_t lit =
      std::count_if(c.pixels.begin(), c.pixels.end(), [](uint32_t p) { return p != 0; });
  return (double)lit / c.pixels.size();
}

TEST(MonitorLayout, EveryMonitorShowsItsOwnSceneAndThePrimaryTheBanner) {
  const std::vector<RECT> monitors = ExpectedMonitors();
  ASSERT_FALSE(monitors.empty()) << "ORVELL_MONITORS names no heads";
  const std::vector<RECT> reported = ReportedMonitors();
  ASSERT_EQ(reported.size(), monitors.size()) << "Wine reads the stand-in's heads";
  for (const RECT &m : monitors)
    EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const RECT &r) {
      return EqualRect(&r, &m);
    })) << Describe(m);
  ASSERT_TRUE(EqualRect(&reported[0], &monitors[0])) << "the first head is the primary";

  const std::string banner = Environment("ORVELL_BANNER");
  const int dpi = Environment("ORVELL_DPI").empty() ? 96 : atoi(Environment("ORVELL_DPI").c_str());
  const int band = banner.empty() ? 0 : (int)std::lround(BandAt96(banner) * dpi / 96.0);

  HWND saver = nullptr;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        saver = FindWindowA(kSaverClass, nullptr);
        return saver && SceneWindows(saver).size() == monitors.size();
      },
      harness::kStartTimeout))
      << "one scene window for each monitor";
  RECT saver_rect;
  GetWindowRect(saver, &saver_rect);
  const RECT virtual_screen = {
      GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
      GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  EXPECT_TRUE(EqualRect(&saver_rect, &virtual_screen))
      << "the saver window " << Describe(saver_rect) << " covers the virtual screen "
      << Describe(virtual_screen);

  // Each monitor holds exactly one scene, which covers it: the primary's
  // less the band, at the DPI's scale of the 96-DPI band.
  std::vector<RECT> scenes;
  for (HWND scene : SceneWindows(saver)) {
    RECT r;
    GetWindowRect(scene, &r);
    scenes.push_back(r);
  }
  for (size_t i = 0; i < monitors.size(); i++) {
    SCOPED_TRACE("monitor " + Describe(monitors[i]));
    std::vector<RECT> inside;
    for (const RECT &s : scenes)
      if (Inside(s, monitors[i])) inside.push_back(s);
    ASSERT_EQ(inside.size(), 1u) << "one scene, never one that straddles two monitors";
    const RECT &s = inside[0];
    RECT wanted = monitors[i];
    if (i == 0) wanted.bottom -= band;
    if (i == 0 && band)
      EXPECT_NEAR(monitors[0].bottom - s.bottom, band, 1) << "the band at " << dpi << " DPI";
    else
      EXPECT_TRUE(EqualRect(&s, &wanted)) << "the scene " << Describe(s);
    EXPECT_EQ(s.left, wanted.left);
    EXPECT_EQ(s.top, wanted.top);
    EXPECT_EQ(s.right, wanted.right);
  }

  // Frames where the scenes lie, and the banner in the primary's band.
  for (size_t i = 0; i < scenes.size(); i++) {
    SCOPED_TRACE("scene " + Describe(scenes[i]));
    EXPECT_TRUE(harness::WaitUntil([&] { return LitShare(scenes[i]) > 0.002; }, 5000))
        << "the frames show the object";
  }
  if (band) {
    const RECT strip = {monitors[0].right - 200, monitors[0].bottom - band, monitors[0].right,
                        monitors[0].bottom};
    EXPECT_TRUE(harness::WaitUntil([&] { return LitShare(strip) > 0; }, 5000))
        << "the banner enters at the right end of the primary's band";
  }

  // The letters: at 96 DPI exactly those of the desktop's default font; at
  // other DPIs those of the 96-DPI font scaled in both directions, so
  // neither squeezed nor stretched. Once the text has come in far enough
  // to show its first letter whole.
  if (band) {
    const RECT strip = {monitors[0].left, monitors[0].bottom - band, monitors[0].right,
                        monitors[0].bottom};
    auto capture = [&] {
      return harness::CaptureScreen(strip.left, strip.top, strip.right - strip.left, band);
    };
    const int room = 4 * band;  // the first letter and the gap after it, at any DPI
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
          const Letter l = FirstLetter(capture());
          return l.left >= 0 && l.left + room <= strip.right - strip.left;
        },
        15000))
        << "the banner's first letter comes in";
    if (dpi == 96) {
      const harness::Capture drawn = DrawnBanner(banner, nullptr);
      EXPECT_TRUE(harness::WaitUntil([&] { return ShowsExactly(capture(), drawn); }, 2000))
          << "the banner at 96 DPI is the default font's, pixel for pixel";
    } else {
      HFONT at96 = DefaultFontAt96();
      const Letter expected = FirstLetter(DrawnBanner(banner, at96));
      DeleteObject(at96);
      const Letter shown = FirstLetter(capture());
      const double scale = dpi / 96.0;
      ASSERT_GT(expected.width, 0);
      EXPECT_NEAR(shown.height, expected.height * scale, 1 + 0.1 * expected.height * scale)
          << "the letter's height at " << dpi << " DPI; " << expected.height << " at 96";
      EXPECT_NEAR(shown.width, expected.width * scale, 1 + 0.1 * expected.width * scale)
          << "the letter's width at " << dpi << " DPI; " << expected.width << " at 96";
    }
  }

  harness::PressKey(VK_SPACE);
  EXPECT_TRUE(harness::WaitUntil([&] { return !IsWindow(saver); }, harness::kEndTimeout));
}

}  // namespace
