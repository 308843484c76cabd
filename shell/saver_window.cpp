// The saver window: hosts a scene window on every monitor, scrolls the
// banner along the bottom of the primary monitor, re-creates the scenes
// after a loss of focus, and may open the exit web address when the saver
// loses the focus.
#include <windows.h>

#include <array>
#include <cstring>
#include <string>

#include "banner_ticker.h"
#include "exit_web_address.h"
#include "exit_web_rule.h"
#include "preview_rule.h"
#include "saver_identity.h"
#include "saver_security.h"
#include "scene_state.h"
#include "scene_window.h"
#include "scrnsave_api.h"
#include "shared_names.h"
#include "web_page.h"

namespace {

constexpr char kSceneClass[] = "3DOpenGLWnd";
constexpr UINT_PTR kBannerTimer = 55;
constexpr UINT kBannerPeriod = 200;
constexpr UINT_PTR kSceneRestartTimer = 7;
constexpr UINT kSceneRestartDelay = 1000;
constexpr UINT kBannerFormat = DT_SINGLELINE | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX;
constexpr int kExitWebAddressSize = 256;

// The saver window's state. One saver window exists per process; its
// WM_CREATE starts the state afresh in one statement.
struct SaverWindowState {
  BOOL InPreview;  // the saver window has a parent (the preview host)
  // The primary monitor's scene area in the saver window's client
  // coordinates, whose origin is the virtual screen's: the monitor less
  // the banner band (the preview host's client area in a preview).
  RECT SaverRect;
  // Each monitor's scene area in the same coordinates, the primary's
  // (SaverRect) first; one in a preview.
  int SceneCount;
  std::array<RECT, kMostScenes> SceneRects;
  // The current 3DOpenGLWnd children; none after a loss of focus.
  std::array<HWND, kMostScenes> SceneWindows;
  SceneGroup Scenes;           // the set they are created in
  UINT_PTR SceneRestartTimer;  // non-zero while the scene restart timer is armed
  // The banner up to its first zero byte; a field without one is cut at its
  // 2048 bytes, so nothing beyond the field is ever shown.
  char BannerText[content::kBannerSize + 1];
  int BannerLength;
  HFONT BannerFont;      // the default font for the primary's DPI; none where it serves as it is
  int32_t TickerSpan;    // width of SaverRect plus the text's; 0 until measured
  int32_t BannerHeight;  // height of the banner line; 0 until measured
  int32_t TickerOffset = kTickerStart;
  char ExitWebAddress[kExitWebAddressSize];
};
SaverWindowState Saver;

void SetScreenSaverActive(BOOL active) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, active, nullptr, SPIF_SENDWININICHANGE);
}

void RegisterSceneClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = 0;
  wc.lpfnWndProc = SceneWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = kSceneClass;
  RegisterClassA(&wc);  // a class left from an earlier window serves as well
}

// The scene windows as disabled children over their scene areas, so that
// the mouse input over them reaches the saver window, all in one new
// SceneGroup: the primary's first, so that its scene plays the songs. A
// window that refuses its creation stays none.
void CreateSceneWindows(HWND saver) {
  ResetSceneGroup(&Saver.Scenes, Saver.SceneCount);
  for (int i = 0; i < Saver.SceneCount; i++) {
    const RECT &r = Saver.SceneRects[i];
    Saver.Scenes.Sizes[i] = {r.right - r.left, r.bottom - r.top};
  }
  for (int i = 0; i < Saver.SceneCount; i++) {
    const RECT &r = Saver.SceneRects[i];
    Saver.SceneWindows[i] = CreateWindowExA(
        0, kSceneClass, "", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
        r.left, r.top, r.right - r.left, r.bottom - r.top, saver, nullptr, InstanceOf(saver),
        &Saver.Scenes);
  }
}

// Destroys every scene window, which stops the songs and releases their
// contexts.
void DestroySceneWindows() {
  for (HWND &scene : Saver.SceneWindows) {
    if (scene) DestroyWindow(scene);
    scene = nullptr;
  }
  ResetSceneGroup(&Saver.Scenes, 0);
}

struct MonitorList {
  HWND saver;
  int count;
  std::array<RECT, kMostScenes> *rects;
};

// One monitor: its rectangle in the saver window's client coordinates,
// the primary's moved to the front. Past kMostScenes monitors only the
// primary still gets a place, the last one's.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM lp) {
  MonitorList *list = (MonitorList *)lp;
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  if (list->count == kMostScenes && !primary) return TRUE;
  RECT r = info.rcMonitor;
  MapWindowPoints(nullptr, list->saver, (POINT *)&r, 2);
  RECT *rects = list->rects->data();
  const int kept = list->count < kMostScenes ? list->count : kMostScenes - 1;
  if (primary) {
    memmove(rects + 1, rects, kept * sizeof(RECT));
    rects[0] = r;
  } else {
    rects[kept] = r;
  }
  list->count = kept + 1;
  return TRUE;
}

// Every monitor's rectangle in the saver window's client coordinates, the
// primary's first; the primary screen's alone when none can be listed.
void FindMonitors(HWND saver) {
  MonitorList list = {saver, 0, &Saver.SceneRects};
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, (LPARAM)&list);
  Saver.SceneCount = list.count;
  if (Saver.SceneCount == 0) {
    RECT &r = Saver.SceneRects[0];
    SetRect(&r, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    MapWindowPoints(nullptr, saver, (POINT *)&r, 2);
    Saver.SceneCount = 1;
  }
  Saver.SaverRect = Saver.SceneRects[0];
}

// Reads the banner from the content file. Returns 0 when the file does not
// open. The content file's path is needed only here.
int ReadBanner(HINSTANCE instance) {
  char data_path[kPathBuffer];
  if (!BuildSaverDataPath(instance, data_path)) return 0;
  HFILE file = OpenSaverDataFile(data_path);
  if (file == HFILE_ERROR) return 0;
  std::string banner = content::ReadBannerText(ContentFileOf(&file));
  _lclose(file);
  Saver.BannerLength = (int)banner.size();
  memcpy(Saver.BannerText, banner.data(), banner.size());
  Saver.BannerText[Saver.BannerLength] = '\0';
  return 1;
}

// The DPI of the primary monitor, where the banner runs: the monitor's own
// where the system reports one per monitor (Windows 8.1 and later), else
// the screen's.
int PrimaryDpi(HDC dc) {
  using MonitorDpiCall = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
  UINT dpi_x = 0, dpi_y = 0;
  if (HMODULE shcore = LoadLibraryA("shcore.dll")) {
    const MonitorDpiCall monitor_dpi = reinterpret_cast<MonitorDpiCall>(
        reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
    const POINT origin = {0, 0};  // the primary monitor's top-left, on every layout
    // The effective DPI (0), the one the system scales windows by.
    if (!monitor_dpi ||
        monitor_dpi(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), 0, &dpi_x, &dpi_y) != S_OK)
      dpi_y = 0;
    FreeLibrary(shcore);
  }
  return dpi_y > 0 ? (int)dpi_y : GetDeviceCaps(dc, LOGPIXELSY);
}

// The desktop's default font made for the primary monitor's DPI: its
// letters as they are at 96 DPI, scaled by the DPI in both directions. The
// system makes that font's height for the screen's DPI but keeps the width
// it asks for as at 96 DPI (under Wine 7 pixels at 96, 144 and 192), so at
// 144 and 192 DPI its letters come out as tall as they should and as
// narrow as at 96. So the height is scaled from the screen's DPI to the
// monitor's and the width from 96 DPI's; a font that asks for no width of
// its own keeps its face's proportions and needs only its height. None at
// 96 DPI, where the font serves as it is, or where no font can be made.
HFONT MakeBannerFont(HDC dc, int dpi) {
  constexpr int kFontDesignDpi = 96;
  const int screen_dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (screen_dpi <= 0 || dpi <= 0 || (dpi == screen_dpi && dpi == kFontDesignDpi)) return nullptr;
  LOGFONTA font = {};
  if (!GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof font, &font)) return nullptr;
  font.lfHeight = MulDiv(font.lfHeight, dpi, screen_dpi);
  font.lfWidth = MulDiv(font.lfWidth, dpi, kFontDesignDpi);
  return CreateFontIndirectA(&font);
}

// Measures the banner line in the desktop's default font, scaled to the
// primary monitor's DPI, and takes its band off the bottom of the
// primary's scene area.
void MeasureBanner(HWND saver) {
  HDC dc = GetDC(saver);
  Saver.BannerFont = MakeBannerFont(dc, PrimaryDpi(dc));
  HGDIOBJ previous = Saver.BannerFont ? SelectObject(dc, Saver.BannerFont) : nullptr;
  RECT text = {0, 0, 0, 0};
  Saver.BannerHeight =
      DrawTextA(dc, Saver.BannerText, Saver.BannerLength, &text, kBannerFormat | DT_CALCRECT);
  Saver.TickerSpan = (Saver.SaverRect.right - Saver.SaverRect.left) + text.right;
  if (previous) SelectObject(dc, previous);
  ReleaseDC(saver, dc);
  Saver.SaverRect.bottom -= Saver.BannerHeight;
  Saver.SceneRects[0] = Saver.SaverRect;
}

// Moves the banner one step, drawn in white on black cells through the
// saver window's own device context and only inside the banner band, so
// it never paints over another monitor or a window on top; the band is
// cleared each time the text starts again.
void TickBanner(HWND saver) {
  HDC dc = GetDC(saver);
  const RECT &area = Saver.SaverRect;
  const RECT band = {area.left, area.bottom, area.right, area.bottom + Saver.BannerHeight};
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  if (StepTicker(&Saver.TickerOffset, Saver.TickerSpan))
    PatBlt(dc, band.left, band.top, band.right - band.left, Saver.BannerHeight, BLACKNESS);
  HGDIOBJ previous = Saver.BannerFont ? SelectObject(dc, Saver.BannerFont) : nullptr;
  COLORREF background = SetBkColor(dc, RGB(0, 0, 0));
  COLORREF foreground = SetTextColor(dc, RGB(255, 255, 255));
  RECT at = {band.right + Saver.TickerOffset, band.top, 0, 0};
  DrawTextA(dc, Saver.BannerText, Saver.BannerLength, &at, kBannerFormat);
  SetTextColor(dc, foreground);
  SetBkColor(dc, background);
  if (previous) SelectObject(dc, previous);
  ReleaseDC(saver, dc);
}

// The saver window is closing, so the failure box has no owner.
void OpenExitWebAddress(HWND owner) { OpenWebPage(Saver.ExitWebAddress, owner, nullptr); }

// On Windows 95/98/Me always; after Windows 2000 only for a saver that is
// not password-protected, so that the page does not open on a locked desktop.
void MaybeOpenExitWebAddress(HWND owner) {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  switch (ExitWebRuleFor(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion)) {
    case ExitWebRule::Open:
      OpenExitWebAddress(owner);
      break;
    case ExitWebRule::OpenIfNotSecure:
      if (!IsSaverSecure()) OpenExitWebAddress(owner);
      break;
    case ExitWebRule::Never:
      break;
  }
}

LRESULT OnCreate(HWND hwnd) {
  Saver = SaverWindowState{};
  Saver.InPreview = IsPreviewSaverWindow(hwnd);
  if (Saver.InPreview) {
    GetClientRect(GetParent(hwnd), &Saver.SaverRect);
    Saver.SceneRects[0] = Saver.SaverRect;
    Saver.SceneCount = 1;
    SetScreenSaverActive(FALSE);
  } else {
    FindMonitors(hwnd);
  }
  RegisterSceneClass(InstanceOf(hwnd));
  if (!ReadBanner(InstanceOf(hwnd))) {
    // No window follows, so the preview's end cannot switch it back on.
    if (Saver.InPreview) SetScreenSaverActive(TRUE);
    return -1;
  }
  strncpy(Saver.ExitWebAddress, kExitWebAddressSetting, kExitWebAddressSize - 1);
  if (Saver.BannerLength && !Saver.InPreview) MeasureBanner(hwnd);
  CreateSceneWindows(hwnd);
  if (Saver.BannerLength) SetTimer(hwnd, kBannerTimer, kBannerPeriod, nullptr);
  return 0;
}

void OnTimer(HWND hwnd, UINT_PTR id) {
  if (id == kBannerTimer && Saver.BannerLength) {
    if (Saver.TickerSpan) TickBanner(hwnd);
    return;
  }
  KillTimer(hwnd, kSceneRestartTimer);
  Saver.SceneRestartTimer = 0;
  if (!Saver.SceneWindows[0]) {
    DestroySceneWindows();  // those of a set whose primary scene was refused
    CreateSceneWindows(hwnd);
  }
}

void OnKillFocus(HWND hwnd) {
  if (Saver.SceneRestartTimer) KillTimer(hwnd, kSceneRestartTimer);
  DestroySceneWindows();
  if (Saver.ExitWebAddress[0]) MaybeOpenExitWebAddress(hwnd);
}

void OnDestroy(HWND hwnd) {
  if (Saver.InPreview) SetScreenSaverActive(TRUE);
  if (Saver.BannerLength) KillTimer(hwnd, kBannerTimer);
  DestroySceneWindows();
  if (Saver.BannerFont) DeleteObject(Saver.BannerFont);
  Saver.BannerFont = nullptr;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT WINAPI ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp,
                                                                LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      if (OnCreate(hwnd) < 0) return -1;
      break;
    case WM_TIMER:
      OnTimer(hwnd, wp);
      break;
    case WM_SETFOCUS:
      Saver.SceneRestartTimer = SetTimer(hwnd, kSceneRestartTimer, kSceneRestartDelay, nullptr);
      break;
    case WM_KILLFOCUS:
      OnKillFocus(hwnd);
      break;
    case WM_DESTROY:
      OnDestroy(hwnd);
      break;
  }
  return DefScreenSaverProc(hwnd, msg, wp, lp);
}
