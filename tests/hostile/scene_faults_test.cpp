// Faults around the scene window's loading, with the real window under Wine:
// a temporary folder that is missing, a file, too long, or whose picture
// file cannot be made, a content file another program holds open, and a
// data folder that vanishes between two scene windows. In every case the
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

// The temporary folder decides where the one picture file goes; when it
// gives no usable name the Windows folder takes over, and when no file can
// be made at all the scene runs without pictures.
TEST_F(SceneFaults, TemporaryFolderThatCannotTakeThePictureFile) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, TwoPictures()));
  const std::string file = host.temp / "not-a-folder.txt";
  ASSERT_TRUE(fixture::WriteFile(file, "a file"));
  std::string too_long = "C:\\" + std::string(300, 'l');
  // GetTempFileNameA takes folders of up to MAX_PATH - 14 characters (the
  // platform's path ends in a backslash). A folder in the way of the
  // picture file's name in the longest shows that it is taken: the pictures
  // fail. In the longer one no such name can be made at all, so pictures
  // that load show that the Windows folder took over.
  const std::string longest = FolderOfLength(host.temp.path(), MAX_PATH - 15);
  const std::string longer = FolderOfLength(host.temp.path(), MAX_PATH - 10);
  ASSERT_TRUE(CreateDirectoryA((longest + "\\QVF4D2.TMP").c_str(), nullptr));
  struct Case {
    const char *what;
    std::string folder;
    bool loads;
  } cases[] = {
      {"a folder that does not exist", host.temp / "missing\\folder", true},
      {"a file", file, true},
      {"a path over 259 characters", too_long, true},
      {"a folder as long as GetTempFileNameA takes", longest, false},
      {"a folder longer than GetTempFileNameA takes", longer, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SetEnvironmentVariableA("TMP", c.folder.c_str());
    SetEnvironmentVariableA("TEMP", c.folder.c_str());
    EXPECT_EQ(RunScene(host), c.loads ? 3 : 0);
  }
  // Nothing stray is left in the long folders (a name cut short would make
  // a file of another name).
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

// Both ways to a picture file blocked: the temporary folder is missing and
// a folder stands where the Windows folder's picture file would go. The
// scene runs without pictures.
TEST_F(SceneFaults, NoPlaceForThePictureFile) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, TwoPictures()));
  const std::string blocker = WindowsFolder() + "\\QVF1234.TMP";
  ASSERT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
  SetEnvironmentVariableA("TMP", (host.temp / "missing").c_str());
  SetEnvironmentVariableA("TEMP", (host.temp / "missing").c_str());
  EXPECT_EQ(RunScene(host), 0);
  EXPECT_TRUE(RemoveDirectoryA(blocker.c_str()));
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
  EXPECT_EQ(host.state().SceneContext, nullptr);

  fixture::MakeFolders(folder);
  ASSERT_TRUE(fixture::WriteSaverData(folder + "\\" + host.saver_name + ".dat", TwoPictures()));
  EXPECT_EQ(RunScene(host), 3) << "and a window after its return finds it again";
  fixture::RemoveTree(folder);
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, uninstall_key);
}

}  // namespace
