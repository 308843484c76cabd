// The saver window as real saver processes show it: the scene window and
// the banner band full screen, the banner's scrolling, the preview, the
// scene leaving with the focus and coming back, and the exit web address.
#include <gtest/gtest.h>

#include <algorithm>

#include "saver_harness.h"

namespace {

using harness::SaverCopy;
using harness::SaverProcess;

using harness::kSaverClass;
using harness::kSceneClass;
using harness::kStartTimeout;
using harness::kEndTimeout;
constexpr char kBanner[] = "WWWW Reef & coral";

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND CreatePlainWindow(const char *cls, HBRUSH brush, DWORD ex_style, DWORD style, RECT r) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PlainProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = brush;
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(ex_style, cls, "", style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
}

// A white window over the saver that does not take the activation (which
// would end the saver), so that drawing over it shows.
HWND ShowWhitePatch(RECT r) {
  HWND w = CreatePlainWindow("SaverTestPatch", (HBRUSH)GetStockObject(WHITE_BRUSH),
                             WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, WS_POPUP, r);
  ShowWindow(w, SW_SHOWNOACTIVATE);
  UpdateWindow(w);
  harness::Pump(300);
  return w;
}

bool AllWhite(const harness::Capture &c) {
  return !c.pixels.empty() &&
         std::all_of(c.pixels.begin(), c.pixels.end(), [](uint32_t p) { return p == 0xFFFFFF; });
}

// Leftmost column of the band that holds a light pixel, or -1.
int LeftmostLight(const harness::Capture &c) {
  for (int x = 0; x < c.width; x++)
    for (int y = 0; y < c.height; y++)
      if ((c.at(x, y) & 0xFF) > 0x80) return x;
  return -1;
}

TEST(SaverWindow, SceneFillsTheScreenLessTheBannerBand) {
  struct Row {
    const char *banner;
    int band;  // height of the band the scene leaves free
  } rows[] = {
      {kBanner, harness::BannerLineHeight(kBanner)},
      {"Two\r\nlines stay one", harness::BannerLineHeight("Two\r\nlines stay one")},
      {"", 0},
  };
  ASSERT_GT(rows[0].band, 0);
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string("banner \"") + row.banner + "\"");
    SaverCopy saver(harness::SampleContent(row.banner));
    ASSERT_TRUE(saver.ok());
    SaverProcess run(saver.path(), "/s");
    HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
    ASSERT_NE(w, nullptr);
    HWND scene = harness::FindChild(w, kSceneClass);
    ASSERT_NE(scene, nullptr);
    RECT r = harness::RectInParent(scene);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, ScreenWidth());
    EXPECT_EQ(r.bottom, ScreenHeight() - row.band);
    const LONG style = GetWindowLongA(scene, GWL_STYLE);
    const LONG wanted = WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_EQ(harness::WindowText(scene), "");
    harness::PressKey('Q');
    EXPECT_TRUE(run.WaitForExit(kEndTimeout));
  }
}

// The band captured from the screen while the saver starts: the text
// enters at the right edge and moves by whole steps of 4 pixels, about one
// step each 200 ms.
TEST(SaverWindow, BannerEntersFromTheRightFourPixelsATick) {
  SaverCopy saver(harness::SampleContent(kBanner));
  ASSERT_TRUE(saver.ok());
  const int band = harness::BannerLineHeight(kBanner);
  const int width = ScreenWidth(), top = ScreenHeight() - band;
  SaverProcess run(saver.path(), "/s");
  // The band shows the saver's own pixels once its window lies on the
  // screen at both of the band's ends; before, it shows whatever was there.
  const POINT ends[] = {{0, ScreenHeight() - 1}, {width - 1, ScreenHeight() - 1}};
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        HWND w = harness::FindTopWindow(run.pid(), kSaverClass);
        return w && IsWindowVisible(w) && WindowFromPoint(ends[0]) == w &&
               WindowFromPoint(ends[1]) == w;
      },
      kStartTimeout))
      << "the saver's window never covered the band; its trace:\n"
      << harness::SaverTrace(run.pid());

  struct Sample {
    DWORD at;
    int left;
  };
  std::vector<Sample> samples;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 4000) {
    int left = LeftmostLight(harness::CaptureScreen(0, top, width, band));
    if (left >= 0 && (samples.empty() || samples.back().left != left))
      samples.push_back({GetTickCount(), left});
    harness::Pump(20);
  }
  ASSERT_GE(samples.size(), 5u) << "the saver's trace:\n" << harness::SaverTrace(run.pid());
  // Within the first steps of the right edge when first seen: the first
  // tick wrapped and placed the text just beyond the edge.
  EXPECT_GE(samples.front().left, width - 4 * 4);
  for (size_t i = 1; i < samples.size(); i++) {
    int moved = samples[i - 1].left - samples[i].left;
    EXPECT_GT(moved, 0) << "sample " << i;
    EXPECT_EQ(moved % 4, 0) << "sample " << i;
  }
  const double ticks = (samples.front().left - samples.back().left) / 4.0;
  const double expected = (samples.back().at - samples.front().at) / 200.0;
  EXPECT_NEAR(ticks, expected, expected * 0.35 + 2);

  harness::PressKey('Q');
  EXPECT_TRUE(run.WaitForExit(kEndTimeout));
}

// The banner is drawn through the saver window, so a window on top of its
// band stays as it is, banner or not, while the band beside it shows the
// text entering from the right. The white patch lies at the band's left
// and reaches above the band, where nothing draws over it, to show that it
// is on top.
TEST(SaverWindow, BannerNeverDrawsOverAWindowOnTop) {
  const int band = harness::BannerLineHeight(kBanner);
  const int width = 200, above = 10, top = ScreenHeight() - band;
  const RECT patch = {0, top - above, width, ScreenHeight()};
  for (const char *banner : {kBanner, ""}) {
    SCOPED_TRACE(std::string("banner \"") + banner + "\"");
    SaverCopy saver(harness::SampleContent(banner));
    ASSERT_TRUE(saver.ok());
    SaverProcess run(saver.path(), "/s");
    HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
    ASSERT_NE(w, nullptr);
    HWND white = ShowWhitePatch(patch);
    auto patch_white = [&] {
      return AllWhite(harness::CaptureScreen(0, top - above, width, above + band));
    };
    EXPECT_TRUE(harness::WaitUntil(patch_white, kStartTimeout)) << "the patch shows on top";
    const int right = ScreenWidth() - width;
    auto text_at_right = [&] {
      return LeftmostLight(harness::CaptureScreen(right, top, width, band)) >= 0;
    };
    // Some seven ticks of the banner, were there one, drawn with the patch
    // on top.
    harness::Pump(1500);
    if (banner[0]) {
      EXPECT_TRUE(harness::WaitUntil(text_at_right, kStartTimeout))
          << "the text enters at the band's right end";
    } else {
      EXPECT_FALSE(text_at_right()) << "no text without a banner";
    }
    EXPECT_TRUE(patch_white()) << "the band's drawing stays under the patch";
    EXPECT_TRUE(run.Running()) << "the patch did not take the activation; the saver's trace:\n"
                               << harness::SaverTrace(run.pid());
    DestroyWindow(white);
    harness::PressKey('Q');
    EXPECT_TRUE(run.WaitForExit(kEndTimeout));
  }
}

// A host window of this process, 240 x 180, never activated: with no
// window manager on the test display, Wine waits two seconds for one
// whenever a window that has been active goes.
HWND CreateHost() {
  HWND host = CreatePlainWindow("SaverTestHost", (HBRUSH)GetStockObject(GRAY_BRUSH),
                                WS_EX_NOACTIVATE, WS_POPUP, {60, 60, 300, 240});
  ShowWindow(host, SW_SHOWNOACTIVATE);
  harness::Pump(100);
  return host;
}

TEST(SaverPreview, SceneFillsThePreviewWithoutBannerWhileActivationIsOff) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
  ASSERT_EQ(harness::ScreenSaverActiveSeenByNewProcess(), 1);
  SaverCopy saver(harness::SampleContent(kBanner));
  ASSERT_TRUE(saver.ok());
  HWND host = CreateHost();
  const int band = harness::BannerLineHeight(kBanner);
  const RECT patch = {0, ScreenHeight() - band, ScreenWidth(), ScreenHeight()};
  HWND white = ShowWhitePatch(patch);

  SaverProcess run(saver.path(), "/p " + std::to_string((UINT_PTR)host));
  HWND preview = nullptr, scene = nullptr;
  ASSERT_TRUE(harness::WaitUntil(
      [&] {
        preview = harness::FindChild(host, kSaverClass);
        return preview && (scene = harness::FindChild(preview, kSceneClass)) != nullptr;
      },
      kStartTimeout));
  RECT r = harness::RectInParent(scene);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 240);
  EXPECT_EQ(r.bottom, 180) << "no banner band in the preview";
  EXPECT_EQ(harness::ScreenSaverActiveSeenByNewProcess(), 0);
  harness::Pump(1200);
  EXPECT_TRUE(AllWhite(harness::CaptureScreen(patch.left, patch.top, ScreenWidth(), band)))
      << "no banner drawn for a preview";

  DestroyWindow(host);
  EXPECT_TRUE(run.WaitForExit(kEndTimeout));
  EXPECT_EQ(harness::ScreenSaverActiveSeenByNewProcess(), 1);
  DestroyWindow(white);
}

// A preview whose content file is missing shows nothing and leaves the
// activation on.
TEST(SaverPreview, MissingContentLeavesActivationOn) {
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
  SaverCopy saver(harness::SampleContent(kBanner));
  ASSERT_TRUE(saver.ok());
  ASSERT_TRUE(DeleteFileA(saver.data_path().c_str()));
  HWND host = CreateHost();
  SaverProcess run(saver.path(), "/p " + std::to_string((UINT_PTR)host));
  EXPECT_TRUE(run.WaitForExit(kEndTimeout));
  EXPECT_EQ(harness::FindChild(host, kSaverClass), nullptr);
  EXPECT_EQ(harness::ScreenSaverActiveSeenByNewProcess(), 1);
  DestroyWindow(host);
}

// A preview outlives no host, whoever ends it: a host process ended from
// outside (as the task manager ends it) and one that ends by itself without
// closing its preview (as a crash ends it) take the preview's process with
// them within a second, and the activation comes back on. While the host
// lives, the preview runs on.
TEST(SaverPreview, EndsWithinASecondOfItsHostsProcess) {
  const struct {
    const char *name;
    const char *host_arguments;
    bool ended_from_outside;
  } cases[] = {
      {"ended from outside", "preview-host", true},
      {"ends by itself", "preview-host 2000", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_SENDWININICHANGE);
    SaverCopy saver(harness::SampleContent(kBanner));
    ASSERT_TRUE(saver.ok());
    SaverProcess host(harness::TestHelper("saver_probe.exe"), c.host_arguments);
    HWND host_window = nullptr;
    ASSERT_TRUE(harness::WaitUntil(
        [&] { return (host_window = harness::FindTopWindow(host.pid(), "PreviewTestHost")); },
        kStartTimeout));
    SaverProcess run(saver.path(), "/p " + std::to_string((UINT_PTR)host_window));
    ASSERT_TRUE(harness::WaitUntil(
        [&] {
          HWND preview = harness::FindChild(host_window, kSaverClass);
          return preview && harness::FindChild(preview, kSceneClass) != nullptr;
        },
        kStartTimeout));
    EXPECT_EQ(harness::ScreenSaverActiveSeenByNewProcess(), 0);
    harness::Pump(1200);
    ASSERT_TRUE(run.Running()) << "the preview runs while its host lives";

    if (c.ended_from_outside) host.End();
    ASSERT_TRUE(host.WaitForExit(kEndTimeout));
    const DWORD host_gone = GetTickCount();
    EXPECT_TRUE(run.WaitForExit(kEndTimeout)) << "the preview outlives its host";
    const DWORD took = GetTickCount() - host_gone;
    RecordProperty(c.ended_from_outside ? "ended_ms" : "crashed_ms", (int)took);
    EXPECT_LT(took, 1500u) << "the preview ended " << took << " ms after its host";
    EXPECT_EQ(harness::ScreenSaverActiveSeenByNewProcess(), 1);
  }
}

// Windows 98's password prompt takes the focus from the saver window: the
// scene window goes at once and comes back a second after the focus
// returns, loading its content anew.
TEST(SaverFocus, SceneLeavesWithTheFocusAndReturnsASecondLater) {
  harness::StandInProvider provider("prompt 2");
  ASSERT_TRUE(provider.ok());
  harness::ScopedValue use_password("Control Panel\\Desktop", "ScreenSaveUsePassword");
  use_password.SetNumber(1);
  SaverCopy saver(harness::SampleContent(kBanner));
  ASSERT_TRUE(saver.ok());
  harness::ProgramVersion version(saver.file_name(), "win98");

  SaverProcess run(saver.path(), "/s");
  HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
  ASSERT_NE(w, nullptr);
  HWND first_scene = harness::FindChild(w, kSceneClass);

  auto prompt = [&] { return harness::FindTopWindow(run.pid(), "PasswordPromptStandIn"); };
  auto scene = [&] { return harness::FindChild(w, kSceneClass); };

  // The first prompt: a wrong password, the scene back a second later.
  harness::PressKey('Q');
  ASSERT_TRUE(harness::WaitUntil([&] { return prompt() != nullptr; }, kEndTimeout));
  EXPECT_TRUE(harness::WaitUntil([&] { return scene() == nullptr; }, 300));
  harness::Pump(1500);
  EXPECT_EQ(scene(), nullptr) << "no scene while the focus is away";
  PostMessageA(prompt(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(harness::WaitUntil([&] { return prompt() == nullptr; }, kEndTimeout));
  const DWORD returned = GetTickCount();
  ASSERT_TRUE(harness::WaitUntil([&] { return scene() != nullptr; }, 3000));
  const DWORD delay = GetTickCount() - returned;
  EXPECT_GE(delay, 800u);
  EXPECT_LE(delay, 2000u);
  EXPECT_NE(scene(), first_scene) << "a new scene window";
  EXPECT_TRUE(run.Running()) << "a wrong password keeps the saver running; its trace:\n"
                             << harness::SaverTrace(run.pid());

  // The second prompt: the content cannot be opened when the focus
  // returns, so the new scene window refuses its creation.
  harness::Pump(500);
  harness::PressKey('Q');
  ASSERT_TRUE(harness::WaitUntil([&] { return prompt() != nullptr; }, kEndTimeout));
  EXPECT_TRUE(harness::WaitUntil([&] { return scene() == nullptr; }, 300));
  HANDLE locked = CreateFileA(saver.data_path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  PostMessageA(prompt(), WM_CLOSE, 0, 0);
  harness::Pump(2500);
  EXPECT_EQ(scene(), nullptr) << "each new scene window reads the content again";
  CloseHandle(locked);
  EXPECT_TRUE(run.Running());

  // The third time the password is right.
  harness::PressKey('Q');
  EXPECT_TRUE(run.WaitForExit(kEndTimeout));
}

bool SetClassText(const std::string &key_path, const char *name, const std::string &text) {
  HKEY key;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key_path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)text.c_str(), (DWORD)text.size() + 1);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// The exit web address of a saver built with one opens when the saver
// loses the focus, as the Windows version and the screen-saver security
// allow. The address's scheme is handled by a stand-in that notes it.
TEST(ExitWebAddress, OpensOnlyWhereVersionAndSecurityAllow) {
  fixture::ScratchFolder scratch("exitweb");
  const std::string marks = scratch / "opened.txt";
  // Registered in the classes root, as Wine reads no per-user classes.
  const std::string scheme_key = "orvellprobe";
  fixture::DeleteKeyTree(HKEY_CLASSES_ROOT, scheme_key);
  const std::string handler =
      "\"" + harness::TestHelper("saver_probe.exe") + "\" mark \"" + marks + "\" \"%1\"";
  ASSERT_TRUE(SetClassText(scheme_key, "", "URL:orvellprobe"));
  ASSERT_TRUE(SetClassText(scheme_key, "URL Protocol", ""));
  ASSERT_TRUE(SetClassText(scheme_key + "\\shell\\open\\command", "", handler));

  harness::ScopedValue policy("Software\\Policies\\Microsoft\\Windows\\Control Panel\\Desktop",
                              "ScreenSaverIsSecure");
  harness::ScopedValue desktop("Control Panel\\Desktop", "ScreenSaverIsSecure");
  struct Row {
    const char *version;
    DWORD policy;  // kNoPolicy: no policy value
    const char *desktop;
    bool opens;
  };
  constexpr DWORD kNoPolicy = 0xFFFFFFFF;
  const Row rows[] = {
      {"win98", 1, "1", true},  // no security check on Windows 98
      {"nt40", kNoPolicy, "0", false},
      {"win2k", kNoPolicy, "0", false},
      {"winxp", kNoPolicy, "0", true},
      {"winxp", kNoPolicy, "1", false},
      {"winxp", 0, "1", true},  // the policy decides
      {"winxp", 1, "0", false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.version) + ", desktop \"" + row.desktop + "\", policy " +
                 (row.policy == kNoPolicy ? "none" : std::to_string(row.policy)));
    if (row.policy == kNoPolicy)
      policy.Delete();
    else
      policy.SetNumber(row.policy);
    desktop.SetText(row.desktop);
    SaverCopy saver(harness::SampleContent(""), harness::TestHelper("ORVELL-exit-web.scr"));
    ASSERT_TRUE(saver.ok());
    harness::ProgramVersion version(saver.file_name(), row.version);
    DeleteFileA(marks.c_str());

    SaverProcess run(saver.path(), "/s");
    HWND w = harness::WaitForFullScreenSaver(run.pid(), kStartTimeout);
    ASSERT_NE(w, nullptr);
    harness::PressKey('Q');
    EXPECT_TRUE(run.WaitForExit(kEndTimeout));
    std::string opened;
    harness::WaitUntil([&] { return fixture::ReadFile(marks, &opened) && !opened.empty(); },
                       row.opens ? 5000 : 1500);
    EXPECT_EQ(opened, row.opens ? "orvellprobe:exit-page\n" : "");
  }
  fixture::DeleteKeyTree(HKEY_CLASSES_ROOT, scheme_key);
}

}  // namespace
