#include "saver_password.h"

#include <cstring>

namespace {

constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kVerifyModule[] = "PASSWORD.CPL";
constexpr char kChangeModule[] = "MPR.DLL";
constexpr char kPasswordKind[] = "SCRSAVE";  // the provider's name for this password

using VerifyFn = BOOL(WINAPI *)(HWND);
using ChangeFn = DWORD(WINAPI *)(LPCSTR, HWND, DWORD, DWORD);

// A provider module loaded from the system folder only: one placed beside
// the saver must not be able to answer for the password.
HMODULE LoadProvider(const char *name) {
  char path[MAX_PATH];
  UINT n = GetSystemDirectoryA(path, sizeof path);
  if (n == 0 || n + 1 + strlen(name) >= sizeof path) return nullptr;
  if (path[n - 1] != '\\') strcat(path, "\\");
  strcat(path, name);
  return LoadLibraryA(path);
}

}  // namespace

int IsPasswordPlatform() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

int SaverPasswordIsSet() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  BYTE data[16] = {};
  DWORD type = 0, size = sizeof data - 1;
  LONG rc = RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return 0;
  // Stored as a number; a text "1" from a hand-edited registry counts too.
  if (type == REG_SZ) return data[0] == '1';
  DWORD value = 0;
  memcpy(&value, data, size < sizeof value ? size : sizeof value);
  return value != 0;
}

int VerifySaverPassword(HWND window) {
  HMODULE provider = LoadProvider(kVerifyModule);
  if (!provider) return 1;
  int may_close = 1;
  if (auto verify = (VerifyFn)(void *)GetProcAddress(provider, "VerifyScreenSavePwd"))
    may_close = verify(window) != FALSE;
  FreeLibrary(provider);
  return may_close;
}

int ChangeSaverPassword(HWND parent) {
  HMODULE provider = LoadProvider(kChangeModule);
  if (!provider) return 0;
  int shown = 0;
  if (auto change = (ChangeFn)(void *)GetProcAddress(provider, "PwdChangePasswordA")) {
    change(kPasswordKind, parent, 0, 0);
    shown = 1;
  }
  FreeLibrary(provider);
  return shown;
}
