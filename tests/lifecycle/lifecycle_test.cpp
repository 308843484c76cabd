// A saver's whole life with the real programs only: made by makesaver.exe from
// photographs and two songs, installed by installsaver, run full screen and
// in a preview host, configured, run again without sound, and removed by
// the uninstaller from its uninstall entry; and made by the authoring
// window, its folder and its setup program, as makesaver.exe makes them.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "authoring_ids.h"
#include "dialog_driver.h"
#include "jpeg_fixture.h"
#include "saver_harness.h"
#include "song_fixture.h"
#include "win_fixture.h"

namespace {

constexpr DWORD kWaitMs = 30000;
constexpr char kUninstallRoot[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string Quoted(const std::string &s) { return "\"" + s + "\""; }

// Runs command_line and returns what it wrote to its standard output.
std::string RunForOutput(const std::string &command_line) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &sa, 0)) return "";
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write_end;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi = {};
  std::vector<char> cmd(command_line.begin(), command_line.end());
  cmd.push_back('\0');
  std::string out;
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(write_end);
    write_end = nullptr;
    char buf[512];
    DWORD got;
    while (::ReadFile(read_end, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
    WaitForSingleObject(pi.hProcess, kWaitMs);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  if (write_end) CloseHandle(write_end);
  CloseHandle(read_end);
  return out;
}

// "key=value" lines.
std::string Field(const std::string &output, const std::string &key) {
  size_t at = output.find(key + "=");
  if (at == std::string::npos) return "";
  size_t end = output.find_first_of("\r\n", at);
  return output.substr(at + key.size() + 1, end == std::string::npos ? end : end - at - key.size() - 1);
}

std::string TextValue(HKEY root, const std::string &key, const char *name) {
  char buf[1024] = "";
  DWORD size = sizeof buf - 1;
  HKEY h;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "";
  RegQueryValueExA(h, name, nullptr, nullptr, (BYTE *)buf, &size);
  RegCloseKey(h);
  return buf;
}

// Two photographs: Debian's sample backgrounds when they are there, else
// pictures made here.
std::vector<std::string> Photographs(const fixture::ScratchFolder &scratch) {
  std::vector<std::string> found;
  const std::string folder = "Z:\\usr\\share\\backgrounds\\mate\\nature\\";
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "*.jpg").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do found.push_back(folder + fd.cFileName);
    while (found.size() < 2 && FindNextFileA(h, &fd));
    FindClose(h);
  }
  for (int i = (int)found.size(); i < 2; i++) {
    std::string path = scratch / ("photo" + std::to_string(i) + ".jpg");
    fixture::WriteFile(path, fixture::EncodeJpeg(800, 600, [i](int x, int y) {
      return fixture::Rgb{(uint8_t)(x / 4), (uint8_t)(y / 3), (uint8_t)(120 * i)};
    }));
    found.push_back(path);
  }
  return found;
}

// The songs' list box is there while music plays.
bool MusicPlays(HWND saver) {
  HWND scene = harness::FindChild(saver, harness::kSceneClass);
  return scene && FindWindowExA(scene, nullptr, "LISTBOX", "For Songs") != nullptr;
}

TEST(SaverLife, MadeInstalledRunConfiguredAndRemoved) {
  fixture::ScratchFolder scratch("life");
  const std::string name = fixture::UniqueName("Life Saver ");

  // Made: the photographs, two songs and the program, laid out by
  // makesaver.exe in a folder it makes, with a space in its path.
  const std::string made = scratch / "made here";
  std::string command = Quoted(fixture::Deliverable("makesaver.exe")) + " --folder " +
                        Quoted(made) + " --name " + Quoted(name) +
                        " --banner \"A whole life\" --copies 1 --spin 1,2,0";
  for (const std::string &photo : Photographs(scratch)) command += " --picture " + Quoted(photo);
  for (int i = 0; i < 2; i++) {
    std::string song = scratch / ("song" + std::to_string(i) + ".wav");
    fixture::WriteFile(song, fixture::WavSong(1500));
    command += " --song " + Quoted(song);
  }
  ASSERT_EQ(fixture::RunProcess(command, kWaitMs), 0) << command;
  ASSERT_TRUE(fixture::FileExists(made + "\\" + name + ".dat"));
  ASSERT_TRUE(fixture::FileExists(made + "\\" + name + ".scr"));

  // Installed.
  const std::string installed = RunForOutput(fixture::Deliverable("installsaver.exe") + " \"" +
                                             made + "\" \"" + name + "\"");
  const std::string saver = Field(installed, "saver"), data = Field(installed, "data"),
                    install = Field(installed, "install");
  ASSERT_FALSE(saver.empty()) << installed;
  const std::string uninstall_key = kUninstallRoot + name;
  const std::string uninstall = TextValue(HKEY_LOCAL_MACHINE, uninstall_key, "UninstallString");
  ASSERT_FALSE(uninstall.empty());
  EXPECT_NE(TextValue(HKEY_CURRENT_USER, "Control Panel\\Desktop", "SCRNSAVE.EXE"), "");
  EXPECT_TRUE(fixture::FileExists(data + "\\juk00001.wav"));

  {  // Full screen: the scene, the banner band and the songs.
    harness::SaverProcess run(saver, "/s");
    HWND window = harness::WaitForFullScreenSaver(run.pid(), kWaitMs);
    ASSERT_NE(window, nullptr);
    RECT scene = harness::RectInParent(harness::FindChild(window, harness::kSceneClass));
    const int line = harness::BannerLineHeight("A whole life");
    EXPECT_EQ(scene.bottom, GetSystemMetrics(SM_CYSCREEN) - line);
    EXPECT_TRUE(harness::WaitUntil([&] { return MusicPlays(window); }, kWaitMs));
    // The banner enters from the right within a few ticks.
    const int band = GetSystemMetrics(SM_CYSCREEN) - line, width = GetSystemMetrics(SM_CXSCREEN);
    EXPECT_TRUE(harness::WaitUntil([&] {
      harness::Capture c = harness::CaptureScreen(width - 200, band, 200, line);
      for (uint32_t p : c.pixels)
        if (p & 0xFFFFFF) return true;
      return false;
    }, kWaitMs));
    harness::PressKey(VK_SPACE);
    EXPECT_TRUE(run.WaitForExit(kWaitMs));
  }

  {  // In a preview host: the scene, no songs.
    driver::HostWindow host;
    harness::SaverProcess preview(saver, "/p " + std::to_string((UINT_PTR)host.handle()));
    HWND child = nullptr;
    ASSERT_TRUE(harness::WaitUntil([&] {
      child = harness::FindChild(host.handle(), harness::kSaverClass);
      return child && harness::FindChild(child, harness::kSceneClass);
    }, kWaitMs));
    EXPECT_EQ(harness::WindowText(child), "Preview");
    harness::Pump(500);
    EXPECT_FALSE(MusicPlays(child));
    DestroyWindow(host.handle());  // the preview ends with its host
    EXPECT_TRUE(preview.WaitForExit(kWaitMs));
  }

  {  // Configured: "&Enable Sound" cleared, OK.
    driver::HostWindow host;
    driver::SaverProcess config(saver, host.Argument());
    HWND dialog = config.WaitForDialog(name + " Screen Saver");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(driver::IsChecked(dialog, 1003));
    SendMessageA(GetDlgItem(dialog, 1003), BM_SETCHECK, BST_UNCHECKED, 0);
    driver::Press(dialog, IDOK);
    EXPECT_GE(config.WaitForExit(), 0);
    DWORD sound = 1;
    ASSERT_TRUE(driver::ReadSound(name, &sound));
    EXPECT_EQ(sound, 0u);
  }

  {  // Full screen again: no song plays.
    harness::SaverProcess run(saver, "/s");
    HWND window = harness::WaitForFullScreenSaver(run.pid(), kWaitMs);
    ASSERT_NE(window, nullptr);
    harness::Pump(1500);
    EXPECT_FALSE(MusicPlays(window));
    harness::PressKey(VK_SPACE);
    EXPECT_TRUE(run.WaitForExit(kWaitMs));
  }

  // Removed, silently, from the uninstall entry; its batch file runs in the
  // root of the install folder's drive.
  EXPECT_EQ(fixture::RunProcess(uninstall + " /S", kWaitMs, install), 0);
  EXPECT_TRUE(harness::WaitUntil([&] { return !fixture::FileExists(install); }, 90000))
      << "the uninstaller and its folder go once it has ended";
  EXPECT_TRUE(harness::WaitUntil([&] { return !fixture::FileExists("C:\\DelUS.bat"); }, 30000));
  EXPECT_FALSE(fixture::FileExists(saver));
  EXPECT_FALSE(fixture::FileExists(data + "\\" + name + ".dat"));
  EXPECT_FALSE(fixture::FileExists(data + "\\juk00001.wav"));
  EXPECT_FALSE(fixture::FileExists(data + "\\juk00002.wav"));
  EXPECT_FALSE(driver::KeyExists(HKEY_LOCAL_MACHINE, uninstall_key));
  EXPECT_FALSE(driver::KeyExists(HKEY_CURRENT_USER, driver::SettingsKey(name)));
  // What stays is what the uninstaller never names: the empty data folder
  // (it deletes the listed files, not their folders) and the screen-saver
  // choice of the desktop settings, which now names a missing file.
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((data + "\\*").c_str(), &fd);
  int entries = 0;
  if (h != INVALID_HANDLE_VALUE) {
    do entries += strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..");
    while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  EXPECT_EQ(entries, 0);
  RemoveDirectoryA(data.c_str());
}

// Made with the authoring window, Lumivale.exe, as its user makes one: the
// photographs named on its command line (as when dropped on the program),
// the folder, the name and the banner typed, Make pressed. Its folder holds
// the very bytes makesaver.exe makes of the same choices, so the life above
// holds for it too: of JPEG photographs, and of a phone's HEIC with PNG and
// WebP beside it (a pyramid), converted once by both; and so does its setup
// program. The saver made of the converted ones runs full screen, and the
// look inside finds every picture shown as expected.
TEST(SaverLife, TheWindowMakesWhatMakesaverMakes) {
  fixture::ScratchFolder scratch("window");
  const std::string fixtures = PHOTO_FIXTURES;
  const std::vector<std::vector<std::string>> sets = {
      Photographs(scratch),
      {fixtures + "\\heic-turned.heic", fixtures + "\\heic-display-p3.heic",
       fixtures + "\\png-alpha.png", fixtures + "\\webp-lossy.webp", fixtures + "\\webp-alpha.webp"}};
  for (const std::vector<std::string> &set : sets) {
    SCOPED_TRACE(set[0]);
    const std::string name = fixture::UniqueName("Window Saver ");
    const std::string by_window = scratch / (name + " by window"),
                      by_command = scratch / (name + " by command");
    std::string command = Quoted(fixture::Deliverable("makesaver.exe")) + " --folder " +
                          Quoted(by_command) + " --name " + Quoted(name) +
                          " --banner \"Made in a window\"";
    std::string photos;
    for (const std::string &photo : set) {
      command += " --picture " + Quoted(photo);
      photos += " " + Quoted(photo);
    }
    ASSERT_EQ(fixture::RunProcess(command, kWaitMs), 0) << command;

    harness::SaverProcess tool(fixture::Deliverable("Lumivale.exe"), photos);
    HWND window = nullptr;
    ASSERT_TRUE(harness::WaitUntil([&] {
      return (window = harness::FindTopWindow(tool.pid(), authoring::kAuthoringClass)) != nullptr;
    }, kWaitMs));
    const auto item = [&](int id) { return GetDlgItem(window, id); };
    EXPECT_TRUE(harness::WaitUntil([&] {
      return SendMessageA(item(authoring::kPictureList), LVM_GETITEMCOUNT, 0, 0) == (LRESULT)set.size();
    }, kWaitMs)) << "the photographs of the command line are in its list";
    for (const auto &typed : {std::make_pair(authoring::kFolder, by_window),
                              std::make_pair(authoring::kName, name),
                              std::make_pair(authoring::kBanner, std::string("Made in a window"))})
      SendMessageA(item(typed.first), WM_SETTEXT, 0, (LPARAM)typed.second.c_str());
    SendMessageA(item(authoring::kMake), BM_CLICK, 0, 0);
    std::string status;
    EXPECT_TRUE(harness::WaitUntil([&] {
      status = harness::WindowText(item(authoring::kStatus));
      return status.rfind("Made ", 0) == 0;
    }, kWaitMs)) << status;

    for (const char *file : {".scr", ".dat"}) {
      std::string made, expected;
      ASSERT_TRUE(fixture::ReadFile(by_window + "\\" + name + file, &made)) << file;
      ASSERT_TRUE(fixture::ReadFile(by_command + "\\" + name + file, &expected)) << file;
      EXPECT_TRUE(made == expected) << file << " differs from makesaver.exe's";
    }

    // Given as its setup program: made in the window as makesaver.exe makes
    // it. Where ORVELL_GIVE_SETUP_TO names a folder, the JPEG saver's setup
    // program goes there, for another machine to install
    // (tests/release/from-zip).
    const std::string setup_file = name + " Setup.exe";
    command = Quoted(fixture::Deliverable("makesaver.exe")) + " --setup " +
              Quoted(by_command + "\\" + setup_file) + " --name " + Quoted(name) +
              " --banner \"Made in a window\"";
    for (const std::string &photo : set) command += " --picture " + Quoted(photo);
    ASSERT_EQ(fixture::RunProcess(command, kWaitMs), 0) << command;
    SendMessageA(item(authoring::kMakeSetup), BM_CLICK, 0, 0);
    EXPECT_TRUE(harness::WaitUntil([&] {
      status = harness::WindowText(item(authoring::kStatus));
      return status.rfind("Made the setup program", 0) == 0;
    }, kWaitMs)) << status;
    std::string made, expected;
    ASSERT_TRUE(fixture::ReadFile(by_window + "\\" + setup_file, &made));
    ASSERT_TRUE(fixture::ReadFile(by_command + "\\" + setup_file, &expected));
    EXPECT_TRUE(made == expected) << "the setup program differs from makesaver.exe's";
    char given[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("ORVELL_GIVE_SETUP_TO", given, sizeof given);
    if (&set == &sets.front() && n > 0 && n < sizeof given) {
      EXPECT_TRUE(fixture::WriteFile(std::string(given) + "\\" + setup_file, made));
    }
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(tool.WaitForExit(kWaitMs));
  }

  // The converted saver, from its folder: full screen with its scene, and
  // every picture decoded as the saver decodes it.
  const std::string folder = scratch / "converted";
  std::string command = Quoted(fixture::Deliverable("makesaver.exe")) + " --folder " +
                        Quoted(folder) + " --name Converted";
  for (const std::string &photo : sets[1]) command += " --picture " + Quoted(photo);
  ASSERT_EQ(fixture::RunProcess(command, kWaitMs), 0);
  const std::string info =
      RunForOutput(Quoted(fixture::Deliverable("makesaver.exe")) + " --info " + Quoted(folder));
  EXPECT_NE(info.find("Everything shows as expected."), std::string::npos) << info;
  harness::SaverProcess run(folder + "\\Converted.scr", "/s");
  HWND saver = harness::WaitForFullScreenSaver(run.pid(), kWaitMs);
  ASSERT_NE(saver, nullptr);
  EXPECT_TRUE(harness::WaitUntil([&] { return harness::FindChild(saver, harness::kSceneClass) != nullptr; },
                                 kWaitMs));
  harness::Pump(1000);
  EXPECT_NE(harness::FindChild(saver, harness::kSceneClass), nullptr) << "the scene stays";
  harness::PressKey(VK_SPACE);
  EXPECT_TRUE(run.WaitForExit(kWaitMs));
}

// A saver's name that is not one plain file name would put its files and
// keys elsewhere: the installer refuses it and makes nothing.
TEST(SaverLife, InstallerRefusesNamesThatAreNotPlainFileNames) {
  fixture::ScratchFolder source("badname");
  char program_files[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, program_files), S_OK);
  const std::string escape = fixture::UniqueName("escaped");
  for (const std::string name : {"..\\" + escape, "a/" + escape, std::string("."),
                                 std::string(".."), escape + ":x", escape + "*", std::string("")}) {
    SCOPED_TRACE(name);
    const std::string out = RunForOutput(fixture::Deliverable("installsaver.exe") + " " +
                                         Quoted(source.path()) + " " + Quoted(name));
    EXPECT_EQ(out, "");
  }
  EXPECT_FALSE(fixture::FileExists(std::string(program_files) + "\\" + escape));
  EXPECT_FALSE(driver::KeyExists(HKEY_LOCAL_MACHINE, kUninstallRoot + std::string("..")));
}

}  // namespace
