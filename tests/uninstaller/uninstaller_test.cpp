// The real uninstaller.exe under Wine, driven like a person would drive it:
// real files, the real registry, real message boxes and Wine's own command
// interpreter running the self-removal batch. Every case writes or checks
// "C:\DelUS.bat", so CTest runs these cases one at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uninstall_driver.h"

namespace {

using uninstall::Box;
using uninstall::ConfirmBox;
using uninstall::Installation;
using uninstall::kBatchFile;
using uninstall::LeftoverBox;
using uninstall::NotRemovedBox;
using uninstall::RemovedBox;
using uninstall::Outcome;
using uninstall::RunUninstaller;
using uninstall::SelfRemoved;

bool Exists(const std::string &path) { return fixture::FileExists(path); }

class Uninstaller : public testing::Test {
 protected:
  static void SetUpTestSuite() { uninstall::UseUnmanagedWindows(); }

  // A batch of an earlier, interrupted run may still be at work.
  void SetUp() override {
    uninstall::WaitUntil([] { return !Exists(kBatchFile); }, 60000);
    DeleteFileA(kBatchFile);
  }

  // The run changed nothing and scheduled nothing.
  static void ExpectUntouched(const Installation &installation) {
    EXPECT_TRUE(installation.Intact());
    EXPECT_FALSE(Exists(kBatchFile));
  }

  // Every file the log lists, the log and both keys are gone.
  static void ExpectRemoved(const Installation &installation) {
    for (const std::string &file : installation.files) EXPECT_FALSE(Exists(file)) << file;
    EXPECT_FALSE(Exists(installation.log));
    EXPECT_FALSE(installation.HasUninstallKey());
    EXPECT_FALSE(installation.HasSettingsKey());
  }
};

TEST_F(Uninstaller, YesRemovesTheSaverThenItselfAndItsFolder) {
  Installation installation;
  Outcome run = RunUninstaller(installation.program, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver), RemovedBox()}));
  ExpectRemoved(installation);
  EXPECT_TRUE(SelfRemoved(installation));
  EXPECT_TRUE(Exists(installation.scratch()));  // only its own folder goes
}

TEST_F(Uninstaller, NoChangesNothing) {
  Installation installation;
  Outcome run = RunUninstaller(installation.program, "", IDNO);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver)}));
  ExpectUntouched(installation);
}

TEST_F(Uninstaller, SilentModeAsksNothingAndReportsNothing) {
  for (const char *arguments : {"/S", "-s", "/silent"}) {
    SCOPED_TRACE(arguments);
    Installation installation;
    Outcome run = RunUninstaller(installation.program, arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.boxes, std::vector<Box>{});
    ExpectRemoved(installation);
    EXPECT_TRUE(SelfRemoved(installation));
  }
  // Only the first switch counts: here a "/" not followed by S.
  Installation installation;
  Outcome run = RunUninstaller(installation.program, "/x -s");
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver), RemovedBox()}));
  EXPECT_TRUE(SelfRemoved(installation));
}

TEST_F(Uninstaller, ProgramNotRemovedWhenTheLogNamesNoSaver) {
  struct Case {
    const char *what;
    bool has_log;
    std::string first_entry;  // followed by the installed files
  } cases[] = {
      {"no log", false, ""},
      {"empty log", true, ""},
      {"line breaks only", true, "\r\n\r\n\n\r\n"},
      {"first entry without a '.'", true, "C:\\Savers\\Beach\r\n"},
      {"cut at its '.', no backslash", true, "Beach.scr\r\n"},
      {"nothing between backslash and '.'", true, "C:\\Savers\\.scr\r\n"},
  };
  for (const Case &c : cases) {
    for (const char *arguments : {"", "/S"}) {
      SCOPED_TRACE(std::string(c.what) + " " + arguments);
      Installation installation;
      // Behind a first entry, the installed files; a log of separators only
      // holds no entry at all.
      std::string log = c.first_entry;
      if (log.find_first_not_of("\r\n") != std::string::npos)
        for (const std::string &file : installation.files) log += file + "\r\n";
      installation.WriteLog(log);
      if (!c.has_log) DeleteFileA(installation.log.c_str());
      Outcome run = RunUninstaller(installation.program, arguments);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_EQ(run.boxes, std::vector<Box>{NotRemovedBox()});
      EXPECT_FALSE(Exists(kBatchFile));
      EXPECT_TRUE(Exists(installation.program));
      EXPECT_TRUE(installation.HasUninstallKey());
      EXPECT_TRUE(installation.HasSettingsKey());
      for (const std::string &file : installation.files) EXPECT_TRUE(Exists(file)) << file;
    }
  }
}

TEST_F(Uninstaller, ReportsWhatIsLeftInItsFolder) {
  struct Case {
    const char *what;
    const char *leftover;  // nullptr: nothing but the uninstaller is left
    bool is_folder;
    DWORD attributes;
    bool listed;  // the log names it too
  } cases[] = {
      {"only the uninstaller", nullptr, false, 0, false},
      {"one more file", "notes.txt", false, 0, false},
      {"a hidden file", "desktop.ini", false, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
      {"a file named with a leading dot", ".keep", false, 0, false},
      {"a subfolder", "Extras", true, 0, false},
      {"a hidden subfolder", "Cache", true, FILE_ATTRIBUTE_HIDDEN, false},
      {"a folder the log names", "Pictures", true, 0, true},
  };
  for (const Case &c : cases) {
    for (const char *arguments : {"", "/S"}) {
      SCOPED_TRACE(std::string(c.what) + " " + arguments);
      Installation installation;
      std::string leftover = c.leftover ? installation.folder + "\\" + c.leftover : "";
      if (c.leftover) {
        if (c.is_folder) {
          CreateDirectoryA(leftover.c_str(), nullptr);
        } else {
          fixture::WriteFile(leftover, "added later");
        }
        if (c.attributes) SetFileAttributesA(leftover.c_str(), c.attributes);
      }
      if (c.listed) {
        std::string log;
        for (const std::string &file : installation.files) log += file + "\r\n";
        installation.WriteLog(log + leftover + "\r\n");
      }
      Outcome run = RunUninstaller(installation.program, arguments);
      EXPECT_EQ(run.exit_code, 0);
      std::vector<Box> boxes;
      if (*arguments == '\0') boxes.push_back(ConfirmBox(installation.saver));
      if (c.leftover) boxes.push_back(LeftoverBox(installation.folder));
      if (*arguments == '\0') boxes.push_back(RemovedBox());
      EXPECT_EQ(run.boxes, boxes);
      ExpectRemoved(installation);
      EXPECT_TRUE(SelfRemoved(installation, c.leftover != nullptr));
      if (c.leftover) {
        EXPECT_TRUE(Exists(leftover));  // the folder stays with what is in it
        SetFileAttributesA(leftover.c_str(), FILE_ATTRIBUTE_NORMAL);
      }
    }
  }
}

TEST_F(Uninstaller, ReadsEntriesAcrossBlankLinesTabsAndLongLines) {
  Installation installation;
  // A 300-character entry stands for its first 259 characters; the file one
  // character shorter is another file and stays.
  std::string long_folder = installation.scratch() + "\\Long Names";
  fixture::MakeFolders(long_folder);
  std::string name_259 = long_folder + "\\" + std::string(259 - long_folder.size() - 1, 'n');
  ASSERT_EQ(name_259.size(), 259u);
  std::string name_258 = name_259.substr(0, 258);
  ASSERT_TRUE(fixture::WriteFile(name_259, "installed"));
  ASSERT_TRUE(fixture::WriteFile(name_258, "not installed"));
  std::string entry_300 = name_259 + std::string(41, 'z');
  const std::vector<std::string> &f = installation.files;
  installation.WriteLog(f[0] + "\r\n\r\n\t" + f[1] + "\t\t\r\n\n\n" + entry_300 + "\r\n" + f[2] +
                        "\n" + f[3]);  // the last entry without a line break
  Outcome run = RunUninstaller(installation.program, "");
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver), RemovedBox()}));
  ExpectRemoved(installation);
  EXPECT_FALSE(Exists(name_259));
  EXPECT_TRUE(Exists(name_258));
  EXPECT_TRUE(SelfRemoved(installation));
}

TEST_F(Uninstaller, SaverNameFromAFolderWithADot) {
  // C:\...\My.Folder\Beach: cut at the folder's '.', the saver is "My".
  Installation installation;
  std::string name = fixture::UniqueName("My");
  std::string folder = installation.scratch() + "\\" + name + ".Folder";
  fixture::MakeFolders(folder);
  std::string saver_file = folder + "\\Beach";
  fixture::WriteFile(saver_file, "saver");
  installation.files.insert(installation.files.begin(), saver_file);
  installation.RenameSaver(name);
  std::string log;
  for (const std::string &file : installation.files) log += file + "\r\n";
  installation.WriteLog(log);
  Outcome run = RunUninstaller(installation.program, "");
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(name), RemovedBox()}));
  ExpectRemoved(installation);
  EXPECT_TRUE(SelfRemoved(installation));
}

// While the uninstaller's file cannot be deleted the batch keeps trying; the
// text it runs has every path in the OEM code page with '%' written as
// "%%", and it replaced an earlier, longer batch file.
TEST_F(Uninstaller, BatchWaitsForItsFileAndNamesItExactly) {
  ASSERT_TRUE(fixture::WriteFile(kBatchFile, "rem an earlier batch\r\n" + std::string(3000, 'r')));
  Installation installation("Caf\xe9 100% Fun");
  // A folder named as the path would read with its '%' expanded away.
  std::string lookalike = installation.scratch() + "\\Caf\xe9 100 Fun";
  fixture::MakeFolders(lookalike);
  ASSERT_TRUE(fixture::WriteFile(lookalike + "\\uninstaller.exe", "bystander"));

  HANDLE hold = CreateFileA(installation.program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  Outcome run = RunUninstaller(installation.program, "/S");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.boxes, std::vector<Box>{});
  ExpectRemoved(installation);

  std::string text;
  EXPECT_TRUE(fixture::ReadFile(kBatchFile, &text));
  char oem[MAX_PATH];
  CharToOemA(installation.program.c_str(), oem);
  std::string quoted;
  for (const char *p = oem; *p; p++) quoted += *p == '%' ? std::string("%%") : std::string(1, *p);
  std::string oem_folder = quoted.substr(0, quoted.rfind('\\'));
  EXPECT_NE(text.find("del \"" + quoted + "\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("rmdir \"" + oem_folder + "\"\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Caf\xe9"), std::string::npos);  // not the ANSI form
  EXPECT_EQ(text.find("earlier"), std::string::npos);
  const std::string last_line = "\r\ndel \"\\DelUS.bat\"\r\n";
  EXPECT_EQ(text.substr(text.size() - last_line.size()), last_line);

  Sleep(3000);  // a few tries, all failing
  EXPECT_TRUE(Exists(installation.program));
  EXPECT_TRUE(Exists(kBatchFile));
  CloseHandle(hold);
  EXPECT_TRUE(SelfRemoved(installation));
  EXPECT_TRUE(Exists(lookalike + "\\uninstaller.exe"));
}

TEST_F(Uninstaller, RemovesFoldersWithCharactersSpecialToBatchFiles) {
  for (const char *name : {"Fun & Games ^ (1) !", "50%PATH%50", "Na\xefve \xc9t\xe9 \xb0"}) {
    SCOPED_TRACE(name);
    Installation installation(name);
    Outcome run = RunUninstaller(installation.program, "/S");
    EXPECT_EQ(run.boxes, std::vector<Box>{});
    ExpectRemoved(installation);
    EXPECT_TRUE(SelfRemoved(installation));
  }
}

// A name the OEM code page cannot hold would reach the batch changed ('?',
// a wildcard to del, or a look-alike letter): the uninstaller then leaves
// itself in place rather than delete by a name that is not its own.
TEST_F(Uninstaller, StaysWhenItsNameHasNoOemForm) {
  Installation installation("Saver Files", "Remove\x80.exe");
  std::string neighbour = installation.folder + "\\RemoveX.exe";
  ASSERT_TRUE(fixture::WriteFile(neighbour, "another program"));
  Outcome run = RunUninstaller(installation.program, "/S");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.boxes, std::vector<Box>{LeftoverBox(installation.folder)});
  ExpectRemoved(installation);
  EXPECT_FALSE(Exists(kBatchFile));
  Sleep(2000);
  EXPECT_TRUE(Exists(installation.program));
  EXPECT_TRUE(Exists(neighbour));
}

// A batch file that cannot be replaced (here one held open by another
// program): the removal is done, but the uninstaller and its folder stay,
// without a message.
TEST_F(Uninstaller, StaysWhenItsBatchCannotBeWritten) {
  const std::string earlier = "rem held open\r\n";
  ASSERT_TRUE(fixture::WriteFile(kBatchFile, earlier));
  HANDLE hold = CreateFileA(kBatchFile, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hold, INVALID_HANDLE_VALUE);
  Installation installation;
  Outcome run = RunUninstaller(installation.program, "");
  CloseHandle(hold);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver), RemovedBox()}));
  ExpectRemoved(installation);
  std::string text;
  EXPECT_TRUE(fixture::ReadFile(kBatchFile, &text));
  EXPECT_EQ(text, earlier);
  DeleteFileA(kBatchFile);
  EXPECT_TRUE(Exists(installation.program));
}

}  // namespace
