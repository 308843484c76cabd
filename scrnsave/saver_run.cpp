#include "saver_run.h"

#include <cstdio>

#include "input_rules.h"
#include "run_trace.h"
#include "saver_password.h"
#include "scrnsave_api.h"

namespace {

constexpr char kSaverClass[] = "WindowsScreenSaverClass";
constexpr char kFullScreenTitle[] = "Screen Saver";
constexpr char kPreviewTitle[] = "Preview";

// How often a preview looks whether its host window is still there.
constexpr UINT kHostCheckPeriod = 250;

// Messages that end a full-screen run whatever their parameters: a key, a
// mouse button, a power event; named for the run's trace.
constexpr struct {
  UINT Message;
  const char *Name;
} kClosingInput[] = {
    {WM_KEYDOWN, "WM_KEYDOWN"},         {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"}, {WM_XBUTTONDOWN, "WM_XBUTTONDOWN"},
    {WM_POWER, "WM_POWER"},             {WM_POWERBROADCAST, "WM_POWERBROADCAST"},
};

// The library's side of the saver window: its instance and mode, and its
// input state while it runs full screen. One saver window exists per
// process; RunSaverWindow starts the state afresh in one statement.
struct SaverRunState {
  HINSTANCE Instance;     // the saver's, for its window class and window
  BOOL ChildPreview;      // the saver window is a preview child
  POINT StartPointer;     // where the pointer was when the saver started
  BOOL CloseRequested;    // a WM_CLOSE is on its way; more input adds none
  BOOL CheckingPassword;  // the password dialog is up and owns the input
  BOOL CloseAccepted;     // the saver is closing: its timers no longer act
  BOOL WindowDestroyed;   // the saver window has had its WM_DESTROY
};
SaverRunState Run;

// The name of a message that ends a run, or none.
const char *ClosingInputName(UINT msg) {
  for (const auto &input : kClosingInput)
    if (input.Message == msg) return input.Name;
  return nullptr;
}

// Asks for the close once; the run's trace keeps the first reason. A close
// already accepted asks nothing more: the window's own destruction then
// deactivates it, which is no reason of the run's.
void RequestClose(HWND hwnd, const char *why) {
  if (Run.CloseRequested || Run.CloseAccepted) return;
  TraceRun("ends: %s", why);
  Run.CloseRequested = TRUE;
  PostMessageA(hwnd, WM_CLOSE, 0, 0);
}

// The reason a deactivation gives, with the window that took the
// activation (where the message names it) and the foreground window.
void RequestCloseOnDeactivation(HWND hwnd, const char *message, HWND activated) {
  char took[160], foreground[160], why[400];
  DescribeWindow(activated, took, sizeof took);
  DescribeWindow(GetForegroundWindow(), foreground, sizeof foreground);
  snprintf(why, sizeof why, "%s: activated %s; foreground %s", message, took, foreground);
  RequestClose(hwnd, why);
}

// Whether a WM_CLOSE may go ahead: where the system keeps a screen-saver
// password and one is set, only after the user has typed it. A refused
// close leaves the saver running, measuring mouse movement afresh from
// where the pointer now is.
int AcceptClose(HWND hwnd) {
  Run.CloseRequested = FALSE;
  if (IsPasswordPlatform() && SaverPasswordIsSet()) {
    Run.CheckingPassword = TRUE;
    int may_close = VerifySaverPassword(hwnd);
    Run.CheckingPassword = FALSE;
    if (!may_close) {
      GetCursorPos(&Run.StartPointer);
      TraceRun("password refused, runs on; pointer at (%ld, %ld)", Run.StartPointer.x,
               Run.StartPointer.y);
      SetForegroundWindow(hwnd);
      return 0;
    }
  }
  Run.CloseAccepted = TRUE;
  return 1;
}

// The class's window procedure: the saver's own procedure sees every
// message except the timers of a saver that is closing.
LRESULT CALLBACK SaverWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && Run.CloseAccepted) return 0;
  return ScreenSaverProc(hwnd, msg, wp, lp);
}

int RegisterSaverClass() {
  WNDCLASSA wc = {};
  // No CS_PARENTDC: the scene window draws with OpenGL in a device context
  // of its own.
  wc.style = 0;
  wc.lpfnWndProc = SaverWindowProc;
  wc.hInstance = Run.Instance;
  // Full screen, the pointer is hidden over the saver (WM_SETCURSOR).
  wc.hCursor = Run.ChildPreview ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
  wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = kSaverClass;
  return RegisterClassA(&wc) != 0;
}

// The full-screen window covers every monitor, so that none is left showing
// the desktop; systems without monitor metrics report the one screen.
HWND CreateFullScreenWindow() {
  int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int cx = GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (cx <= 0 || cy <= 0) {
    x = y = 0;
    cx = GetSystemMetrics(SM_CXSCREEN);
    cy = GetSystemMetrics(SM_CYSCREEN);
  }
  HWND window = CreateWindowExA(WS_EX_TOPMOST, kSaverClass, kFullScreenTitle,
                                WS_POPUP | WS_CLIPCHILDREN, x, y, cx, cy, nullptr, nullptr,
                                Run.Instance, nullptr);
  if (window) {
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
  }
  return window;
}

HWND CreatePreviewWindow(HWND host) {
  RECT client = {};
  GetClientRect(host, &client);
  return CreateWindowExA(0, kSaverClass, kPreviewTitle, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                         0, client.right, client.bottom, host, nullptr, Run.Instance, nullptr);
}

// A preview lives as long as its host window and no longer, whoever ends
// the host. A host that closes its preview destroys the preview's window,
// and the loop ends with its WM_DESTROY. A host whose process is ended (a
// crash, the task manager) closes nothing: under Wine the preview's window
// goes with the host's without a WM_DESTROY, and the loop would wait for
// ever. So a thread timer, which needs no window that could be gone, looks
// at both windows four times a second. It asks the windows themselves
// rather than waiting on the host's process: that needs no access to a
// process that may belong to the system or run elevated, and a live host
// that loses its window (without destroying the preview) counts too.
// Returns whether the preview is over; a saver window gone without its
// WM_DESTROY gets it here, so that the saver ends the preview as it always
// does (the screen saver's activation comes back on).
int PreviewOrphaned(HWND host, HWND window) {
  if (IsWindow(host) && IsWindow(window)) return 0;
  if (IsWindow(window))
    DestroyWindow(window);
  else if (!Run.WindowDestroyed)
    SaverWindowProc(window, WM_DESTROY, 0, 0);
  return 1;
}

}  // namespace

LRESULT WINAPI DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!Run.ChildPreview) {
    if (msg == WM_CLOSE && !Run.CloseRequested && !Run.CloseAccepted && !Run.CheckingPassword)
      TraceRun("ends: WM_CLOSE from outside the run");
    if (msg == WM_CLOSE && (Run.CheckingPassword || !AcceptClose(hwnd))) return 0;
    if (!Run.CheckingPassword) {
      char why[160];
      switch (msg) {
        case WM_SETCURSOR:
          SetCursor(nullptr);
          return TRUE;
        case WM_MOUSEMOVE: {
          POINT now;
          if (GetCursorPos(&now) &&
              MovedBeyondSlack(now.x - Run.StartPointer.x, now.y - Run.StartPointer.y)) {
            snprintf(why, sizeof why,
                     "WM_MOUSEMOVE: pointer at (%ld, %ld), from (%ld, %ld) at the start; "
                     "the message's point (%d, %d) in the window",
                     now.x, now.y, Run.StartPointer.x, Run.StartPointer.y, (short)LOWORD(lp),
                     (short)HIWORD(lp));
            RequestClose(hwnd, why);
          }
          break;
        }
        case WM_ACTIVATEAPP:
          if (!wp) {
            snprintf(why, sizeof why, "WM_ACTIVATEAPP of thread %lu", (unsigned long)lp);
            RequestCloseOnDeactivation(hwnd, why, nullptr);
          }
          break;
        case WM_ACTIVATE:
          if (LOWORD(wp) == WA_INACTIVE)
            RequestCloseOnDeactivation(hwnd, "WM_ACTIVATE WA_INACTIVE", (HWND)lp);
          break;
        default:
          if (const char *name = ClosingInputName(msg)) {
            snprintf(why, sizeof why, "%s wParam 0x%lx lParam 0x%lx", name, (unsigned long)wp,
                     (unsigned long)lp);
            RequestClose(hwnd, why);
          }
      }
    }
  }
  if (msg == WM_DESTROY) {
    if (!Run.ChildPreview) TraceRun("window destroyed");
    Run.WindowDestroyed = TRUE;
    PostQuitMessage(0);
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int RunSaverWindow(HINSTANCE instance, HWND parent) {
  Run = SaverRunState{};
  Run.Instance = instance;
  Run.ChildPreview = parent != nullptr;
  if (!parent) {
    OpenRunTrace();
    // One full-screen saver per desktop: a second start brings the first
    // forward and ends.
    if (HWND running = FindWindowA(kSaverClass, nullptr)) {
      TraceRun("ends: a saver runs already");
      SetForegroundWindow(running);
      return 0;
    }
    GetCursorPos(&Run.StartPointer);
    TraceRun("starts full screen; pointer at (%ld, %ld)", Run.StartPointer.x, Run.StartPointer.y);
  }
  if (!RegisterSaverClass()) return 0;
  HWND window = parent ? CreatePreviewWindow(parent) : CreateFullScreenWindow();
  if (!window) {
    if (!parent) TraceRun("ends: the saver refused its window");
    return 0;
  }
  const UINT_PTR host_check = parent ? SetTimer(nullptr, 0, kHostCheckPeriod, nullptr) : 0;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (host_check && !msg.hwnd && msg.message == WM_TIMER && msg.wParam == host_check) {
      if (PreviewOrphaned(parent, window)) break;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (host_check) KillTimer(nullptr, host_check);
  return msg.message == WM_QUIT ? (int)msg.wParam : 0;
}

int RunChangePassword(HWND parent) {
  // Elsewhere the screen-saver password is the user's logon password and
  // has no dialog of its own.
  if (IsPasswordPlatform()) ChangeSaverPassword(parent);
  return 0;
}
