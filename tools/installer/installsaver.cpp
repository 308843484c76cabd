// installsaver: installs a saver folder made by makesaver the way the
// authoring tool's installer does, so that Windows lists the saver and its
// uninstaller can remove it:
//   <Name>.scr                 in the system folder (or the install folder)
//   <Name>.dat and the songs   in <common application data>\Tarnwick LLC\Lumivale\<Name>
//   uninstaller.exe, INSTALL.LOG in <Program Files>\Lumivale Savers\<Name>
// plus the uninstall entry and the current user's screen-saver selection.
// It prints one "key=value" line per place, for people and for tests.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shared_names.h"

namespace {

constexpr char kUsage[] =
    "usage: installsaver FOLDER NAME [--scr-in-install-folder] [--install-folder DIR] [--no-select]\n"
    "Installs FOLDER\\NAME.scr, FOLDER\\NAME.dat and FOLDER\\%s (as laid out by makesaver)\n"
    "with the uninstaller that lies beside this program.\n";

std::string ShellFolder(int csidl) {
  char buf[MAX_PATH] = "";
  if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, buf) != S_OK) return "";
  return buf;
}

std::string OwnFolder() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string s(buf, n);
  return s.substr(0, s.find_last_of('\\'));
}

void MakeFolders(const std::string &path) {
  for (size_t i = 3; i <= path.size(); i++)
    if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

// A saver's name becomes a file name and the last part of three folders
// and two keys, so it must be one plain file name: no folder separators, no
// characters that file names cannot hold, and not "." or "..".
bool IsPlainName(const std::string &name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 32 || strchr("\\/:*?\"<>|", c)) return false;
  return true;
}

bool Copy(const std::string &from, const std::string &to) {
  if (CopyFileA(from.c_str(), to.c_str(), FALSE)) return true;
  fprintf(stderr, "installsaver: cannot copy %s to %s\n", from.c_str(), to.c_str());
  return false;
}

bool SetText(HKEY key, const char *name, const std::string &value) {
  return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)value.c_str(),
                        (DWORD)value.size() + 1) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const char *name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, sizeof value) ==
         ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3 || std::string(argv[1]) == "--help") {
    fprintf(argc < 3 ? stderr : stdout, kUsage, kSongPattern);
    return argc < 3 ? 2 : 0;
  }
  const std::string source = argv[1], name = argv[2];
  if (!IsPlainName(name)) {
    fprintf(stderr, "installsaver: \"%s\" is not a plain file name\n", name.c_str());
    return 2;
  }
  bool scr_in_install = false, select = true;
  std::string install = ShellFolder(CSIDL_PROGRAM_FILES) + kInstallSubfolder + name;
  for (int i = 3; i < argc; i++) {
    std::string opt = argv[i];
    if (opt == "--scr-in-install-folder") scr_in_install = true;
    else if (opt == "--no-select") select = false;
    else if (opt == "--install-folder" && i + 1 < argc) install = argv[++i];
    else {
      fprintf(stderr, kUsage, kSongPattern);
      return 2;
    }
  }
  const std::string common = ShellFolder(CSIDL_COMMON_APPDATA);
  char system[MAX_PATH];
  GetSystemDirectoryA(system, sizeof system);
  if (common.empty()) {
    fputs("installsaver: no common application-data folder\n", stderr);
    return 1;
  }
  const std::string data = common + kDataSubfolder + name;
  const std::string scr = (scr_in_install ? install : std::string(system)) + "\\" + name + ".scr";
  MakeFolders(data);
  MakeFolders(install);

  // The saver file comes first in the log: the uninstaller takes the
  // saver's name from it.
  std::vector<std::string> installed = {scr, data + "\\" + name + ".dat"};
  if (!Copy(source + "\\" + name + ".scr", scr) ||
      !Copy(source + "\\" + name + ".dat", installed[1]) ||
      !Copy(OwnFolder() + "\\uninstaller.exe", install + "\\uninstaller.exe"))
    return 1;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((source + "\\" + kSongPattern).c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string song = data + "\\" + found.cFileName;
      if (!Copy(source + "\\" + found.cFileName, song)) {
        FindClose(search);
        return 1;
      }
      installed.push_back(song);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }

  std::string log;
  for (const std::string &path : installed) log += path + "\r\n";
  FILE *f = fopen((install + "\\INSTALL.LOG").c_str(), "wb");
  if (!f || fwrite(log.data(), 1, log.size(), f) != log.size()) {
    if (f) fclose(f);
    fputs("installsaver: cannot write INSTALL.LOG\n", stderr);
    return 1;
  }
  fclose(f);

  const std::string uninstall = "\"" + install + "\\uninstaller.exe\"";
  HKEY key;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, (kUninstallRoot + name).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    fputs("installsaver: cannot write the uninstall entry\n", stderr);
    return 1;
  }
  SetText(key, "DisplayName", name + " Screen Saver");
  SetText(key, "UninstallString", uninstall);
  SetText(key, "InstallLocation", install);
  SetText(key, "DisplayIcon", scr);
  SetText(key, "Publisher", kPublisher);
  SetNumber(key, "VersionMajor", 6);
  SetNumber(key, "VersionMinor", 0);
  RegCloseKey(key);

  if (select && RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_SET_VALUE,
                              &key) == ERROR_SUCCESS) {
    char short_scr[MAX_PATH];
    DWORD n = GetShortPathNameA(scr.c_str(), short_scr, sizeof short_scr);
    SetText(key, "SCRNSAVE.EXE", n && n < sizeof short_scr ? short_scr : scr);
    SetText(key, "ScreenSaveActive", "1");
    RegCloseKey(key);
  }

  printf("saver=%s\ndata=%s\ninstall=%s\nuninstall=%s\n", scr.c_str(), data.c_str(),
         install.c_str(), uninstall.c_str());
  return 0;
}
