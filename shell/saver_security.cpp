/*
 * Looks up the current user's secure-saver setting in the registry, the policy key first and the
 * desktop key only when the policy yields no value.
 */
#include "saver_security.h"

#include <windows.h>

namespace {
constexpr char kPolicyDesktopKey[] = "Software\\Policies\\Microsoft\\Windows\\Control Panel\\Desktop";
constexpr char kDesktopKey[] = "Control Panel\\Desktop";
constexpr char kSecureValue[] = "ScreenSaverIsSecure";
}  // namespace

int IsSaverSecure() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kPolicyDesktopKey, 0, KEY_QUERY_VALUE, &key) ==
      ERROR_SUCCESS) {
    // Read as a number whatever its type: bytes not delivered count as zero.
    DWORD value = 0, size = sizeof value;
    LONG rc = RegQueryValueExA(key, kSecureValue, nullptr, nullptr, (BYTE *)&value, &size);
    RegCloseKey(key);
    // A failed query, including one for data longer than a DWORD, falls through to the desktop
    // key.
    if (rc == ERROR_SUCCESS) return (int)value;
  }
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return 1;
  // Zero-filled, so an empty value reads as not protected.
  char text[32] = {};
  DWORD size = sizeof text;
  LONG rc = RegQueryValueExA(key, kSecureValue, nullptr, nullptr, (BYTE *)text, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return 1;
  return text[0] == '1';
}
