#include "saver_install.h"

#include <shlobj.h>

#include <cstdio>
#include <cstring>

#include "install_log.h"
#include "orvell_version.h"
#include "setup_payload.h"
#include "shared_names.h"

namespace install {
namespace {

constexpr char kBackupSuffix[] = "~previous";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";

std::string ShellFolder(int csidl) {
  char buf[MAX_PATH] = "";
  if (SHGetFolderPathA(nullptr, csidl, nullptr, 0, buf) != S_OK) return "";
  return buf;
}

// The system folder a 32-bit program's saver belongs in. On 64-bit Windows
// that is SysWOW64 (the 32-bit system folder, which the screen-saver
// settings list beside System32): a 32-bit program that writes "System32"
// lands there through the file-system redirection, but the path it wrote
// would then name a file that 64-bit programs do not find. So the path is
// SysWOW64's own, and it is what the log, the uninstall entry and the
// desktop's choice hold.
std::string SaverSystemFolder() {
  char buf[MAX_PATH] = "";
  using Wow64Folder = UINT(WINAPI *)(LPSTR, UINT);
  const Wow64Folder wow64 = (Wow64Folder)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                  "GetSystemWow64DirectoryA");
  UINT n = wow64 ? wow64(buf, sizeof buf) : 0;  // 0 on 32-bit Windows
  if (n == 0 || n >= sizeof buf) n = GetSystemDirectoryA(buf, sizeof buf);
  return n && n < sizeof buf ? std::string(buf, n) : "";
}

std::string FolderOf(const std::string &path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string Folded(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}
bool SamePath(const std::string &a, const std::string &b) { return Folded(a) == Folded(b); }
bool Inside(const std::string &path, const std::string &folder) {
  return !folder.empty() && path.size() > folder.size() + 1 &&
         SamePath(path.substr(0, folder.size() + 1), folder + "\\");
}

bool IsFile(const std::string &path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadText(HKEY root, const std::string &key, const char *name) {
  HKEY h;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return "";
  char buf[MAX_PATH + 1] = "";
  DWORD size = sizeof buf - 1, type = 0;
  const LONG r = RegQueryValueExA(h, name, nullptr, &type, (BYTE *)buf, &size);
  RegCloseKey(h);
  return r == ERROR_SUCCESS && type == REG_SZ ? std::string(buf) : "";
}

// A key's values as they were, to be put back.
struct KeySnapshot {
  bool existed = false;
  struct Value {
    std::string name;
    DWORD type;
    std::string data;
  };
  std::vector<Value> values;
};

KeySnapshot Snapshot(HKEY root, const std::string &key) {
  KeySnapshot s;
  HKEY h;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return s;
  s.existed = true;
  for (DWORD i = 0;; i++) {
    char name[16384];
    DWORD name_size = sizeof name, type = 0, data_size = 0;
    if (RegEnumValueA(h, i, name, &name_size, nullptr, &type, nullptr, &data_size) != ERROR_SUCCESS)
      break;
    std::string data(data_size, '\0');
    name_size = sizeof name;
    if (RegEnumValueA(h, i, name, &name_size, nullptr, &type, (BYTE *)&data[0], &data_size) !=
        ERROR_SUCCESS)
      break;
    data.resize(data_size);
    s.values.push_back({std::string(name, name_size), type, data});
  }
  RegCloseKey(h);
  return s;
}

void DeleteAllValues(HKEY h) {
  char name[16384];
  DWORD size = sizeof name;
  while (RegEnumValueA(h, 0, name, &size, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) {
    if (RegDeleteValueA(h, name) != ERROR_SUCCESS) break;
    size = sizeof name;
  }
}

void Restore(HKEY root, const std::string &key, const KeySnapshot &s) {
  if (!s.existed) {
    RegDeleteKeyA(root, key.c_str());
    return;
  }
  HKEY h;
  if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                      nullptr, &h, nullptr) != ERROR_SUCCESS)
    return;
  DeleteAllValues(h);
  for (const KeySnapshot::Value &v : s.values)
    RegSetValueExA(h, v.name.c_str(), 0, v.type, (const BYTE *)v.data.data(), (DWORD)v.data.size());
  RegCloseKey(h);
}

LONG SetText(HKEY key, const char *name, const std::string &value) {
  return RegSetValueExA(key, name, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)value.size() + 1);
}
LONG SetNumber(HKEY key, const char *name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, (const BYTE *)&value, sizeof value);
}

// The entries of an install log.
std::vector<std::string> LogEntries(const std::string &path) {
  std::vector<std::string> entries;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return entries;
  const NextLogByte next = [](void *source, unsigned char *byte) {
    const int c = fgetc((FILE *)source);
    if (c == EOF) return 0;
    *byte = (unsigned char)c;
    return 1;
  };
  char entry[kPathBuffer];
  while (ReadLogEntryFrom(next, f, entry, sizeof entry) != 0) entries.push_back(entry);
  fclose(f);
  return entries;
}

// What one install run has changed so far, taken back unless it ends well.
struct Journal {
  std::vector<std::string> folders_made;   // outermost first
  std::vector<std::string> files_written;  // by this run
  struct Moved {
    std::string path, backup;
  };
  std::vector<Moved> moved;  // an earlier install's files, moved aside
  std::vector<std::pair<std::string, KeySnapshot>> keys;  // under HKLM
  bool committed = false;

  // The run ended well: what was moved aside goes.
  void Commit() {
    committed = true;
    for (const Moved &m : moved)
      if (!DeleteFileA(m.backup.c_str()))
        MoveFileExA(m.backup.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }

  ~Journal() {
    if (committed) return;
    for (size_t i = keys.size(); i-- > 0;) Restore(HKEY_LOCAL_MACHINE, keys[i].first, keys[i].second);
    for (const std::string &f : files_written) DeleteFileA(f.c_str());
    for (const Moved &m : moved) MoveFileExA(m.backup.c_str(), m.path.c_str(), 0);
    for (size_t i = folders_made.size(); i-- > 0;) RemoveDirectoryA(folders_made[i].c_str());
  }
};

bool MakeFolders(const std::string &path, Journal *j) {
  for (size_t i = 3; i <= path.size(); i++)
    if (i == path.size() || path[i] == '\\') {
      const std::string part = path.substr(0, i);
      if (CreateDirectoryA(part.c_str(), nullptr)) j->folders_made.push_back(part);
    }
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Moves an earlier file at path aside; 1 when there was none or it moved.
int MoveAside(const std::string &path, Journal *j, std::string *error) {
  if (!IsFile(path)) return 1;
  const std::string backup = path + kBackupSuffix;
  DeleteFileA(backup.c_str());  // one left by a run that was cut off
  if (!MoveFileExA(path.c_str(), backup.c_str(), 0)) {
    *error = "cannot replace " + path + ": " + SystemMessage(GetLastError());
    return 0;
  }
  j->moved.push_back({path, backup});
  return 1;
}

// The bytes one install run has written of all it writes, told on.
struct Copying {
  const InstallProgress &progress;
  uint64_t done, total;
  bool Cancelled() const { return progress.cancel && *progress.cancel; }
};

// Writes a new file at path from size bytes of its source at offset, or
// from bytes when there is no source.
int WriteNewFile(const std::string &path, const InstallFile *from, const std::string *bytes,
                 Journal *j, Copying *copying, std::string *error) {
  HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    *error = "cannot write " + path + ": " + SystemMessage(GetLastError());
    return 0;
  }
  j->files_written.push_back(path);
  // The source: the file the caller holds open, or its path opened here.
  HANDLE opened = INVALID_HANDLE_VALUE;
  HANDLE in = from ? from->source_file : nullptr;
  if (from && !in) {
    opened = CreateFileA(from->source_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    in = opened;
  }
  int ok = 1;
  if (from) {
    LARGE_INTEGER at;
    at.QuadPart = (LONGLONG)from->offset;
    if (in == INVALID_HANDLE_VALUE || !SetFilePointerEx(in, at, nullptr, FILE_BEGIN)) {
      *error = "cannot read " + from->source_path + ": " + SystemMessage(GetLastError());
      ok = 0;
    }
  }
  const uint64_t total = from ? from->size : bytes->size();
  std::vector<char> buffer(1 << 20);
  for (uint64_t done = 0; ok && done < total;) {
    const DWORD want = (DWORD)(total - done < buffer.size() ? total - done : buffer.size());
    DWORD got = 0, wrote = 0;
    const char *chunk = bytes ? bytes->data() + done : buffer.data();
    if (copying->Cancelled()) {
      *error = kInstallCancelled;
      ok = 0;
    } else if (from && (!ReadFile(in, buffer.data(), want, &got, nullptr) || got != want)) {
      *error = "cannot read " + from->source_path + ": it ends early";
      ok = 0;
    } else if (!WriteFile(out, chunk, want, &wrote, nullptr) || wrote != want) {
      *error = "cannot write " + path + ": " + SystemMessage(GetLastError());
      ok = 0;
    } else {
      done += want;
      copying->done += want;
      if (copying->progress.written) copying->progress.written(copying->done, copying->total);
    }
  }
  if (opened != INVALID_HANDLE_VALUE) CloseHandle(opened);
  if (!CloseHandle(out) && ok) {
    *error = "cannot write " + path + ": " + SystemMessage(GetLastError());
    ok = 0;
  }
  return ok;
}

std::string TargetOf(const InstallFile &f, const InstallPlaces &p) {
  switch (f.place) {
    case Place::kSaverProgram: return p.saver;
    case Place::kDataFolder: return p.data + "\\" + f.name;
    case Place::kInstallFolder: break;
  }
  return p.install + "\\" + f.name;
}

}  // namespace

std::string SystemMessage(DWORD code) {
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string s = text;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
    s.pop_back();
  if (s.empty()) s = "error " + std::to_string(code);
  return s;
}

InstallPlaces PlacesFor(const InstallRequest &r, std::string *error) {
  InstallPlaces p;
  const std::string common = ShellFolder(CSIDL_COMMON_APPDATA);
  const std::string system = SaverSystemFolder();
  const std::string programs = ShellFolder(CSIDL_PROGRAM_FILES);
  if (common.empty() || system.empty() || (r.install_folder.empty() && programs.empty())) {
    *error = "the system's folders cannot be had";
    return p;
  }
  p.install = r.install_folder.empty() ? programs + kInstallSubfolder + r.name : r.install_folder;
  p.data = common + kDataSubfolder + r.name;
  p.saver = (r.scr_in_install_folder ? p.install : system) + "\\" + r.name + ".scr";
  p.uninstall = "\"" + p.install + "\\" + setup::kUninstallerName + "\"";
  return p;
}

int SelectScreenSaver(const std::string &saver) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  char short_path[MAX_PATH];
  const DWORD n = GetShortPathNameA(saver.c_str(), short_path, sizeof short_path);
  const int ok = SetText(key, "SCRNSAVE.EXE", n && n < sizeof short_path ? short_path : saver) ==
                     ERROR_SUCCESS &&
                 SetText(key, "ScreenSaveActive", "1") == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

int InstallSaver(const InstallRequest &r, InstallPlaces *places, std::string *error,
                 const InstallProgress &progress) {
  // A saver's name becomes a file name and the last part of three folders
  // and two keys, so it must be one plain file name.
  if (!setup::IsPlainFileName(r.name)) {
    *error = "\"" + r.name + "\" is not a plain file name";
    return 0;
  }
  InstallPlaces &p = *places;
  p = PlacesFor(r, error);
  if (p.saver.empty()) return 0;
  std::vector<std::string> targets;
  for (const InstallFile &f : r.files) targets.push_back(TargetOf(f, p));
  const std::string log_path = p.install + "\\INSTALL.LOG";
  targets.push_back(log_path);
  for (const std::string &t : targets)
    if (t.size() + sizeof kBackupSuffix > MAX_PATH) {
      *error = "the path " + t + " is too long";
      return 0;
    }

  // An earlier install of this name: its log where its uninstall entry
  // says, and the one in this run's install folder. Its saver program and
  // whatever it put into its data or install folder are moved aside with
  // the files this run replaces, so that none is left unlisted.
  const std::string key = kUninstallRoot + r.name;
  std::vector<std::string> old_folders = {p.install};
  const std::string old_install = ReadText(HKEY_LOCAL_MACHINE, key, "InstallLocation");
  if (!old_install.empty() && !SamePath(old_install, p.install)) old_folders.push_back(old_install);
  std::vector<std::string> earlier;
  for (const std::string &folder : old_folders) {
    const std::vector<std::string> entries = LogEntries(folder + "\\INSTALL.LOG");
    // Only what such an install can have put there: its saver program (the
    // first entry, named after the saver) and what lies in its folders.
    const std::string program = "\\" + r.name + ".scr";
    for (size_t i = 0; i < entries.size(); i++)
      if ((i == 0 && entries[0].size() > program.size() &&
           SamePath(entries[0].substr(entries[0].size() - program.size()), program)) ||
          Inside(entries[i], p.data) || Inside(entries[i], folder))
        earlier.push_back(entries[i]);
    earlier.push_back(folder + "\\" + setup::kUninstallerName);
    earlier.push_back(folder + "\\INSTALL.LOG");
  }

  Journal j;
  if (!MakeFolders(p.data, &j) || !MakeFolders(p.install, &j) ||
      !MakeFolders(FolderOf(p.saver), &j)) {
    *error = "cannot make the folders " + p.data + " and " + p.install + ": " +
             SystemMessage(GetLastError());
    return 0;
  }
  for (const std::string &t : targets)
    if (!MoveAside(t, &j, error)) return 0;
  std::vector<std::string> left;  // earlier files that would not move: listed, so the uninstaller takes them
  for (const std::string &e : earlier) {
    bool target = false;
    for (const std::string &t : targets) target = target || SamePath(t, e);
    std::string ignored;
    if (!target && !MoveAside(e, &j, &ignored)) left.push_back(e);
  }

  // The saver program first in the log: the uninstaller takes the saver's
  // name from it.
  std::string log = p.saver + "\r\n";
  for (size_t i = 0; i < r.files.size(); i++)
    if (r.files[i].place == Place::kDataFolder) log += targets[i] + "\r\n";
  for (const std::string &e : left) log += e + "\r\n";
  Copying copying = {progress, 0, log.size()};
  for (const InstallFile &f : r.files) copying.total += f.size;
  for (size_t i = 0; i < r.files.size(); i++)
    if (!WriteNewFile(targets[i], &r.files[i], nullptr, &j, &copying, error)) return 0;
  if (!WriteNewFile(log_path, nullptr, &log, &j, &copying, error)) return 0;
  // The last moment a cancel takes everything back.
  if (copying.Cancelled()) {
    *error = kInstallCancelled;
    return 0;
  }

  // One uninstall entry, whatever an earlier install left in it.
  j.keys.push_back({key, Snapshot(HKEY_LOCAL_MACHINE, key)});
  HKEY h;
  LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  if (status != ERROR_SUCCESS) {
    *error = "cannot write the uninstall entry: " + SystemMessage((DWORD)status);
    return 0;
  }
  DeleteAllValues(h);
  const LONG results[] = {
      SetText(h, "DisplayName", r.name + " Screen Saver"),
      SetText(h, "UninstallString", p.uninstall),
      SetText(h, "InstallLocation", p.install),
      SetText(h, "DisplayIcon", p.saver),
      SetText(h, "Publisher", kPublisher),
      SetNumber(h, "VersionMajor", ORVELL_VERSION_MAJOR),
      SetNumber(h, "VersionMinor", ORVELL_VERSION_MINOR),
      SetText(h, "DisplayVersion", ORVELL_VERSION_TEXT),
      SetNumber(h, "EstimatedSize", (DWORD)((copying.total + 1023) / 1024)),  // KiB
      SetNumber(h, "NoModify", 1),
      SetNumber(h, "NoRepair", 1),
  };
  RegCloseKey(h);
  for (LONG result : results)
    if (result != ERROR_SUCCESS) {
      *error = "cannot write the uninstall entry: " + SystemMessage((DWORD)result);
      return 0;
    }
  if (r.select && !SelectScreenSaver(p.saver)) {
    *error = "cannot make it the screen saver";
    return 0;
  }
  j.Commit();
  // An earlier install folder elsewhere goes too once it is empty.
  for (size_t i = 1; i < old_folders.size(); i++) RemoveDirectoryA(old_folders[i].c_str());
  return 1;
}

}  // namespace install
