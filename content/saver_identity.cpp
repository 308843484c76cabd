/*
 * Turns a module's file name into the path of its content file, reads that file by offset, and
 * stores one per-user registry value. BuildSaverDataPath drives the path work: SaverName gives the
 * name, and ResolveDataFolder tries the common data folder, then the registered install location,
 * then the program's own folder. The folder helpers report failure as an empty string, so the
 * buffer's first byte decides whether the next source is tried. The sound functions stand apart
 * from this and share BuildSettingsKeyPath.
 */
#include "saver_identity.h"

#include <cstring>

namespace {

constexpr char kCommonDataFallback[] = "All Users\\Application Data";
constexpr int kCsidlCommonAppData = 35;

using GetFolderPathFn = HRESULT(WINAPI *)(HWND, int, HANDLE, DWORD, LPSTR);

// Appends text to buf (size bytes); returns 0, leaving buf unchanged, when
// the result would not fit.
int Append(char *buf, size_t size, const char *text) {
  size_t have = strlen(buf), add = strlen(text);
  // Equality is refused too, because the terminator needs a byte: 259 characters fit a 260-byte
  // buffer, 260 do not.
  if (have + add >= size) return 0;
  memcpy(buf + have, text, add + 1);
  return 1;
}

int Exists(const char *path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// The module's file name, refused when the buffer cut it.
int ModuleFileName(HMODULE module, char *buf, DWORD size) {
  DWORD n = GetModuleFileNameA(module, buf, size);
  if (n == 0 || n >= size) {
    buf[0] = '\0';
    return 0;
  }
  return 1;
}

// The all-users application-data folder, from the shell or else below the
// Windows folder, without a trailing backslash; empty when neither gives one.
void CommonDataFolder(char *buf) {
  buf[0] = '\0';
  if (HMODULE shfolder = LoadLibraryA("SHFOLDER.DLL")) {
    auto get = (GetFolderPathFn)(void *)GetProcAddress(shfolder, "SHGetFolderPathA");
    // A failed call may leave text in buf; emptying it sends control on to the Windows folder
    // below.
    if (get && get(nullptr, kCsidlCommonAppData, nullptr, 0, buf) != S_OK) buf[0] = '\0';
    FreeLibrary(shfolder);
  }
  if (buf[0]) return;
  UINT n = GetWindowsDirectoryA(buf, kPathBuffer);
  if (n == 0 || n >= kPathBuffer) {
    buf[0] = '\0';
    return;
  }
  if (buf[n - 1] != '\\' && !Append(buf, kPathBuffer, "\\")) buf[0] = '\0';
  if (buf[0] && !Append(buf, kPathBuffer, kCommonDataFallback)) buf[0] = '\0';
}

// The uninstall key's "InstallLocation", followed by a backslash,
// when it names something that exists. The key is only read: a saver
// without an entry leaves none behind, and a user who may read it finds it.
void InstallLocationFolder(const char *saver_name, char *buf) {
  buf[0] = '\0';
  char key_path[1024] = "";
  if (!Append(key_path, sizeof key_path, kUninstallRoot) ||
      !Append(key_path, sizeof key_path, saver_name))
    return;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return;
  DWORD size = kPathBuffer - 1;  // room for the terminator the value may lack
  if (RegQueryValueExA(key, "InstallLocation", nullptr, nullptr, (BYTE *)buf, &size) ==
      ERROR_SUCCESS) {
    // The registry need not have stored a terminator: ten bytes without one give size 10, and
    // buf[10] ends the text.
    buf[size < kPathBuffer ? size : kPathBuffer - 1] = '\0';
    if (!Exists(buf) || !Append(buf, kPathBuffer, "\\")) buf[0] = '\0';
  } else {
    buf[0] = '\0';
  }
  RegCloseKey(key);
}

}  // namespace

int SaverNameFromPath(const char *module_path, char *out) {
  out[0] = '\0';
  if (!module_path || !module_path[0]) return 0;
  WIN32_FIND_DATAA found;
  const char *name;
  // The search turns a short 8.3 path into the long name; found is a local struct, so name stays
  // valid after FindClose.
  HANDLE search = FindFirstFileA(module_path, &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    name = found.cFileName;
  } else {
    const char *slash = strrchr(module_path, '\\');
    name = slash ? slash + 1 : module_path;
  }
  size_t len = strlen(name);
  // "my.saver.scr" gives "my.saver", length 8; ".scr" gives length 0 and is refused below.
  if (const char *dot = strrchr(name, '.')) len = (size_t)(dot - name);
  if (len == 0 || len >= (size_t)kPathBuffer) return 0;
  memcpy(out, name, len);
  out[len] = '\0';
  return 1;
}

int SaverName(HMODULE module, char *out) {
  char path[kPathBuffer];
  out[0] = '\0';
  return ModuleFileName(module, path, sizeof path) && SaverNameFromPath(path, out);
}

char *ResolveDataFolder(char *out) {
  char module_path[kPathBuffer];
  char saver_name[kPathBuffer];
  char work[kPathBuffer];
  out[0] = '\0';
  if (!ModuleFileName(nullptr, module_path, sizeof module_path)) return out;
  if (!SaverNameFromPath(module_path, saver_name)) return out;

  CommonDataFolder(work);
  if (work[0]) {
    // Existence is tested before the closing backslash is added; a failure at any step empties
    // work, so the next source is tried.
    if (Append(work, sizeof work, kDataSubfolder) && Append(work, sizeof work, saver_name) &&
        Exists(work) && Append(work, sizeof work, "\\")) {
      // the common-data sub-folder is DataFolder
    } else {
      work[0] = '\0';
    }
  }
  if (!work[0]) InstallLocationFolder(saver_name, work);
  if (!work[0]) {
    memcpy(work, module_path, sizeof work);
    // A module path without a folder gives no folder.
    char *slash = strrchr(work, '\\');
    if (!slash) return out;
    slash[1] = '\0';
  }

  // The long form goes in first and stays when the short form cannot be had or does not fit.
  strcpy(out, work);
  DWORD n = GetShortPathNameA(work, work, sizeof work);
  if (n >= 1 && n < (DWORD)kPathBuffer) strcpy(out, work);
  return out;
}

int BuildSaverDataPath(HMODULE module, char *path) {
  char name[kPathBuffer];
  if (!SaverName(module, name)) return 0;
  // The folder is found by the process's own name, while the file name comes from module, so the
  // two can differ when module is a DLL.
  if (!ResolveDataFolder(path)[0]) return 0;
  if (!Append(path, kPathBuffer, name) || !Append(path, kPathBuffer, ".dat")) {
    path[0] = '\0';
    return 0;
  }
  return 1;
}

HFILE OpenSaverDataFile(const char *path) { return _lopen(path, OF_READ | OF_SHARE_DENY_NONE); }

namespace {
uint32_t ReadAtHfile(void *file, uint32_t offset, void *buffer, uint32_t size) {
  HFILE h = *(HFILE *)file;
  if (!content::IsSeekableOffset(offset) || _llseek(h, (LONG)offset, FILE_BEGIN) != (LONG)offset)
    return 0;
  UINT got = _lread(h, buffer, size);
  // A failed _lread returns HFILE_ERROR, which as a UINT would pass for a huge count; 0 stands for
  // failure and end of file alike.
  return got == (UINT)HFILE_ERROR ? 0 : got;
}
}  // namespace

// ReadAtHfile reads the handle through this pointer on each call, so the HFILE variable must
// outlive the ContentFile's use.
content::ContentFile ContentFileOf(HFILE *file) { return {file, ReadAtHfile}; }

int BuildSettingsKeyPath(const char *title, char *key) {
  key[0] = '\0';
  if (!title[0] || strlen(title) > (size_t)content::kTitleMax) return 0;
  strcpy(key, kSettingsRoot);
  strcat(key, title);
  return 1;
}

DWORD ReadSoundSetting(const char *title) {
  char key_path[kPathBuffer];
  if (!BuildSettingsKeyPath(title, key_path)) return 1;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key_path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return 1;
  DWORD value = 0, size = sizeof value;
  // On entry size is the capacity, so a longer value fails and yields 1; a shorter one leaves the
  // remaining bytes zero.
  LONG rc = RegQueryValueExA(key, "Sound", nullptr, nullptr, (BYTE *)&value, &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? value : 1;
}

int WriteSoundSetting(const char *title, int enabled) {
  char key_path[kPathBuffer];
  if (!BuildSettingsKeyPath(title, key_path)) return 0;
  HKEY key;
  DWORD disposition;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS)
    return 0;
  DWORD value = enabled ? 1 : 0;
  LONG rc = RegSetValueExA(key, "Sound", 0, REG_DWORD, (const BYTE *)&value, sizeof value);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}
