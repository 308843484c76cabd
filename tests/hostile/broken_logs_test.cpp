// The real uninstaller.exe under Wine on install logs that no installer
// would write: binary junk, NUL bytes, a line of 100 kB, a log that is a
// folder or that another program holds open, and entries made only of dots
// and backslashes. Every run must end by itself with exit code 0 within a
// few seconds and show exactly the boxes the rules give, and nothing but
// what the log names may go. The runs write or check "C:\DelUS.bat", like
// the uninstaller's own tests, so they take turns with them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "held_file.h"
#include "uninstall_driver.h"

namespace {

using uninstall::Box;
using uninstall::ConfirmBox;
using uninstall::Installation;
using uninstall::kBatchFile;
using uninstall::LeftoverBox;
using uninstall::NotRemovedBox;
using uninstall::Outcome;
using uninstall::RemovedBox;

// A run of the uninstaller, a few message boxes included, takes about a
// second; one that reads its log byte by byte for minutes, or hangs, fails.
constexpr DWORD kTimeBoundMs = 20000;

bool Exists(const std::string &path) { return fixture::FileExists(path); }

// Bytes from a fixed seed: the same junk on every run.
std::string Junk(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char &c : bytes) c = (char)(random() & 0xFF);
  return bytes;
}

std::string LogOf(const std::vector<std::string> &files) {
  std::string log;
  for (const std::string &file : files) log += file + "\r\n";
  return log;
}

class BrokenLog : public testing::Test {
 protected:
  static void SetUpTestSuite() { uninstall::UseUnmanagedWindows(); }

  void SetUp() override {
    uninstall::WaitUntil([] { return !Exists(kBatchFile); }, 60000);
    DeleteFileA(kBatchFile);
  }

  // Runs the uninstaller and checks that it ended by itself, in time, with 0.
  static Outcome Run(const Installation &installation, const char *arguments,
                     int confirm = IDYES) {
    const DWORD start = GetTickCount();
    Outcome run = uninstall::RunUninstaller(installation.program, arguments, confirm);
    const DWORD took = GetTickCount() - start;
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_LT(took, kTimeBoundMs);
    return run;
  }

  static void ExpectUntouched(const Installation &installation) {
    EXPECT_TRUE(installation.Intact());
    EXPECT_FALSE(Exists(kBatchFile));
  }
};

// Logs whose first entry yields no SaverName: "Program not removed", also
// in SilentMode, and nothing changes.
TEST_F(BrokenLog, NoSaverNameInTheFirstEntry) {
  std::string junk = Junk(64 * 1024, 9);
  for (char &c : junk)
    if (c == '.') c = ',';
  std::string dots_and_backslashes;
  while (dots_and_backslashes.size() < 100 * 1024) dots_and_backslashes += ".\\";
  struct Case {
    const char *what;
    std::string first_line;  // the installed files follow it
  } cases[] = {
      {"binary junk without a '.'", junk},
      {"a line of 100 kB without a '.'", "C:\\" + std::string(100 * 1024, 'x')},
      {"a line of 100 kB of dots and backslashes", dots_and_backslashes},
      {"dots only", "...."},
      {"backslashes only", "\\\\\\\\"},
      {"backslash, dot", "\\."},
      {"dot, backslash, dot", ".\\."},
      {"two of backslashes and a dot", "\\\\.\\\\."},
  };
  for (const Case &c : cases) {
    for (const char *arguments : {"", "/S"}) {
      SCOPED_TRACE(std::string(c.what) + " " + arguments);
      Installation installation;
      installation.WriteLog(c.first_line + "\r\n" + LogOf(installation.files));
      Outcome run = Run(installation, arguments);
      EXPECT_EQ(run.boxes, std::vector<Box>{NotRemovedBox()});
      ExpectUntouched(installation);
    }
  }
}

// A NUL byte is a control character: it ends the entry it stands in. Before
// the extension it leaves the first entry without a '.'; behind the '.' the
// entry still names the saver, but no longer its file, which stays.
TEST_F(BrokenLog, NulInTheFirstEntryEndsIt) {
  {
    Installation installation;
    std::string saver_file = installation.files[0];
    const size_t dot = saver_file.rfind('.');
    ASSERT_EQ(saver_file.find('.'), dot) << "the folders hold no '.'";
    std::string log = LogOf(installation.files);
    log.insert(dot, 1, '\0');
    installation.WriteLog(log);
    Outcome run = Run(installation, "");
    EXPECT_EQ(run.boxes, std::vector<Box>{NotRemovedBox()});
    ExpectUntouched(installation);
  }
  Installation installation;
  std::string log = LogOf(installation.files);
  log.insert(installation.files[0].rfind('.') + 2, 1, '\0');  // "Beach.s\0cr"
  installation.WriteLog(log);
  Outcome run = Run(installation, "");
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver), RemovedBox()}));
  EXPECT_TRUE(Exists(installation.files[0]));
  for (size_t i = 1; i < installation.files.size(); i++)
    EXPECT_FALSE(Exists(installation.files[i])) << installation.files[i];
  EXPECT_FALSE(Exists(installation.log));
  EXPECT_FALSE(installation.HasUninstallKey());
  EXPECT_FALSE(installation.HasSettingsKey());
  EXPECT_TRUE(uninstall::SelfRemoved(installation));
}

// A log of a single line of 100 kB: its first 259 characters are the one
// entry. Here they begin with the saver file's path, so the saver is named
// and its keys go, but no installed file is named whole, and all stay.
TEST_F(BrokenLog, SingleLineOf100KbIsOneCutEntry) {
  Installation installation;
  installation.WriteLog(installation.files[0] + std::string(100 * 1024, 'z'));
  Outcome run = Run(installation, "");
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver),
                                         LeftoverBox(installation.folder), RemovedBox()}));
  for (const std::string &file : installation.files) EXPECT_TRUE(Exists(file)) << file;
  EXPECT_FALSE(Exists(installation.log));
  EXPECT_FALSE(installation.HasUninstallKey());
  EXPECT_FALSE(installation.HasSettingsKey());
  EXPECT_TRUE(uninstall::SelfRemoved(installation, true));
}

// Junk behind a proper list: its pieces name no file, the list is removed.
TEST_F(BrokenLog, BinaryJunkBehindTheEntries) {
  Installation installation;
  installation.WriteLog(LogOf(installation.files) + Junk(64 * 1024, 4));
  Outcome run = Run(installation, "");
  EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(installation.saver), RemovedBox()}));
  for (const std::string &file : installation.files) EXPECT_FALSE(Exists(file)) << file;
  EXPECT_FALSE(Exists(installation.log));
  EXPECT_FALSE(installation.HasUninstallKey());
  EXPECT_FALSE(installation.HasSettingsKey());
  EXPECT_TRUE(uninstall::SelfRemoved(installation));
}

// The log opens for reading without sharing: a folder in its place, or a log
// another program has open, cannot be read, and nothing changes.
TEST_F(BrokenLog, LogThatCannotBeOpened) {
  for (const char *arguments : {"", "/S"}) {
    SCOPED_TRACE(std::string("a folder ") + arguments);
    Installation installation;
    ASSERT_TRUE(DeleteFileA(installation.log.c_str()));
    ASSERT_TRUE(CreateDirectoryA(installation.log.c_str(), nullptr));
    fixture::WriteFile(installation.log + "\\" + "entry.txt", LogOf(installation.files));
    Outcome run = Run(installation, arguments);
    EXPECT_EQ(run.boxes, std::vector<Box>{NotRemovedBox()});
    ExpectUntouched(installation);
  }
  for (const char *mode : {"write", "write-share-read"}) {
    SCOPED_TRACE(std::string("held open: ") + mode);
    Installation installation;
    {
      hostile::HeldFile held(installation.log, mode);
      ASSERT_TRUE(held.held());
      Outcome run = Run(installation, "");
      EXPECT_EQ(run.boxes, std::vector<Box>{NotRemovedBox()});
    }
    ExpectUntouched(installation);
  }
}

// Entries of dots and backslashes can make a SaverName of "." or "..". The
// registry takes them as names of keys of their own, so the run removes
// only such a key, never the uninstall list or the maker's settings key it
// would lie in, nor any other saver's keys.
TEST_F(BrokenLog, NamesOfDotsTouchOnlyTheirOwnKeys) {
  struct Case {
    const char *entry;
    const char *saver;
  } cases[] = {{"\\..\\..", "."}, {"\\...", ".."}, {"..\\..\\...", ".."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    Installation installation;  // another saver, whose keys must stay
    installation.WriteLog(std::string(c.entry) + "\r\n");
    Outcome run = Run(installation, "");
    EXPECT_EQ(run.boxes, (std::vector<Box>{ConfirmBox(c.saver), LeftoverBox(installation.folder),
                                           RemovedBox()}));
    EXPECT_FALSE(Exists(installation.log));
    for (const std::string &file : installation.files) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_TRUE(installation.HasUninstallKey());
    EXPECT_TRUE(installation.HasSettingsKey());
    const struct {
      HKEY hive;
      const char *root;
    } dot_keys[] = {{HKEY_LOCAL_MACHINE, uninstall::kUninstallRoot},
                    {HKEY_CURRENT_USER, uninstall::kSettingsRoot}};
    for (const auto &k : dot_keys) {
      HKEY key;
      EXPECT_EQ(RegOpenKeyExA(k.hive, (std::string(k.root) + c.saver).c_str(), 0, KEY_READ, &key),
                ERROR_FILE_NOT_FOUND)
          << k.root << c.saver << " is removed";
    }
    EXPECT_TRUE(uninstall::SelfRemoved(installation, true));
  }
}

}  // namespace
