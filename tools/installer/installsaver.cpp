// installsaver: installs a saver folder made by makesaver, by the one
// install that every saver's setup program runs too (saver_install.h), so
// that Windows lists the saver and its uninstaller can remove it. It prints
// one "key=value" line per place, for people and for tests.
#include <windows.h>

#include <cstdio>
#include <string>

#include "saver_install.h"
#include "file_names.h"
#include "shared_names.h"

namespace {

// This is a printf format: each print must pass kSongPattern for its %s, and a literal percent
// sign would have to be doubled.
constexpr char kUsage[] =
    "usage: installsaver FOLDER NAME [--scr-in-install-folder] [--install-folder DIR] [--no-select]\n"
    "Installs FOLDER\\NAME.scr, FOLDER\\NAME.dat and FOLDER\\%s (as laid out by makesaver)\n"
    "with the uninstaller that lies beside this program.\n";

std::string OwnFolder() {
  char buf[MAX_PATH];
  // When the path does not fit, the call returns the buffer's size, so a cut-off path is dropped
  // and the result is empty.
  const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  const std::string s(buf, n < sizeof buf ? n : 0);
  return s.substr(0, s.find_last_of('\\'));
}

// One file of the folder, whole; 0 when it is not there.
int AddFile(install::InstallRequest *r, install::Place place, const std::string &name,
            const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a) ||
      (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    fprintf(stderr, "installsaver: cannot read %s\n", path.c_str());
    return 0;
  }
  install::InstallFile f;
  f.place = place;
  f.name = name;
  f.source_path = path;
  // The high half is widened before the shift, which would be undefined on 32 bits. InstallSaver
  // copies exactly this many bytes and fails if the file has become shorter.
  f.size = (uint64_t)a.nFileSizeHigh << 32 | a.nFileSizeLow;
  r->files.push_back(f);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3 || std::string(argv[1]) == "--help") {
    fprintf(argc < 3 ? stderr : stdout, kUsage, kSongPattern);
    return argc < 3 ? 2 : 0;
  }
  const std::string source = argv[1];
  install::InstallRequest r;
  r.name = argv[2];
  // InstallSaver tests the name too, but it is already joined into source paths before that call.
  if (!IsPlainFileName(r.name)) {
    fprintf(stderr, "installsaver: \"%s\" is not a plain file name\n", r.name.c_str());
    return 2;
  }
  // A last --install-folder without a value falls through to the usage text, like an unknown
  // option.
  for (int i = 3; i < argc; i++) {
    const std::string opt = argv[i];
    if (opt == "--scr-in-install-folder") r.scr_in_install_folder = true;
    else if (opt == "--no-select") r.select = false;
    else if (opt == "--install-folder" && i + 1 < argc) r.install_folder = argv[++i];
    else {
      fprintf(stderr, kUsage, kSongPattern);
      return 2;
    }
  }
  using install::Place;
  // The place decides the target and the logging: of these files, InstallSaver lists the saver
  // program and those for the data folder.
  if (!AddFile(&r, Place::kSaverProgram, r.name + ".scr", source + "\\" + r.name + ".scr") ||
      !AddFile(&r, Place::kDataFolder, r.name + ".dat", source + "\\" + r.name + ".dat") ||
      !AddFile(&r, Place::kInstallFolder, kUninstallerName,
               OwnFolder() + "\\" + kUninstallerName))
    return 1;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((source + "\\" + kSongPattern).c_str(), &found);
  // Finding no match is no error; the saver is then installed without such files.
  if (search != INVALID_HANDLE_VALUE) {
    int ok = 1;
    // FindFirstFileA has already delivered the first match, so it is added before the next is
    // asked for.
    do ok = AddFile(&r, Place::kDataFolder, found.cFileName, source + "\\" + found.cFileName);
    while (ok && FindNextFileA(search, &found));
    FindClose(search);
    if (!ok) return 1;
  }

  install::InstallPlaces places;
  std::string error;
  // Up to here nothing on the system has changed, so the earlier returns have nothing to undo.
  if (!install::InstallSaver(r, &places, &error)) {
    fprintf(stderr, "installsaver: %s\n", error.c_str());
    return 1;
  }
  // The uninstall value carries its own double quotes, as in the uninstall entry; the other three
  // are bare paths.
  printf("saver=%s\ndata=%s\ninstall=%s\nuninstall=%s\n", places.saver.c_str(),
         places.data.c_str(), places.install.c_str(), places.uninstall.c_str());
  return 0;
}
