// The uninstaller's Win32-free pieces: the install log's entries, the saver
// name, the SilentMode switch and the text of the self-removal batch.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "install_log.h"
#include "removal_batch.h"
#include "run_mode.h"

namespace {

// A log in memory; a read at fail_at or later reports a read error.
struct MemoryLog {
  std::string bytes;
  size_t fail_at = std::string::npos;
  size_t position = 0;
};

int NextMemoryByte(void *source, unsigned char *byte) {
  auto *log = static_cast<MemoryLog *>(source);
  if (log->position >= log->bytes.size() || log->position >= log->fail_at) return 0;
  *byte = (unsigned char)log->bytes[log->position++];
  return 1;
}

using Entry = std::pair<int, std::string>;  // result and buffer text

// Every entry of the log up to the first 0, read with buffers of size bytes
// that start out full of junk: each must come back zero-filled past its text.
std::vector<Entry> ReadAll(MemoryLog log, int size) {
  std::vector<Entry> entries;
  for (;;) {
    std::vector<char> buffer((size_t)size, '#');
    int result = ReadLogEntryFrom(NextMemoryByte, &log, buffer.data(), size);
    std::string text(buffer.data());
    for (size_t i = text.size(); i < buffer.size(); i++) EXPECT_EQ(buffer[i], '\0') << i;
    if (result == 0) {
      EXPECT_EQ(text, "");
      return entries;
    }
    entries.emplace_back(result, text);
    if (entries.size() > 100) return entries;
  }
}

std::string Repeat(char ch, size_t n) { return std::string(n, ch); }

TEST(ReadLogEntry, SplitsAtRunsOfControlCharacters) {
  struct Case {
    const char *what;
    std::string log;
    std::vector<Entry> entries;
  } cases[] = {
      {"CR LF lines with spaces",
       "C:\\Program Files\\Beach Saver\\Beach.scr\r\nC:\\Data\\My Beach.dat\r\n",
       {{38, "C:\\Program Files\\Beach Saver\\Beach.scr"}, {20, "C:\\Data\\My Beach.dat"}}},
      {"blank lines, tabs and leading breaks", "\r\n\r\n\tC:\\a.scr\t\t\n\n\r\nC:\\b c.dat\r\n\r\n",
       {{8, "C:\\a.scr"}, {10, "C:\\b c.dat"}}},
      {"NUL, DEL and the other control bytes", std::string("a\0b\x7f" "c\x1f" "d\x01" "e", 9),
       {{1, "a"}, {1, "b"}, {1, "c"}, {1, "d"}, {1, "e"}}},
      {"bytes from 128 up and spaces are ordinary", "C:\\Caf\xe9 \xff\x80 x\r\n",
       {{12, "C:\\Caf\xe9 \xff\x80 x"}}},
      {"last entry without a line break", "C:\\a\r\nC:\\b", {{4, "C:\\a"}, {4, "C:\\b"}}},
      {"empty log", "", {}},
      {"only line breaks", "\r\n\r\n\n\r\r\n", {}},
      {"only separators of every kind", std::string("\0\t\x7f\r\n\x1b", 6), {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MemoryLog log;
    log.bytes = c.log;
    EXPECT_EQ(ReadAll(log, kPathBuffer), c.entries);
  }
}

TEST(ReadLogEntry, CutsLongEntriesToOneLessThanTheBuffer) {
  std::string exact = Repeat('e', 259);
  std::string full = Repeat('f', 260);
  std::string long_entry = Repeat('a', 259) + Repeat('z', 41);  // 300 characters
  MemoryLog log;
  log.bytes = exact + "\r\n" + full + "\r\n" + long_entry + "\r\nC:\\next.dat\r\n";
  EXPECT_EQ(ReadAll(log, kPathBuffer), (std::vector<Entry>{{259, exact},
                                                          {-1, Repeat('f', 259)},
                                                          {-1, Repeat('a', 259)},
                                                          {11, "C:\\next.dat"}}));
  // Small buffers follow the same rule.
  log.bytes = "abcd\nabc\nab";
  EXPECT_EQ(ReadAll(log, 4), (std::vector<Entry>{{-1, "abc"}, {3, "abc"}, {2, "ab"}}));
  log.bytes = "ab\ncd";
  EXPECT_EQ(ReadAll(log, 1), (std::vector<Entry>{{-1, ""}, {-1, ""}}));
}

TEST(ReadLogEntry, ReadErrorEndsTheEntryOrTheLog) {
  MemoryLog log;
  log.bytes = "C:\\first.scr\r\nC:\\second.dat\r\n";
  log.fail_at = 20;  // in the middle of the second entry
  EXPECT_EQ(ReadAll(log, kPathBuffer),
            (std::vector<Entry>{{12, "C:\\first.scr"}, {6, "C:\\sec"}}));
  log.fail_at = 13;  // among the separators after the first entry
  EXPECT_EQ(ReadAll(log, kPathBuffer), (std::vector<Entry>{{12, "C:\\first.scr"}}));
  log.fail_at = 0;
  EXPECT_EQ(ReadAll(log, kPathBuffer), (std::vector<Entry>{}));
}

// A double-byte code page in the manner of Shift-JIS: its lead bytes, and
// trail bytes that may be a backslash (0x5C).
int IsTestLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9f) ? 1 : 0; }

TEST(SaverNameFromEntry, CutsAtTheLastDotThenTakesTheFileName) {
  struct Case {
    const char *entry;
    LeadByteTest lead;
    const char *name;  // nullptr: no saver name
  } cases[] = {
      {"C:\\WINDOWS\\SYSTEM\\Beach.scr", nullptr, "Beach"},
      {"C:\\Savers\\Ocean Reef.scr", nullptr, "Ocean Reef"},
      {"C:\\Savers\\Ocean.Reef.scr", nullptr, "Ocean.Reef"},
      {"C:\\My.Folder\\Beach", nullptr, "My"},  // the folder's '.' is the last one
      {"\\\\server\\share\\Beach.scr", nullptr, "Beach"},
      {"C:\\Savers\\Beach", nullptr, nullptr},  // no '.'
      {"Beach.scr", nullptr, nullptr},          // no backslash before the '.'
      {"Beach\\.scr", nullptr, nullptr},        // nothing between: an empty name
      {"C:\\Savers\\.scr", nullptr, nullptr},
      {"C:\\Sa\\vers.x\\y", nullptr, "vers"},
      // A trail byte that equals a backslash is not one.
      {"C:\\A\x95\\B.scr", IsTestLeadByte, "A\x95\\B"},
      {"C:\\A\x95\\B.scr", nullptr, "B"},
      {"\x95\\B.scr", IsTestLeadByte, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.entry);
    char name[kPathBuffer] = "junk";
    int found = SaverNameFromEntry(c.entry, c.lead, name, sizeof name);
    if (c.name) {
      EXPECT_EQ(found, 1);
      EXPECT_STREQ(name, c.name);
    } else {
      EXPECT_EQ(found, 0);
      EXPECT_STREQ(name, "");
    }
  }
  // The longest entry the log gives still names its saver.
  std::string longest = "C:\\" + Repeat('n', 252) + ".scr";
  ASSERT_EQ(longest.size(), 259u);
  char name[kPathBuffer];
  EXPECT_EQ(SaverNameFromEntry(longest.c_str(), nullptr, name, sizeof name), 1);
  EXPECT_EQ(std::string(name), Repeat('n', 252));
  EXPECT_EQ(SaverNameFromEntry(longest.c_str(), nullptr, name, 252), 0);  // too small a buffer
}

TEST(IsSilentMode, OnlyTheFirstSwitchCounts) {
  struct Case {
    const char *arguments;
    int silent;
  } cases[] = {
      {"/S", 1},      {"/s", 1},   {"-S", 1},      {"-s", 1},      {"/silent", 1},
      {"  /S  ", 1},  {"-x /s", 1},  // a '/' anywhere comes before any '-'
      {"/x -s", 0},   {"", 0},     {"S", 0},       {"silent", 0},  {"/", 0},
      {"-", 0},       {"/ S", 0},  {"--s", 0},     {"/?", 0},      {"/x /s", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(IsSilentMode(c.arguments), c.silent) << c.arguments;
}

std::string Batch(const char *program, LeadByteTest lead = nullptr, int tries = 3) {
  char text[kBatchBuffer];
  size_t length = FormatRemovalBatch(program, lead, "\\DelUS.bat", tries, text, sizeof text);
  EXPECT_EQ(length, strlen(text));
  return std::string(text, length);
}

TEST(FormatRemovalBatch, DeletesTheProgramThenItsFolderThenItself) {
  EXPECT_EQ(Batch("C:\\Program Files\\Beach Saver\\uninstaller.exe"),
            "@echo off\r\n"
            "set DelUSTries=\r\n"
            ":Repeat\r\n"
            "del \"C:\\Program Files\\Beach Saver\\uninstaller.exe\"\r\n"
            "if not exist \"C:\\Program Files\\Beach Saver\\uninstaller.exe\" goto Done\r\n"
            "set DelUSTries=%DelUSTries%x\r\n"
            "if \"%DelUSTries%\"==\"xxx\" goto Done\r\n"
            "ping -n 2 127.0.0.1 >nul\r\n"
            "goto Repeat\r\n"
            ":Done\r\n"
            "rmdir \"C:\\Program Files\\Beach Saver\"\r\n"
            "del \"\\DelUS.bat\"\r\n");
  EXPECT_NE(Batch("C:\\u.exe", nullptr, kRemovalTries).find("\"==\"" + Repeat('x', kRemovalTries) + "\""),
            std::string::npos);
}

TEST(FormatRemovalBatch, WritesEveryPercentSignTwice) {
  std::string text = Batch("C:\\100% Fun\\%PATH%\\u.exe");
  EXPECT_NE(text.find("del \"C:\\100%% Fun\\%%PATH%%\\u.exe\"\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("if not exist \"C:\\100%% Fun\\%%PATH%%\\u.exe\" goto"), std::string::npos);
  EXPECT_NE(text.find("rmdir \"C:\\100%% Fun\\%%PATH%%\"\r\n"), std::string::npos);
  // Characters that are special outside quotes stay as they are.
  text = Batch("C:\\Fun & Games ^ (1) !x\\u.exe");
  EXPECT_NE(text.find("rmdir \"C:\\Fun & Games ^ (1) !x\"\r\n"), std::string::npos) << text;
}

TEST(FormatRemovalBatch, CutsTheFolderAtTheLastRealBackslash) {
  EXPECT_NE(Batch("C:\\A\x95\\u.exe", IsTestLeadByte).find("rmdir \"C:\"\r\n"), std::string::npos);
  EXPECT_NE(Batch("C:\\A\x95\\u.exe").find("rmdir \"C:\\A\x95\"\r\n"), std::string::npos);
  EXPECT_EQ(Batch("uninstaller.exe"), "");  // no folder
}

TEST(FormatRemovalBatch, TheLongestPathFitsAndTooSmallABufferFails) {
  // A 259-character path of '%' signs, every one of them doubled.
  std::string worst = "C:\\" + Repeat('%', 250) + "\\u.exe";
  ASSERT_EQ(worst.size(), 259u);
  std::string text = Batch(worst.c_str(), nullptr, kRemovalTries);
  EXPECT_NE(text.find("rmdir \"C:\\" + Repeat('%', 500) + "\"\r\n"), std::string::npos);

  char small[64] = "junk";
  EXPECT_EQ(FormatRemovalBatch("C:\\Folder\\u.exe", nullptr, "\\DelUS.bat", 3, small, sizeof small),
            0u);
  EXPECT_STREQ(small, "");
  char exact[kBatchBuffer];
  size_t length = Batch("C:\\F\\u.exe").size();
  EXPECT_EQ(FormatRemovalBatch("C:\\F\\u.exe", nullptr, "\\DelUS.bat", 3, exact, length + 1), length);
  EXPECT_EQ(FormatRemovalBatch("C:\\F\\u.exe", nullptr, "\\DelUS.bat", 3, exact, length), 0u);
}

}  // namespace
