// The self-removal batch text run by Wine's command interpreter on its own:
// its loop gives up when the uninstaller's file can never be deleted.
#include <gtest/gtest.h>

#include <string>

#include "removal_batch.h"
#include "win_fixture.h"

namespace {

int IsOemLeadByte(unsigned char byte) { return IsDBCSLeadByteEx(GetOEMCP(), byte) ? 1 : 0; }

// Writes the batch for program to batch (both ANSI paths, converted to OEM as
// the uninstaller does) and runs it; returns cmd's exit code, -1 on timeout.
int RunBatch(const std::string &program, const std::string &batch, int tries) {
  char oem_program[MAX_PATH], oem_batch[MAX_PATH];
  CharToOemA(program.c_str(), oem_program);
  CharToOemA(batch.c_str(), oem_batch);
  char text[kBatchBuffer];
  size_t length =
      FormatRemovalBatch(oem_program, IsOemLeadByte, oem_batch, tries, text, sizeof text);
  EXPECT_NE(length, 0u);
  EXPECT_TRUE(fixture::WriteFile(batch, std::string(text, length)));
  return fixture::RunProcess("cmd /c \"" + batch + "\"", 60000, fixture::ProgramFolder());
}

TEST(RemovalBatch, GivesUpOnAFileThatCannotBeDeleted) {
  fixture::ScratchFolder scratch("batch");
  std::string folder = scratch / "Held Folder";
  fixture::MakeFolders(folder);
  std::string program = folder + "\\uninstaller.exe";
  ASSERT_TRUE(fixture::WriteFile(program, "program"));
  std::string batch = scratch / "remove.bat";
  HANDLE hold = CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  DWORD start = GetTickCount();
  EXPECT_NE(RunBatch(program, batch, 3), -1);
  DWORD elapsed = GetTickCount() - start;
  CloseHandle(hold);
  EXPECT_GE(elapsed, 1500u);  // two waits of about a second between the three tries
  EXPECT_LT(elapsed, 30000u);
  EXPECT_TRUE(fixture::FileExists(program));
  EXPECT_TRUE(fixture::FileExists(folder));
  EXPECT_FALSE(fixture::FileExists(batch));  // it still deletes itself
}

TEST(RemovalBatch, FinishesAtOnceWhenTheFileIsAlreadyGone) {
  fixture::ScratchFolder scratch("batch");
  std::string folder = scratch / "Gone Folder";
  fixture::MakeFolders(folder);
  std::string batch = scratch / "remove.bat";
  DWORD start = GetTickCount();
  EXPECT_NE(RunBatch(folder + "\\uninstaller.exe", batch, kRemovalTries), -1);
  EXPECT_LT(GetTickCount() - start, 10000u);
  EXPECT_FALSE(fixture::FileExists(folder));
  EXPECT_FALSE(fixture::FileExists(batch));
}

}  // namespace
