// The real uninstaller run from the drive S:, a real file system of 256 KiB,
// where it writes its self-removal batch: with room the batch removes it;
// on the full drive no part of a batch is left or started, and it stays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "small_drive.h"
#include "uninstall_driver.h"

namespace {

using uninstall::Box;

TEST(UninstallerOnASmallDrive, SelfRemovalOnlyWithTheWholeBatch) {
  const std::string root = fixture::SmallDriveRoot();
  if (root.empty()) GTEST_SKIP() << "no small drive S: (making one needs root)";
  uninstall::UseUnmanagedWindows();
  const std::string batch = root + "DelUS.bat";
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "full drive" : "room for the batch");
    uninstall::Installation installation;
    std::unique_ptr<fixture::DriveFiller> filler;
    if (full) {
      filler = std::make_unique<fixture::DriveFiller>(root);
      ASSERT_TRUE(filler->full());
    }
    uninstall::Outcome run = uninstall::RunUninstaller(installation.program, "/S", IDYES, root);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.boxes, std::vector<Box>{});
    EXPECT_FALSE(installation.HasUninstallKey()) << "the saver itself is removed";
    const bool removed = uninstall::WaitUntil(
        [&] { return !fixture::FileExists(installation.program) && !fixture::FileExists(batch); },
        full ? 3000 : 60000);
    EXPECT_EQ(removed, !full);
    if (full) {
      EXPECT_FALSE(fixture::FileExists(batch)) << "a partial batch is left";
      EXPECT_TRUE(fixture::FileExists(installation.program)) << "the uninstaller stays";
    }
  }
}

}  // namespace
