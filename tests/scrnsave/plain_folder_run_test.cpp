// A saver run full screen from a plain folder, as one is tried out before it
// is installed: it finds its content beside itself and leaves the registry's
// uninstall entries as they were.
#include <gtest/gtest.h>

#include <string>

#include "saver_harness.h"

namespace {

constexpr char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool KeyExists(const std::string &path) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

TEST(PlainFolderRun, LeavesNoUninstallKey) {
  harness::SaverCopy saver(harness::SampleContent("From a plain folder"));
  ASSERT_TRUE(saver.ok());
  const std::string name = saver.file_name().substr(0, saver.file_name().rfind('.'));
  const std::string key = kUninstall + name;
  ASSERT_FALSE(KeyExists(key));
  {
    harness::SaverProcess run(saver.path(), "/s");
    ASSERT_TRUE(run.started());
    ASSERT_NE(harness::WaitForFullScreenSaver(run.pid(), 15000), nullptr)
        << "the saver runs on the content beside it";
    harness::PressKey('Q');
    ASSERT_TRUE(run.WaitForExit(5000));
    EXPECT_EQ(run.ExitCode(), 0u);
  }
  EXPECT_FALSE(KeyExists(key)) << "the run left an uninstall key behind";
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, key);
}

}  // namespace
