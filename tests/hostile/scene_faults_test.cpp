// Faults around the scene window's loading, with the real window under Wine:
// a temporary folder that is missing, a file, too long, or where no file can
// be made (which the pictures, decoded in memory, never need), a content
// file another program holds open, and a data folder that vanishes between
// two scene windows. In every case the
// window runs (with its pictures when any way to them is left) or is
// refused cleanly; it never takes the process down.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "held_file.h"
#include "saver_identity.h"
#include "scene_host.h"
#include "scene_state.h"

namespace {

using fixture::Rgb;
using scene_test::RunScene;
using scene_test::SceneHost;

constexpr Rgb kRed = {220, 20, 20}, kGreen = {20, 200, 40};

writer::SaverContent TwoPictures() {
  writer::SaverContent c;
  c.title = fixture::UniqueName("Hostile Scene ");
  c.settings.PictureCount = 2;
  c.pictures = {fixture::SolidJpeg(64, 48, kRed), fixture::SolidJpeg(64, 48, kGreen)};
  return c;
}

std::string WindowsFolder() {
  char folder[MAX_PATH];
  UINT n = GetWindowsDirectoryA(folder, sizeof folder);
  return std::string(folder, n);
}

// A folder path of exactly length characters under base, made, in
// components of at most 60 characters.
std::string FolderOfLength(const std::string &base, size_t length) {
  std::string path = base;
  while (path.size() < length) {
    const size_t left = length - path.size() - 1;  // after the backslash
    path += "\\" + std::string(left <= 61 ? left : 60, 'd');
    CreateDirectoryA(path.c_str(), nullptr);
  }
  return path;
}

class SceneFaults : public testing::Test {
 protected:
  SceneHost host;
};

// The pictures are decoded in memory: whatever the temporary folder is,
// missing, a file, too long, or with folders standing where the picture
// files once went, in it and in the Windows folder, every picture shows,
// and nothing is written to either folder.
TEST_F(SceneFaults, PicturesNeedNoTemporaryFolder) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, TwoPictures()));
  const std::string file = host.temp / "not-a-folder.txt";
  ASSERT_TRUE(fixture::WriteFile(file, "a file"));
  std::string too_long = "C:\\" + std::string(300, 'l');
  const std::string longest = FolderOfLength(host.temp.path(), MAX_PATH - 15);
  const std::string longer = FolderOfLength(host.temp.path(), MAX_PATH - 10);
  ASSERT_TRUE(CreateDirectoryA((longest + "\\QVF4D2.TMP").c_str(), nullptr));
  const std::string blocker = WindowsFolder() + "\\QVF1234.TMP";
  ASSERT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
  const std::string cases[][2] = {
      {"a folder that does not exist", host.temp / "missing\\folder"},
      {"a file", file},
      {"a path over 259 characters", too_long},
      {"a folder as long as GetTempFileNameA takes", longest},
      {"a folder longer than GetTempFileNameA takes", longer},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c[0]);
    SetEnvironmentVariableA("TMP", c[1].c_str());
    SetEnvironmentVariableA("TEMP", c[1].c_str());
    EXPECT_EQ(RunScene(host), 3);
  }
  EXPECT_TRUE(RemoveDirectoryA(blocker.c_str()));
  // Nothing stray is left in the long folders.
  for (const std::string &folder : {longest, longer}) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
      const std::string name = found.cFileName;
      EXPECT_TRUE(name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
          << name << " left in " << folder;
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
}

// The content file is opened with sharing that denies nothing, so another
// program writing it does not keep the scene from it; one that lets nobody
// in makes the window refuse its creation, cleanly.
TEST_F(SceneFaults, ContentFileHeldByAnotherProgram) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, TwoPictures()));
  struct Case {
    const char *mode;
    int loads;  // -1: the window is refused
  } cases[] = {{"write", 3}, {"write-share-read", 3}, {"exclusive", -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    hostile::HeldFile held(host.data_path, c.mode);
    ASSERT_TRUE(held.held());
    EXPECT_EQ(RunScene(host), c.loads);
  }
  EXPECT_EQ(RunScene(host), 3) << "free again";
}

// The data folder is looked up anew by every scene window: one that has
// vanished since the last window leaves the next without content, which
// refuses its creation, and the window that ran on meanwhile ends normally.
TEST_F(SceneFaults, DataFolderVanishesBetweenTwoWindows) {
  char common[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, common), S_OK);
  const std::string folder = std::string(common) + "\\Tarnwick LLC\\Lumivale\\" + host.saver_name;
  const std::string uninstall_key =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + host.saver_name;
  fixture::MakeFolders(folder);
  ASSERT_TRUE(fixture::WriteSaverData(folder + "\\" + host.saver_name + ".dat", TwoPictures()));
  DeleteFileA(host.data_path.c_str());  // nothing beside the program to fall back on

  ASSERT_NE(host.Open(), nullptr);
  EXPECT_GT(host.state().PictureSlots[1].side, 0);
  fixture::RemoveTree(folder);
  EXPECT_GE(host.FramesIn(250), 3) << "the running window does not need the folder";
  EXPECT_TRUE(host.Close());

  EXPECT_EQ(RunScene(host), -1) << "the next window finds no content";
  EXPECT_EQ(host.state().Context, nullptr);

  fixture::MakeFolders(folder);
  ASSERT_TRUE(fixture::WriteSaverData(folder + "\\" + host.saver_name + ".dat", TwoPictures()));
  EXPECT_EQ(RunScene(host), 3) << "and a window after its return finds it again";
  fixture::RemoveTree(folder);
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, uninstall_key);
}

}  // namespace
