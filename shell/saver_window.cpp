// The saver window: hosts the scene window, scrolls the banner along the
// bottom of the screen, re-creates the scene after a loss of focus, and may
// open the exit web address when the saver loses the focus.
#include <windows.h>

#include <cstring>
#include <string>

#include "banner_ticker.h"
#include "exit_web_address.h"
#include "exit_web_rule.h"
#include "saver_identity.h"
#include "saver_security.h"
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
  BOOL InPreview;              // the saver window has a parent (the preview host)
  RECT SaverRect;              // the scene area in the saver window's client coordinates
  HWND SceneWindow;            // the current 3DOpenGLWnd child, or none
  UINT_PTR SceneRestartTimer;  // non-zero while the scene restart timer is armed
  // The banner up to its first zero byte; a field without one is cut at its
  // 2048 bytes, so nothing beyond the field is ever shown.
  char BannerText[content::kBannerSize + 1];
  int BannerLength;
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

// The scene window as a disabled child over SaverRect, so that the mouse
// input over it reaches the saver window; none when it refuses creation.
HWND CreateSceneWindow(HWND saver) {
  return CreateWindowExA(0, kSceneClass, "",
                         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         0, 0, Saver.SaverRect.right, Saver.SaverRect.bottom, saver, nullptr,
                         InstanceOf(saver), nullptr);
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

// Measures the banner line in the desktop's default font and takes its
// band off the bottom of the scene area.
void MeasureBanner() {
  HWND desktop = GetDesktopWindow();
  HDC dc = GetDC(desktop);
  RECT text = {0, 0, 0, 0};
  Saver.BannerHeight =
      DrawTextA(dc, Saver.BannerText, Saver.BannerLength, &text, kBannerFormat | DT_CALCRECT);
  Saver.TickerSpan = Saver.SaverRect.right + text.right;
  ReleaseDC(desktop, dc);
  Saver.SaverRect.bottom -= Saver.BannerHeight;
}

// Moves the banner one step, drawn straight on the screen in white on
// black cells; the band is cleared each time the text starts again.
void TickBanner() {
  HDC dc = GetDC(nullptr);
  const RECT &area = Saver.SaverRect;
  if (StepTicker(&Saver.TickerOffset, Saver.TickerSpan))
    PatBlt(dc, 0, area.bottom, area.right, Saver.BannerHeight, BLACKNESS);
  COLORREF background = SetBkColor(dc, RGB(0, 0, 0));
  COLORREF foreground = SetTextColor(dc, RGB(255, 255, 255));
  RECT at = {area.right + Saver.TickerOffset, area.bottom, 0, 0};
  DrawTextA(dc, Saver.BannerText, Saver.BannerLength, &at, kBannerFormat);
  SetTextColor(dc, foreground);
  SetBkColor(dc, background);
  ReleaseDC(nullptr, dc);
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
  const HWND parent = GetParent(hwnd);
  Saver.InPreview = parent != nullptr;
  if (Saver.InPreview) {
    GetClientRect(parent, &Saver.SaverRect);
    SetScreenSaverActive(FALSE);
  } else {
    SetRect(&Saver.SaverRect, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  RegisterSceneClass(InstanceOf(hwnd));
  if (!ReadBanner(InstanceOf(hwnd))) {
    // No window follows, so the preview's end cannot switch it back on.
    if (Saver.InPreview) SetScreenSaverActive(TRUE);
    return -1;
  }
  strncpy(Saver.ExitWebAddress, kExitWebAddressSetting, kExitWebAddressSize - 1);
  if (Saver.BannerLength && !Saver.InPreview) MeasureBanner();
  Saver.SceneWindow = CreateSceneWindow(hwnd);
  if (Saver.BannerLength) SetTimer(hwnd, kBannerTimer, kBannerPeriod, nullptr);
  return 0;
}

void OnTimer(HWND hwnd, UINT_PTR id) {
  if (id == kBannerTimer && Saver.BannerLength) {
    if (Saver.TickerSpan) TickBanner();
    return;
  }
  KillTimer(hwnd, kSceneRestartTimer);
  Saver.SceneRestartTimer = 0;
  if (!Saver.SceneWindow) Saver.SceneWindow = CreateSceneWindow(hwnd);
}

void OnKillFocus(HWND hwnd) {
  if (Saver.SceneRestartTimer) KillTimer(hwnd, kSceneRestartTimer);
  if (Saver.SceneWindow) {
    DestroyWindow(Saver.SceneWindow);
    Saver.SceneWindow = nullptr;
  }
  if (Saver.ExitWebAddress[0]) MaybeOpenExitWebAddress(hwnd);
}

void OnDestroy(HWND hwnd) {
  if (Saver.InPreview) SetScreenSaverActive(TRUE);
  if (Saver.BannerLength) KillTimer(hwnd, kBannerTimer);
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
