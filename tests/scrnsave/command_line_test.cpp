// What the screen-saver command line asks for.
#include <gtest/gtest.h>

#include "command_line.h"

namespace {

// The first letter after blanks and switch marks picks the mode in either case, and a number after
// it is the window. For "--//c:5" four marks are passed over, c gives ConfigureOwned and the
// window is 5. Arguments with nothing but blanks mean Configure, whereas an explicit /c means
// ConfigureOwned.
TEST(SaverCommandLine, FirstLetterDecides) {
  struct Case {
    const char *args;
    SaverMode mode;
    bool has_window;
    // 4294967295 is the largest value that fits here; one more must give no window at all, not
    // wrap round to 0.
    uint32_t window;
  } cases[] = {
      {"", SaverMode::Configure, false, 0},
      {"   ", SaverMode::Configure, false, 0},
      {"/s", SaverMode::FullScreen, false, 0},
      {"-S", SaverMode::FullScreen, false, 0},
      {" /S extra", SaverMode::FullScreen, false, 0},
      {"/p 1234", SaverMode::Preview, true, 1234},
      {"/P:77", SaverMode::Preview, true, 77},
      {"/l 65538", SaverMode::Preview, true, 65538},
      {"/c", SaverMode::ConfigureOwned, false, 0},
      {"/c:4242", SaverMode::ConfigureOwned, true, 4242},
      {"-C 9", SaverMode::ConfigureOwned, true, 9},
      {"--//c:5", SaverMode::ConfigureOwned, true, 5},
      {"/a 300", SaverMode::ChangePassword, true, 300},
      {"/p", SaverMode::Preview, false, 0},
      {"/p abc", SaverMode::Preview, false, 0},
      {"/p 4294967295", SaverMode::Preview, true, 4294967295u},
      {"/p 4294967296", SaverMode::Preview, false, 0},  // too large for a handle
      {"/p 99999999999999999999", SaverMode::Preview, false, 0},
      {"/x", SaverMode::Unknown, false, 0},
      {"3", SaverMode::Unknown, false, 0},
  };
  for (const Case &k : cases) {
    SaverCommand cmd = ParseSaverCommandLine(k.args);
    EXPECT_EQ(cmd.mode, k.mode) << '"' << k.args << '"';
    EXPECT_EQ(cmd.has_window, k.has_window) << '"' << k.args << '"';
    // The 0 in rows without a window is just filler, so it is not compared.
    if (k.has_window) {
      EXPECT_EQ(cmd.window, k.window) << '"' << k.args << '"';
    }
  }
  // Null stands for an empty line. It is checked apart from the table because the loop prints each
  // row's text.
  EXPECT_EQ(ParseSaverCommandLine(nullptr).mode, SaverMode::Configure);
}

// The program's own name is skipped as Windows writes it: quoted where its
// path has blanks (which then do not end it), bare otherwise.
TEST(SaverCommandLine, ArgumentsFollowTheProgramName) {
  const struct {
    const char *line, *args;
  } cases[] = {
      {"\"C:\\Program Files\\My Saver.scr\" /p 1234", " /p 1234"},
      {"\"C:\\My Saver.scr\"/s", "/s"},
      {"C:\\WINDOWS\\SAVER.SCR /c:77", " /c:77"},
      {"SAVER.SCR\t/s", "\t/s"},
      {"SAVER.SCR", ""},
      {"\"C:\\never closed /s", ""},
      {"", ""},
  };
  // The blank or tab after the name stays in the result, so the parser has to accept leading
  // blanks.
  for (const auto &k : cases) EXPECT_STREQ(SaverArguments(k.line), k.args) << k.line;
  EXPECT_STREQ(SaverArguments(nullptr), "");
}

}  // namespace
