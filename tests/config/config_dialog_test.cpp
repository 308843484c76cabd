// The configuration dialog of the real saver program, started as a process
// with no arguments or owned by a window of the test (/c:<hwnd>), read and
// pressed from outside, with the registry and a stand-in control panel
// looked at afterwards.
#include <gtest/gtest.h>

#include <string>

#include "dialog_driver.h"
#include "resource_ids.h"
#include "saver_data.h"
#include "site_settings.h"

namespace {

using driver::HostWindow;
using driver::SaverProcess;
using driver::TestSaver;

constexpr char kDescription[] = "Coral, fish and the warm seas,\r\nturning on a cube.";
constexpr char kControlPanelCommand[] = "control.exe desk.cpl,@0,1";

// The dialog of a saver started with no arguments or owned by a host window.
enum class Start { NoArguments, OwnedByHost };

struct RunningDialog {
  RunningDialog(const TestSaver &saver, Start start)
      : process(saver.program(), start == Start::OwnedByHost ? host.Argument() : "") {
    dialog = process.WaitForDialog();
  }
  HostWindow host;
  SaverProcess process;
  HWND dialog = nullptr;
};

TEST(ConfigureDialog, ShowsTheSaverFromItsContentFile) {
  struct Case {
    const char *what;
    Start start;
    bool song;
  } cases[] = {
      {"no arguments, with a song", Start::NoArguments, true},
      {"owned by a window, without songs", Start::OwnedByHost, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TestSaver saver;
    // A title other than the file's name: the dialog shows the title.
    const std::string title = "Reef of " + saver.name();
    saver.WriteContent(title, kDescription);
    if (k.song) saver.AddSong();
    RunningDialog run(saver, k.start);
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_EQ(driver::WindowText(run.dialog), title + " Screen Saver");
    EXPECT_EQ(driver::ItemText(run.dialog, IDC_SAVER_TITLE), title);
    EXPECT_EQ(driver::ItemText(run.dialog, IDC_DESCRIPTION), kDescription);
    EXPECT_EQ(driver::IsShown(run.dialog, IDC_ENABLE_SOUND), k.song);
    EXPECT_EQ(driver::ItemText(run.dialog, IDC_PRODUCT_PAGE_BUTTON), MakerSiteName);
    EXPECT_EQ(driver::Owner(run.dialog), k.start == Start::OwnedByHost ? run.host.handle() : nullptr);
    driver::Press(run.dialog, IDCANCEL);
    EXPECT_EQ(run.process.WaitForExit(), IDCANCEL);
  }
}

// What OK and Cancel store, with the box as it opened or changed. The key is
// named by the SaverTitle, never by the file's name.
TEST(ConfigureDialog, StoresTheSoundSettingOnOkOnly) {
  constexpr DWORD kNoValue = 0xFFFFFFFF;
  struct Case {
    const char *what;
    DWORD stored;  // kNoValue: no settings key
    bool song;
    bool opens_checked;
    int change;  // -1 none, else the state the test gives the box
    int button;
    DWORD after;  // kNoValue: still no key
  } cases[] = {
      {"no key: checked, OK creates it with 1", kNoValue, true, true, -1, IDOK, 1},
      {"0: unchecked, OK writes 0 again", 0, true, false, -1, IDOK, 0},
      {"1: checked, OK keeps 1", 1, true, true, -1, IDOK, 1},
      {"any other value counts as on", 5, true, true, -1, IDOK, 1},
      {"0 turned on", 0, true, false, BST_CHECKED, IDOK, 1},
      {"1 turned off", 1, true, true, BST_UNCHECKED, IDOK, 0},
      {"hidden box keeps a stored 0", 0, false, false, -1, IDOK, 0},
      {"hidden box, no key: OK writes 1", kNoValue, false, true, -1, IDOK, 1},
      {"Cancel writes nothing", 0, true, false, BST_CHECKED, IDCANCEL, 0},
      {"Cancel creates no key", kNoValue, true, true, BST_UNCHECKED, IDCANCEL, kNoValue},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TestSaver saver;
    const std::string title = "Sound of " + saver.name();
    saver.WriteContent(title, "");
    if (k.song) saver.AddSong();
    if (k.stored != kNoValue) driver::WriteSound(title, k.stored);
    {
      // Owned, so that OK starts no control panel.
      RunningDialog run(saver, Start::OwnedByHost);
      ASSERT_NE(run.dialog, nullptr);
      EXPECT_EQ(driver::IsChecked(run.dialog, IDC_ENABLE_SOUND), k.opens_checked);
      if (k.change >= 0)
        SendMessageA(GetDlgItem(run.dialog, IDC_ENABLE_SOUND), BM_SETCHECK, k.change, 0);
      driver::Press(run.dialog, k.button);
      EXPECT_EQ(run.process.WaitForExit(), k.button);
    }
    DWORD value = kNoValue;
    EXPECT_EQ(driver::ReadSound(title, &value), k.after != kNoValue);
    EXPECT_EQ(value, k.after);
    if (k.after == kNoValue) {
      EXPECT_FALSE(driver::KeyExists(HKEY_CURRENT_USER, driver::SettingsKey(title)));
    }
    EXPECT_FALSE(driver::KeyExists(HKEY_CURRENT_USER, driver::SettingsKey(saver.name())));
  }
}

TEST(ConfigureDialog, OkWithoutOwnerOpensTheControlPanelAfterClosing) {
  struct Case {
    const char *what;
    Start start;
    int button;
    bool runs;
  } cases[] = {
      {"OK without an owner", Start::NoArguments, IDOK, true},
      {"Cancel without an owner", Start::NoArguments, IDCANCEL, false},
      {"OK with an owner", Start::OwnedByHost, IDOK, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    TestSaver saver;
    saver.WriteContent("Panel of " + saver.name(), "");
    RunningDialog run(saver, k.start);
    ASSERT_NE(run.dialog, nullptr);
    driver::Press(run.dialog, k.button);
    EXPECT_EQ(run.process.WaitForExit(), k.button);
    if (k.runs) {
      driver::WaitForFileHolding(saver.file("control.txt"), "\r\n");
      EXPECT_EQ(saver.ControlPanelRuns(), std::vector<std::string>{kControlPanelCommand});
    } else {
      driver::PumpFor(500);  // time for a stray start to show
      EXPECT_TRUE(saver.ControlPanelRuns().empty());
    }
  }
}

TEST(ConfigureDialog, InformationDialogsOpenFromTheirButtonsAndClose) {
  TestSaver saver;
  saver.WriteContent("Info of " + saver.name(), "");
  RunningDialog run(saver, Start::OwnedByHost);
  ASSERT_NE(run.dialog, nullptr);

  std::string warranty;
  {
    HMODULE module = LoadLibraryExA(saver.program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_WARRANTY_TEXT), "TEXT");
    ASSERT_NE(found, nullptr);
    warranty.assign((const char *)LockResource(LoadResource(module, found)),
                    SizeofResource(module, found));
    FreeLibrary(module);
  }
  struct Case {
    int button;
    const char *caption;
    int item;          // a control whose text the test knows, 0 for none
    std::string text;  // its text
  } cases[] = {
      {IDC_HOW_TO_BUTTON, "Lumivale Ordering Info", IDC_MAKER_SITE, MakerSiteName},
      {IDC_WARRANTY_BUTTON, "Warranty", IDC_WARRANTY_TEXT, warranty},
      {IDC_TROUBLESHOOTING_BUTTON, "Troubleshooting", 0, SupportPageAddress},
  };
  POINT origin = {0, 0};
  ClientToScreen(run.dialog, &origin);
  for (const Case &k : cases) {
    SCOPED_TRACE(k.caption);
    for (int round = 0; round < 2; round++) {  // any number of times
      driver::Press(run.dialog, k.button);
      HWND info = run.process.WaitForDialog(k.caption);
      ASSERT_NE(info, nullptr);
      EXPECT_EQ(driver::Owner(info), run.dialog);
      // At the template's 0, 0: its client area where the owner's begins,
      // not centred.
      POINT info_origin = {0, 0};
      ClientToScreen(info, &info_origin);
      EXPECT_EQ(info_origin.x, origin.x);
      EXPECT_EQ(info_origin.y, origin.y);
      if (k.item) {
        EXPECT_EQ(driver::ItemText(info, k.item), k.text);
      } else {
        EXPECT_TRUE(driver::ShowsText(info, k.text));
      }
      driver::Press(info, round == 0 ? IDOK : IDCANCEL);
      EXPECT_TRUE(run.process.WaitUntilClosed(info));
    }
  }
  EXPECT_TRUE(IsWindowVisible(run.dialog));
  driver::Press(run.dialog, IDCANCEL);
  EXPECT_EQ(run.process.WaitForExit(), IDCANCEL);
}

TEST(ConfigureDialog, EmptyTitleLeavesOnlyTheCaptionsSuffix) {
  TestSaver saver;
  saver.WriteContent("", "A saver without a name.");
  RunningDialog run(saver, Start::NoArguments);
  ASSERT_NE(run.dialog, nullptr);
  EXPECT_EQ(driver::WindowText(run.dialog), " Screen Saver");
  EXPECT_EQ(driver::ItemText(run.dialog, IDC_SAVER_TITLE), "");
  EXPECT_EQ(driver::ItemText(run.dialog, IDC_DESCRIPTION), "A saver without a name.");
  driver::Press(run.dialog, IDOK);
  EXPECT_EQ(run.process.WaitForExit(), IDOK);
  // No settings key without a name: nothing under the bare prefix.
  DWORD value;
  EXPECT_FALSE(driver::ReadSound("", &value));
}

TEST(ConfigureDialog, MissingContentFileShowsTheTemplateWithoutAMessage) {
  TestSaver saver;  // no content file
  RunningDialog run(saver, Start::NoArguments);
  ASSERT_NE(run.dialog, nullptr);
  EXPECT_EQ(driver::WindowText(run.dialog), "NAME Screen Saver");
  EXPECT_EQ(driver::ItemText(run.dialog, IDC_SAVER_TITLE), "NAME");
  EXPECT_EQ(driver::ItemText(run.dialog, IDC_DESCRIPTION), "");
  EXPECT_TRUE(driver::IsShown(run.dialog, IDC_ENABLE_SOUND));
  EXPECT_FALSE(driver::IsChecked(run.dialog, IDC_ENABLE_SOUND));
  EXPECT_EQ(driver::ItemText(run.dialog, IDC_PRODUCT_PAGE_BUTTON), MakerSiteName);
  driver::PumpFor(500);
  EXPECT_EQ(run.process.Dialogs(), std::vector<HWND>{run.dialog}) << "no message box";
  driver::Press(run.dialog, IDOK);
  EXPECT_EQ(run.process.WaitForExit(), IDOK);
  DWORD value;
  EXPECT_FALSE(driver::ReadSound("", &value)) << "OK wrote under the bare prefix";
  driver::WaitForFileHolding(saver.file("control.txt"), "\r\n");
  EXPECT_EQ(saver.ControlPanelRuns(), std::vector<std::string>{kControlPanelCommand});
}

}  // namespace
