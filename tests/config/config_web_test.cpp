// The web pages of the configuration dialogs, in a test build of the saver
// whose two addresses use a scheme of the tests' own (TEST_SCHEME), so that
// no browser ever starts. The test registers a stand-in handler for the
// scheme, and removes it again to see the failure box. One case, since every
// test process sees the scheme's registration.
#include <gtest/gtest.h>

#include <string>

#include "dialog_driver.h"
#include "resource_ids.h"

namespace {

using driver::HostWindow;
using driver::SaverProcess;
using driver::TestSaver;

constexpr char kConnectFailed[] = "Could not connect to this site.";

std::string TestSaverProgram() { return fixture::ProgramFolder() + "\\config_test_saver.scr"; }

// Registers handler as the program that opens the scheme's addresses.
void RegisterScheme(const std::string &handler) {
  const std::string command = "\"" + handler + "\" \"%1\"";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, TEST_SCHEME "\\shell\\open\\command", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE *)command.c_str(), (DWORD)command.size() + 1);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, TEST_SCHEME, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegSetValueExA(key, "URL Protocol", 0, REG_SZ, (const BYTE *)"", 1);
  RegCloseKey(key);
}

void UnregisterScheme() { fixture::DeleteKeyTree(HKEY_CLASSES_ROOT, TEST_SCHEME); }

struct SchemeRegistration {
  ~SchemeRegistration() { UnregisterScheme(); }
};

// Waits for the "Could not connect" box of address. The shell first shows
// its own error box (the call leaves the shell's UI on), which is closed.
HWND WaitForConnectFailure(SaverProcess &process, const std::string &address) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < driver::kWaitMs) {
    for (HWND window : process.Dialogs()) {
      const std::string title = driver::WindowText(window);
      if (title == address) return window;
      if (title == "Error" && !driver::Owner(window)) driver::Press(window, IDOK);
    }
    driver::PumpFor(50);
  }
  return nullptr;
}

void ExpectConnectFailure(SaverProcess &process, HWND pressed_in, const std::string &address) {
  HWND box = WaitForConnectFailure(process, address);
  ASSERT_NE(box, nullptr) << "no box for " << address;
  EXPECT_EQ(driver::Owner(box), pressed_in);
  EXPECT_TRUE(driver::ShowsText(box, kConnectFailed));
  driver::Press(box, IDOK);
  EXPECT_TRUE(process.WaitUntilClosed(box));
  EXPECT_TRUE(IsWindowVisible(pressed_in)) << "the dialog stays open";
}

TEST(ConfigureDialogWeb, OpensTheProductAndSupportPagesOrSaysItCannot) {
  SchemeRegistration registration;
  fixture::ScratchFolder handler_folder("handler");
  const std::string handler = handler_folder / "url_handler.exe";
  ASSERT_TRUE(CopyFileA((fixture::ProgramFolder() + "\\record_command.exe").c_str(),
                        handler.c_str(), FALSE));
  const std::string opened = handler_folder / "url_handler.txt";
  ASSERT_NO_FATAL_FAILURE(RegisterScheme(handler));
  const std::string product_run = "\"" TEST_PRODUCT_PAGE "\"\r\n";
  const std::string support_run = "\"" TEST_SUPPORT_PAGE "\"\r\n";

  {
    // Without a content file, the product page button still opens the product page it
    // is captioned for, and never hands the shell an empty address.
    TestSaver saver(TestSaverProgram());
    HostWindow host;
    SaverProcess process(saver.program(), host.Argument());
    HWND dialog = process.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    driver::Press(dialog, IDC_PRODUCT_PAGE_BUTTON);
    EXPECT_NE(driver::WaitForFileHolding(opened, product_run).find(product_run), std::string::npos);
    driver::Press(dialog, IDCANCEL);
    EXPECT_EQ(process.WaitForExit(), IDCANCEL);
  }
  DeleteFileA(opened.c_str());

  TestSaver saver(TestSaverProgram());
  saver.WriteContent("Web of " + saver.name(), "");
  HostWindow host;
  SaverProcess process(saver.program(), host.Argument());
  HWND dialog = process.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(driver::WindowText(dialog), "Web of " + saver.name() + " Screen Saver");

  // Button 1021 opens the product page; the dialog stays open.
  driver::Press(dialog, IDC_PRODUCT_PAGE_BUTTON);
  EXPECT_NE(driver::WaitForFileHolding(opened, product_run).find(product_run), std::string::npos);
  EXPECT_TRUE(IsWindowVisible(dialog));

  // "Download Now" in the troubleshooting dialog opens the support page,
  // whose address the dialog shows.
  driver::Press(dialog, IDC_TROUBLESHOOTING_BUTTON);
  HWND troubleshooting = process.WaitForDialog("Troubleshooting");
  ASSERT_NE(troubleshooting, nullptr);
  EXPECT_TRUE(driver::ShowsText(troubleshooting, TEST_SUPPORT_PAGE));
  driver::Press(troubleshooting, IDC_DOWNLOAD_BUTTON);
  EXPECT_NE(driver::WaitForFileHolding(opened, support_run).find(support_run), std::string::npos);
  EXPECT_TRUE(IsWindowVisible(troubleshooting));

  // Without a handler neither page opens: a box owned by the dialog whose
  // button was pressed, titled with the address.
  UnregisterScheme();
  driver::Press(troubleshooting, IDC_DOWNLOAD_BUTTON);
  ExpectConnectFailure(process, troubleshooting, TEST_SUPPORT_PAGE);
  driver::Press(troubleshooting, IDOK);
  ASSERT_TRUE(process.WaitUntilClosed(troubleshooting));
  driver::Press(dialog, IDC_PRODUCT_PAGE_BUTTON);
  ExpectConnectFailure(process, dialog, TEST_PRODUCT_PAGE);
  driver::Press(dialog, IDCANCEL);
  EXPECT_EQ(process.WaitForExit(), IDCANCEL);

  std::string log;
  fixture::ReadFile(opened, &log);
  EXPECT_EQ(log, "\"" + handler + "\" " + product_run + "\"" + handler + "\" " + support_run)
      << "each page opened once, and nothing after the handler went";
}

}  // namespace
