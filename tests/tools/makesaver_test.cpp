// The makesaver command as a user runs it: what it writes and what it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content_reader.h"
#include "jpeg_fixture.h"
#include "saver_writer.h"

namespace fs = std::filesystem;

namespace {

struct CommandResult {
  int status;
  std::string output;
};

CommandResult Makesaver(const std::string &args) {
  std::string cmd = std::string(MAKESAVER) + " " + args + " 2>&1";
  CommandResult r{-1, ""};
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) r.output += buf;
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class MakesaverTest : public testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("makesaver-" + std::to_string(getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string jpeg, not_jpeg;
  void SetUp() override {
    fs::create_directories(dir);
    jpeg = (dir / "a.jpg").string();
    not_jpeg = (dir / "b.jpg").string();
    writer::WriteFileBytes(jpeg, fixture::SolidJpeg(16, 16, {200, 10, 10}));
    writer::WriteFileBytes(not_jpeg, "GIF89a: a picture, but not a JPEG");
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(MakesaverTest, RefusesWithAMessageAndAFailingExit) {
  const std::string out = " --out " + (dir / "x.dat").string();
  std::string seven;
  for (int i = 0; i < 7; i++) seven += " --picture " + jpeg;
  struct Case {
    std::string args, message;
  } cases[] = {
      {out + " --title T" + seven, "at most 6 pictures"},
      {out + " --title " + std::string(215, 'x'), "too long for the settings key"},
      {out + " --title T --distance 4", "distance index must be 0 to 3"},
      {out + " --title T --distance -1", "distance index must be 0 to 3"},
      {out + " --title T --picture " + not_jpeg, "is not a JPEG file"},
      {out + " --title T --picture " + (dir / "missing.jpg").string(), "cannot read"},
      {out + " --title T --bogus", "unknown option"},
      {out + " --title T --copies", "needs a value"},
      {"--title T", "either --out or --folder"},
  };
  for (const Case &k : cases) {
    CommandResult r = Makesaver(k.args);
    EXPECT_NE(r.status, 0) << k.args;
    EXPECT_NE(r.output.find(k.message), std::string::npos) << k.args << "\n" << r.output;
  }
  EXPECT_FALSE(fs::exists(dir / "x.dat"));

  // A saver folder whose program or song cannot be read is not begun.
  const std::string folder = " --folder " + dir.string() + " --name Half --picture " + jpeg;
  const std::string missing = (dir / "missing").string();
  for (const std::string &args : {folder + " --program " + missing,
                                  folder + " --program " + jpeg + " --song " + missing}) {
    CommandResult r = Makesaver(args);
    EXPECT_NE(r.status, 0) << args;
    EXPECT_NE(r.output.find("cannot read"), std::string::npos) << args << "\n" << r.output;
    EXPECT_FALSE(fs::exists(dir / "Half.dat")) << args;
    EXPECT_FALSE(fs::exists(dir / "Half.scr")) << args;
  }
}

TEST_F(MakesaverTest, HelpListsTheOptions) {
  CommandResult r = Makesaver("--help");
  EXPECT_EQ(r.status, 0);
  for (const char *opt : {"--picture", "--banner", "--copies", "--song", "--shuffle", "--folder"})
    EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST_F(MakesaverTest, LaysOutAWholeSaverFolder) {
  const fs::path program = dir / "program.scr", song = dir / "song.wav";
  writer::WriteFileBytes(program.string(), "the saver program");
  writer::WriteFileBytes(song.string(), "RIFF");
  CommandResult r = Makesaver("--folder " + dir.string() + " --name 'Ocean Reef' --program " +
                    program.string() + " --picture " + jpeg + " --picture " + jpeg +
                    " --banner 'Hi there' --copies 2 --distance 3 --orbit --spin 5,-6,7 --slow" +
                    " --song " + song.string() + " --song " + song.string() + " --shuffle");
  ASSERT_EQ(r.status, 0) << r.output;
  std::string bytes;
  ASSERT_TRUE(writer::ReadFileBytes((dir / "Ocean Reef.scr").string(), &bytes));
  EXPECT_EQ(bytes, "the saver program");
  EXPECT_TRUE(fs::exists(dir / "juk_0001.wav"));
  EXPECT_TRUE(fs::exists(dir / "juk_0002.wav"));
  ASSERT_TRUE(writer::ReadFileBytes((dir / "Ocean Reef.dat").string(), &bytes));
  fixture::ReadBack back = fixture::ReadContentBytes(bytes);
  EXPECT_EQ(back.title, "Ocean Reef");
  EXPECT_EQ(back.banner, "Hi there");
  const content::SceneSettings &s = back.scene.settings;
  EXPECT_EQ(s.PictureCount, 2);
  EXPECT_EQ(s.ExtraCopies, 2);
  EXPECT_EQ(s.DistanceIndex, 3);
  EXPECT_NE(s.MainOrbits, 0);
  EXPECT_EQ(s.SpinStepX, 5);
  EXPECT_EQ(s.SpinStepY, -6);
  EXPECT_EQ(s.SpinStepZ, 7);
  EXPECT_NE(s.SlowTimer, 0);
  EXPECT_NE(back.scene.jpeg_offsets[1], 0u);
}

TEST_F(MakesaverTest, SortedSongNamesKeepTheirOrder) {
  const fs::path program = dir / "program.scr", song = dir / "song.mp3";
  writer::WriteFileBytes(program.string(), "p");
  writer::WriteFileBytes(song.string(), "ID3");
  CommandResult r = Makesaver("--folder " + dir.string() + " --name Beach --program " + program.string() +
                    " --song " + song.string() + " --song " + song.string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(fs::exists(dir / "juk00001.mp3"));
  EXPECT_TRUE(fs::exists(dir / "juk00002.mp3"));
}

}  // namespace
