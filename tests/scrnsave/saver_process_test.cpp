// The screen-saver library as Windows uses it: a copy of the saver started
// with each command line, the windows it makes, the input that ends a
// full-screen run, one saver per desktop, and the password of Windows 98.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "saver_harness.h"

namespace {

using harness::SaverCopy;
using harness::SaverProcess;

using harness::kSaverClass;
// Windows gives this class name to its own dialog boxes, so the saver's dialog can be found by
// class and process without knowing its title.
constexpr char kDialogClass[] = "#32770";
using harness::kStartTimeout;
using harness::kEndTimeout;

// Default handling is enough: the host only has to exist as a parent or owner and answer the
// messages the system sends it.
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// A window of this process to host a preview or own a dialog, 240 x 180,
// made the foreground window when asked. (With no window manager on the
// test display, Wine waits two seconds for one whenever a window that has
// been active goes, so the others are never activated.)
HWND CreateHost(bool foreground) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  wc.lpszClassName = "SaverTestHost";
  // Runs again for each host; from the second time on it fails because the class exists already,
  // and the first registration goes on serving. The result is therefore not checked.
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(foreground ? 0 : WS_EX_NOACTIVATE, wc.lpszClassName, "Host",
                              WS_POPUP, 40, 40, 240, 180, nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(host, foreground ? SW_SHOW : SW_SHOWNOACTIVATE);
  if (foreground) {
    SetForegroundWindow(host);
    // The foreground may change only after messages are handled, so the wait pumps them. "/c"
    // names no window and takes its owner from the foreground, so the saver must not start before
    // the host is there.
    harness::WaitUntil([&] { return GetForegroundWindow() == host; }, 2000);
  }
  return host;
}

// A handle that names no window: one that has been destroyed.
HWND StaleHandle() {
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr);
  DestroyWindow(w);
  return w;
}

// Window handles carry no more than 32 significant bits, even in a 64-bit process, so the
// narrowing cast loses nothing.
std::string Decimal(HWND w) { return std::to_string((unsigned long)(UINT_PTR)w); }

bool HasDialog2003(const std::string &program) {
  // Mapped as data, the saver's own code does not run in this process; only its resources can be
  // looked up.
  HMODULE m = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return false;
  bool found = FindResourceA(m, MAKEINTRESOURCEA(2003), (LPCSTR)RT_DIALOG) != nullptr;
  FreeLibrary(m);
  return found;
}

// Meant for top-level windows, whose rectangle comes in screen coordinates. The two metrics are
// those of the primary monitor, so this holds only where the saver covers that one alone.
bool ScreenRectIs(HWND w) {
  RECT r = harness::RectInParent(w);
  return r.left == 0 && r.top == 0 && r.right == GetSystemMetrics(SM_CXSCREEN) &&
         r.bottom == GetSystemMetrics(SM_CYSCREEN);
}

// What one command line should lead to. The two dialog outcomes share a case below and differ only
// in the owner they expect.
enum class Expect { FullScreen, Preview, DialogOwnedByHost, DialogWithoutOwner, Nothing };

TEST(SaverCommandLine, RealProcessesFollowTheTable) {
  SaverCopy saver(harness::SampleContent("Reef"));
  ASSERT_TRUE(saver.ok());
  // Read once from the copy itself: it decides whether the dialog rows look for a dialog or expect
  // the process to end by itself.
  const bool has_dialog = HasDialog2003(saver.path());
  const HWND stale = StaleHandle();
  ASSERT_FALSE(IsWindow(stale));

  struct Row {
    const char *args;  // "%h" stands for the host window's handle, "%x" for a stale one
    Expect expect;
    bool foreground_host;
  } rows[] = {
      {"/s", Expect::FullScreen, false},
      {"-S", Expect::FullScreen, false},
      {"/s %x", Expect::FullScreen, false},  // a full-screen run uses no handle
      {"/p %h", Expect::Preview, false},
      {"/l %h", Expect::Preview, false},
      {"/P:%h", Expect::Preview, false},
      {"/c", Expect::DialogOwnedByHost, true},  // owned by the foreground window
      {"/c:%h", Expect::DialogOwnedByHost, false},
      {"", Expect::DialogWithoutOwner, false},
      {"/p %x", Expect::Nothing, false},
      {"/c:%x", Expect::Nothing, false},
      {"/p", Expect::Nothing, false},
      {"/a %h", Expect::Nothing, false},  // no password dialog outside Windows 95/98/Me
      {"/x", Expect::Nothing, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string("arguments \"") + row.args + "\"");
    // Each row gets a host of its own, since the preview rows destroy theirs.
    HWND host = CreateHost(row.foreground_host);
    std::string args = row.args;
    // Puts the handle's decimal digits in place of the two-character mark: with a host handle of
    // 0x1004A, "/p %h" becomes "/p 65610". Only the first occurrence of each mark is replaced,
    // which is enough as no row holds a mark twice.
    for (auto [mark, w] : {std::pair{"%h", host}, std::pair{"%x", stale}})
      if (size_t at = args.find(mark); at != std::string::npos) args.replace(at, 2, Decimal(w));

    SaverProcess run(saver.path(), args);
    ASSERT_TRUE(run.started());
    switch (row.expect) {
      case Expect::FullScreen: {
        // Waiting for the scene window as well keeps the key press below from arriving before the
        // run is ready for input.
        HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(harness::WindowText(w), "Screen Saver");
        EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_POPUP);
        EXPECT_FALSE(GetClassLongA(w, GCL_STYLE) & CS_PARENTDC);
        EXPECT_TRUE(ScreenRectIs(w));
        harness::PressKey(VK_SPACE);
        EXPECT_TRUE(run.WaitForExit(kEndTimeout));
        break;
      }
      case Expect::Preview: {
        HWND w = nullptr;
        // The condition stores the window it finds in w, so w is set once the wait succeeds. The
        // pumping matters too: creating a child window can send messages to its parent, and the
        // saver would hang if this thread did not answer them.
        harness::WaitUntil([&] { return (w = harness::FindChild(host, kSaverClass)) != nullptr; },
                           kStartTimeout);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(harness::WindowText(w), "Preview");
        EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_CHILD);
        RECT r = harness::RectInParent(w);
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        // The host is a popup without a border, so its client area is the full 240 x 180 and the
        // preview has to fill it.
        EXPECT_EQ(r.right, 240);
        EXPECT_EQ(r.bottom, 180);
        harness::Pump(500);
        EXPECT_TRUE(run.Running()) << "a preview runs until its host goes";
        DestroyWindow(host);
        // Cleared so that the end of the loop does not destroy the same window twice.
        host = nullptr;
        EXPECT_TRUE(run.WaitForExit(kEndTimeout));
        break;
      }
      case Expect::DialogOwnedByHost:
      case Expect::DialogWithoutOwner: {
        if (!has_dialog) {  // a saver built without its dialog ends at once
          EXPECT_TRUE(run.WaitForExit(kEndTimeout));
          break;
        }
        HWND dialog = nullptr;
        harness::WaitUntil(
            [&] { return (dialog = harness::FindTopWindow(run.pid(), kDialogClass)) != nullptr; },
            kStartTimeout);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetWindow(dialog, GW_OWNER),
                  row.expect == Expect::DialogOwnedByHost ? host : nullptr);
        EXPECT_EQ(harness::FindTopWindow(run.pid(), kSaverClass), nullptr);
        // Posted rather than sent, so this thread does not block on the other process while the
        // dialog closes.
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        EXPECT_TRUE(run.WaitForExit(kEndTimeout));
        break;
      }
      case Expect::Nothing:
        EXPECT_TRUE(run.WaitForExit(kEndTimeout));
        break;
    }
    // The host still exists in these rows, so a preview window wrongly made inside it would be
    // found here.
    if (row.expect != Expect::FullScreen && row.expect != Expect::Preview) {
      EXPECT_EQ(harness::FindChild(host, kSaverClass), nullptr);
    }
    EXPECT_FALSE(run.Running());
    if (host) DestroyWindow(host);
  }
}

// One full-screen run for each kind of input, the pointer starting at the
// same place each time.
TEST(FullScreenSaver, EndsOnInputButNotOnASmallMove) {
  SaverCopy saver(harness::SampleContent("Reef"));
  ASSERT_TRUE(saver.ok());
  enum Kind { Key, Click, Move };
  struct Row {
    const char *what;
    Kind kind;
    int dx, dy;
    bool ends;
  } rows[] = {
      {"a key", Key, 0, 0, true},
      {"a mouse button", Click, 0, 0, true},
      {"a move of 5 pixels", Move, 5, 0, true},
      {"a move of 5 pixels up", Move, 0, -5, true},
      {"a move of 3, 4 (5 pixels away)", Move, 3, 4, true},
      {"a move of 3 pixels", Move, 3, 0, false},
      {"a move of 4 pixels", Move, -4, 0, false},
      {"a move of 2, 2", Move, 2, 2, false},
  };
  const POINT start = {400, 300};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    POINT at = harness::MovePointerTo(start.x, start.y);
    ASSERT_EQ(at.x, start.x);
    ASSERT_EQ(at.y, start.y);
    SaverProcess run(saver.path(), "/s");
    HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
    ASSERT_NE(w, nullptr);
    switch (row.kind) {
      case Key:
        harness::PressKey('Q');
        break;
      case Click:
        harness::ClickLeftButton();
        break;
      case Move:
        at = harness::MovePointerTo(start.x + row.dx, start.y + row.dy);
        ASSERT_EQ(at.x, start.x + row.dx);
        ASSERT_EQ(at.y, start.y + row.dy);
        break;
    }
    if (row.ends) {
      EXPECT_TRUE(run.WaitForExit(kEndTimeout));
    } else {
      harness::Pump(1500);
      EXPECT_TRUE(run.Running()) << "the saver ended; its trace:\n" << harness::SaverTrace(run.pid());
      EXPECT_TRUE(IsWindow(w));
      harness::PressKey('Q');
      EXPECT_TRUE(run.WaitForExit(kEndTimeout));
    }
  }
}

// Each way a full-screen run ends, and the reason its trace gives: what a
// test prints when a saver ends before its time.
TEST(FullScreenSaver, TraceNamesWhatEndedIt) {
  SaverCopy saver(harness::SampleContent("Reef"));
  ASSERT_TRUE(saver.ok());
  enum Kind { Key, Click, Move, OtherWindow, CloseFromOutside };
  struct Row {
    Kind kind;
    std::vector<std::string> said;  // each in the run's "ends:" line
  } rows[] = {
      {Key, {"ends: WM_KEYDOWN wParam 0x51"}},
      {Click, {"ends: WM_LBUTTONDOWN"}},
      {Move, {"ends: WM_MOUSEMOVE: pointer at (406, 300), from (400, 300) at the start"}},
      {OtherWindow, {"ends: WM_ACTIVATE", "class \"SaverTestHost\""}},
      {CloseFromOutside, {"ends: WM_CLOSE from outside the run"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.said.front());
    ASSERT_EQ(harness::MovePointerTo(400, 300).x, 400);
    SaverProcess run(saver.path(), "/s");
    HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
    ASSERT_NE(w, nullptr);
    HWND host = nullptr;
    switch (row.kind) {
      case Key:
        harness::PressKey('Q');
        break;
      case Click:
        harness::ClickLeftButton();
        break;
      case Move:
        harness::MovePointerTo(406, 300);
        break;
      case OtherWindow:
        host = CreateHost(true);
        break;
      case CloseFromOutside:
        PostMessageA(w, WM_CLOSE, 0, 0);
        break;
    }
    EXPECT_TRUE(run.WaitForExit(kEndTimeout));
    const std::string trace = harness::SaverTrace(run.pid());
    const size_t ends = trace.find("ends: ");
    ASSERT_NE(ends, std::string::npos) << trace;
    for (const std::string &part : row.said) EXPECT_NE(trace.find(part), std::string::npos) << trace;
    EXPECT_EQ(trace.find("ends: ", ends + 1), std::string::npos) << "one reason a run\n" << trace;
    if (host) DestroyWindow(host);
  }
}

// The sample saver run full screen; w is its window once it is up with its
// scene window and the foreground, or none.
struct FullScreenRun {
  SaverCopy saver{harness::SampleContent("Reef")};
  SaverProcess process{saver.path(), "/s"};
  HWND w = harness::WaitForFullScreenSaver(process.pid(), kStartTimeout);
};

TEST(FullScreenSaver, SecondStartEndsAtOnce) {
  FullScreenRun first;
  ASSERT_NE(first.w, nullptr);

  SaverProcess second(first.saver.path(), "/s");
  ASSERT_TRUE(second.started());
  EXPECT_TRUE(second.WaitForExit(3000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_TRUE(first.process.Running()) << "the first saver ended; its trace:\n"
                                       << harness::SaverTrace(first.process.pid());
  EXPECT_EQ(FindWindowA(kSaverClass, nullptr), first.w) << "the first saver is the only one";

  harness::PressKey('Q');
  EXPECT_TRUE(first.process.WaitForExit(kEndTimeout));
}

// Another program of the same desktop that crashes ends by itself and
// leaves the saver running: nothing of the crash takes the foreground (as
// the system's crash dialog would, ending every saver under it), and no
// crashed process waits for an answer nobody gives.
TEST(FullScreenSaver, RunsOnWhenAnotherProgramCrashes) {
  FullScreenRun saver;
  ASSERT_NE(saver.w, nullptr);
  SaverProcess &run = saver.process;

  SaverProcess crash(harness::TestHelper("saver_probe.exe"), "crash");
  ASSERT_TRUE(crash.started());
  // The crash's backtrace takes Wine's debugger a few seconds; a dialog
  // waiting for an answer would hold the process for good.
  EXPECT_TRUE(crash.WaitForExit(60000)) << "the crashed program waits for an answer";
  EXPECT_NE(crash.ExitCode(), 0u);
  EXPECT_TRUE(run.Running()) << "the saver ended; its trace:\n" << harness::SaverTrace(run.pid());
  EXPECT_EQ(GetForegroundWindow(), saver.w);

  harness::PressKey('Q');
  EXPECT_TRUE(run.WaitForExit(kEndTimeout));
}

// The password of Windows 95/98/Me: asked through the system's provider
// before the saver closes, only there and only when one is set.
TEST(SaverPassword, AskedOnlyOnWindows9xWhenSet) {
  DeleteFileA(harness::StandInProvider::InstalledPath().c_str());  // left by a failed run
  fixture::ScratchFolder scratch("password");
  const std::string log = scratch / "calls.txt";
  harness::ScopedValue use_password("Control Panel\\Desktop", "ScreenSaveUsePassword");

  // The first row meets all the conditions; each later one drops a single condition, so a prompt
  // there points to the one that was ignored.
  struct Row {
    const char *version;
    bool password_set, provider_there, asked;
  } rows[] = {
      {"win98", true, true, true},
      {"win98", true, false, false},
      {"win98", false, true, false},
      {"winxp", true, true, false},
      {"win2k", true, true, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.version) + (row.password_set ? ", password set" : "") +
                 (row.provider_there ? ", provider there" : ""));
    SaverCopy saver(harness::SampleContent("Reef"));
    ASSERT_TRUE(saver.ok());
    // Bound to this copy's unique file name and set before the process starts, so it reaches no
    // other program.
    harness::ProgramVersion version(saver.file_name(), row.version);
    use_password.SetNumber(row.password_set ? 1 : 0);
    // Removed so that the notes read below come from this row alone.
    DeleteFileA(log.c_str());
    // Declared before the process, so it is destroyed after it: the provider is not taken away
    // while the saver may still use it, and the next row starts without one.
    std::unique_ptr<harness::StandInProvider> provider;
    if (row.provider_there) {
      provider = std::make_unique<harness::StandInProvider>("accept", log);
      ASSERT_TRUE(provider->ok());
    }

    SaverProcess run(saver.path(), "/s");
    HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
    ASSERT_NE(w, nullptr);
    harness::PressKey('Q');
    EXPECT_TRUE(run.WaitForExit(kEndTimeout));
    std::string calls;
    fixture::ReadFile(log, &calls);
    // The whole text is compared, so a second call would fail the row as well. Reading after the
    // process has ended makes sure that no note is still to come.
    EXPECT_EQ(calls, row.asked ? "verify WindowsScreenSaverClass\n" : "");
  }
}

}  // namespace
