// Who the saver is, where its content lies and its "Sound" setting, with
// real files and the real registry under Wine.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "saver_identity.h"
#include "win_fixture.h"

namespace {

using fixture::ScratchFolder;

constexpr char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// tolower is undefined for negative values other than EOF, and a char above 0x7F may be negative,
// hence the cast to unsigned char.
std::string Lower(std::string s) {
  for (char &ch : s) ch = (char)tolower((unsigned char)ch);
  return s;
}

// The long form of a path, so that results after the short-path conversion
// compare with the folders the test made.
std::string LongForm(const std::string &path) {
  // GetLongPathNameA returns 0 on failure and the needed size when the buffer is too small; in
  // both cases the path is used as given. Lower case is applied since Windows paths ignore it.
  char buf[MAX_PATH];
  DWORD n = GetLongPathNameA(path.c_str(), buf, sizeof buf);
  return Lower(n && n < sizeof buf ? buf : path);
}

std::string CommonDataFolder() {
  char buf[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buf, sizeof buf);
  // Built before the shell call because that call writes into the same buffer. It is the result
  // when the function is not found or does not return S_OK.
  std::string fallback = std::string(buf, n) + "\\All Users\\Application Data";
  HMODULE shfolder = LoadLibraryA("SHFOLDER.DLL");
  auto get = (HRESULT(WINAPI *)(HWND, int, HANDLE, DWORD, LPSTR))(void *)GetProcAddress(
      shfolder, "SHGetFolderPathA");
  std::string result = get && get(nullptr, 35, nullptr, 0, buf) == S_OK ? buf : fallback;
  FreeLibrary(shfolder);
  return result;
}

// The files are really created, since a short path can only be turned back into its long name by
// looking at the disk. Cutting at the last dot keeps the earlier ones: "My.Ocean.Reef.scr" gives
// "My.Ocean.Reef".
TEST(SaverName, LongNameCutAtTheLastDot) {
  ScratchFolder folder("names");
  struct Case {
    const char *file;
    const char *name;
  } cases[] = {
      {"Ocean Reef.scr", "Ocean Reef"},
      {"My.Ocean.Reef.scr", "My.Ocean.Reef"},
      {"Plain Name", "Plain Name"},  // no '.': the whole name
      {"A Long Saver Name With Spaces.scr", "A Long Saver Name With Spaces"},
  };
  for (const Case &k : cases) {
    std::string path = folder / k.file;
    ASSERT_TRUE(fixture::WriteFile(path, "x"));
    char name[kPathBuffer];
    ASSERT_TRUE(SaverNameFromPath(path.c_str(), name)) << k.file;
    EXPECT_STREQ(name, k.name);
    // Started under its short path, the saver still knows its long name.
    char short_path[MAX_PATH];
    ASSERT_NE(GetShortPathNameA(path.c_str(), short_path, sizeof short_path), 0u);
    ASSERT_TRUE(SaverNameFromPath(short_path, name));
    EXPECT_STREQ(name, k.name) << "from " << short_path;
  }
  char name[kPathBuffer];
  // This file is never written, so the name can only come from the path's text. An empty path has
  // no name part and is refused.
  EXPECT_TRUE(SaverNameFromPath((folder / "Gone.Away.scr").c_str(), name));
  EXPECT_STREQ(name, "Gone.Away") << "a file that cannot be found keeps its own name part";
  EXPECT_FALSE(SaverNameFromPath("", name));

  // The running program: content_tests.exe.
  ASSERT_TRUE(SaverName(nullptr, name));
  EXPECT_STREQ(name, "content_tests");
}

// Every candidate of the data folder, in one process since they all belong
// to the running program's name.
TEST(ResolveDataFolder, CandidatesInTheirOrderOfPreference) {
  // The last folder is the running program's name, as is the end of the uninstall key below, so
  // both candidates belong to this test program.
  const std::string common = CommonDataFolder() + "\\Tarnwick LLC\\Lumivale\\content_tests";
  const std::string key = std::string(kUninstall) + "content_tests";
  const std::string module = fixture::ProgramFolder() + "\\";
  ScratchFolder install("install");
  ScratchFolder install_with_dots("install.v2");

  struct Case {
    const char *what;
    enum { None, Folder, File } common;
    const char *install_location;  // nullptr: no value; "" : no key at all
    std::string expected;
  } cases[] = {
      {"common over install location", Case::Folder, "install", common + "\\"},
      {"a common candidate that is a file", Case::File, "install", common + "\\"},
      {"install location", Case::None, "install", install.path() + "\\"},
      {"install location with dots", Case::None, "dots", install_with_dots.path() + "\\"},
      {"install location ending in a backslash", Case::None, "install\\", install.path() + "\\\\"},
      {"unexpanded variable", Case::None, "%TEMP%", module},
      {"missing install location", Case::None, "missing", module},
      {"no value", Case::None, nullptr, module},
      {"no key", Case::None, "", module},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // The cases share one folder and one key, so what the case before left is removed first;
    // otherwise a common folder would win over the install locations tested later.
    fixture::RemoveTree(common);
    fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, key);
    if (k.common == Case::Folder) fixture::MakeFolders(common);
    if (k.common == Case::File) {
      // Only the parent folders are made, so that the last part of the path can be a file. The
      // case expects it to be chosen all the same: the candidate has to exist, not to be a folder.
      fixture::MakeFolders(common.substr(0, common.rfind('\\')));
      ASSERT_TRUE(fixture::WriteFile(common, "a file, not a folder"));
    }
    // A null pointer makes the key without the value, an empty string makes no key, and other text
    // makes both.
    if (!k.install_location || k.install_location[0]) {
      HKEY h;
      ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &h, nullptr),
                ERROR_SUCCESS);
      if (k.install_location) {
        std::string value = k.install_location;
        // A leading "install" is replaced by the scratch folder's path and the rest is kept, so
        // "install\" becomes that path with a backslash at its end. "%TEMP%" matches no branch and
        // is stored literally.
        if (value.rfind("install", 0) == 0) value = install.path() + value.substr(7);
        else if (value == "dots") value = install_with_dots.path();
        else if (value == "missing") value = install.path() + "\\not there";
        RegSetValueExA(h, "InstallLocation", 0, REG_SZ, (const BYTE *)value.c_str(),
                       (DWORD)value.size() + 1);
      }
      RegCloseKey(h);
    }
    char folder[kPathBuffer];
    ResolveDataFolder(folder);
    std::string got = folder;
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), '\\');
    // True for the location that was stored with a backslash of its own and gets another appended.
    // The size test comes first so that size() - 2 cannot wrap around.
    if (k.expected.size() > 2 && k.expected.substr(k.expected.size() - 2) == "\\\\") {
      // The doubled backslash survives only when the short form cannot be had.
      EXPECT_EQ(LongForm(got.substr(0, got.size() - 1)),
                LongForm(k.expected.substr(0, k.expected.size() - 1)));
    } else {
      // The resolver may answer with a short path, so its result is brought to the long form
      // before comparing.
      EXPECT_EQ(LongForm(got), Lower(k.expected));
    }
    // Looking for an install location leaves no uninstall key behind.
    HKEY h;
    bool key_exists = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) == 0;
    if (key_exists) RegCloseKey(h);
    // The same condition that decided above whether the key was made, so the key must exist
    // exactly when this test created it.
    EXPECT_EQ(key_exists, !k.install_location || k.install_location[0]);
  }
  // The folder and key go by the program's name, and other tests that resolve the data folder in
  // this program would find them.
  fixture::RemoveTree(common);
  fixture::DeleteKeyTree(HKEY_LOCAL_MACHINE, key);
}

TEST(SaverDataPath, FolderNameAndExtension) {
  char path[kPathBuffer];
  ASSERT_TRUE(BuildSaverDataPath(nullptr, path));
  std::string p = path;
  // More than ".dat" alone; the folder itself is left to the test above.
  ASSERT_GT(p.size(), 4u);
  EXPECT_EQ(Lower(p.substr(p.rfind('\\') + 1)), "content_tests.dat");
}

// GoogleTest makes a new object for each test, so each gets a title and key of its own. The title
// must be declared before the key, because members are initialised in order of declaration and the
// key is built from it.
class SoundSetting : public testing::Test {
 protected:
  std::string title = fixture::UniqueName("Sound Saver ");
  std::string key = std::string(kSettingsRoot) + title;
  void TearDown() override { fixture::DeleteKeyTree(HKEY_CURRENT_USER, key); }
  // Size and type are the caller's, so that values the saver would not write can be stored. An
  // existing key is opened and its value replaced.
  void Store(const void *data, DWORD size, DWORD type) {
    HKEY h;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(h, "Sound", 0, type, (const BYTE *)data, size);
    RegCloseKey(h);
  }
};

TEST_F(SoundSetting, StoredValuesAndTheirAbsence) {
  EXPECT_EQ(ReadSoundSetting(title.c_str()), 1u) << "no key: enabled";
  HKEY h;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                  nullptr);
  RegCloseKey(h);
  EXPECT_EQ(ReadSoundSetting(title.c_str()), 1u) << "no value: enabled";
  const DWORD five = 5, zero = 0;
  Store(&five, 4, REG_DWORD);
  EXPECT_NE(ReadSoundSetting(title.c_str()), 0u) << "5: enabled";
  Store(&zero, 4, REG_DWORD);
  EXPECT_EQ(ReadSoundSetting(title.c_str()), 0u) << "0: disabled";
  // Eight zero bytes: a reader that took the first four would get 0 and disable the sound, so the
  // expected 1 shows that the oversized value is rejected as a whole.
  const char eight[8] = {};
  Store(eight, 8, REG_BINARY);
  EXPECT_EQ(ReadSoundSetting(title.c_str()), 1u) << "does not fit 4 bytes: enabled";
}

TEST_F(SoundSetting, WrittenAsADwordOfOneOrZero) {
  ASSERT_TRUE(WriteSoundSetting(title.c_str(), 0));
  EXPECT_EQ(ReadSoundSetting(title.c_str()), 0u);
  ASSERT_TRUE(WriteSoundSetting(title.c_str(), 7));
  // Read straight from the registry, since ReadSoundSetting could not show how the value is
  // stored. The 7 must have become 1, and must have replaced the 0 written before.
  HKEY h;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h), ERROR_SUCCESS);
  DWORD type = 0, value = 0, size = sizeof value;
  ASSERT_EQ(RegQueryValueExA(h, "Sound", nullptr, &type, (BYTE *)&value, &size), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(type, (DWORD)REG_DWORD);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(value, 1u);
}

// The prefix and the longest title make a path of 255 characters, and one character more is
// refused. An empty title is refused too, as its path would be the bare prefix shared by all
// titles. Reading then gives the default 1 and writing fails.
TEST_F(SoundSetting, TitlesWithoutAKeyPathStoreNothing) {
  std::string longest(content::kTitleMax, 'L'), too_long(content::kTitleMax + 1, 'L');
  char path[kPathBuffer];
  EXPECT_TRUE(BuildSettingsKeyPath(longest.c_str(), path));
  EXPECT_EQ(strlen(path), 255u);
  for (const std::string &t : {too_long, std::string()}) {
    EXPECT_FALSE(BuildSettingsKeyPath(t.c_str(), path));
    EXPECT_EQ(ReadSoundSetting(t.c_str()), 1u);
    EXPECT_FALSE(WriteSoundSetting(t.c_str(), 0));
  }
  HKEY h;
  // The prefix key need not exist; without it nothing can have been stored there.
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsRoot, 0, KEY_READ, &h) == 0) {
    EXPECT_NE(RegQueryValueExA(h, "Sound", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS)
        << "nothing is stored under the bare prefix";
    RegCloseKey(h);
  }
}

// Sharing is decided per handle, so a writer of this process stands for one
// of another (the hostile scene tests hold the file from another process).
TEST(SaverDataFile, OpensWhileAWriterHoldsIt) {
  ScratchFolder folder("share");
  std::string path = folder / "Held.dat";
  ASSERT_TRUE(fixture::WriteFile(path, std::string(6000, 'x')));
  // The writer shares reading and writing, so whether the second open succeeds depends on
  // OpenSaverDataFile: it must allow others to write, or the open fails with a sharing violation.
  HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  HFILE file = OpenSaverDataFile(path.c_str());
  EXPECT_NE(file, HFILE_ERROR);
  if (file != HFILE_ERROR) _lclose(file);
  CloseHandle(writer);
}

}  // namespace
