// The uninstaller: removes one installed saver, the files its install log
// lists, its uninstall entry and its settings key, reports what is left in
// its folder, and hands over to its own removal. It shows no window of its
// own, only message boxes, and exits with 0 on every path.
#include <windows.h>

#include <array>

#include "install_log.h"
#include "path_text.h"
#include "run_mode.h"
#include "self_removal.h"
#include "shared_names.h"

namespace {

enum MessageId { kNotRemoved, kNeedsAdministrator, kConfirm, kLeftovers, kRemoved };

struct Message {
  const char *text;  // a %s takes the message's argument
  const char *title;
  UINT buttons;
  bool shown_when_silent;
};

constexpr std::array<Message, 5> kMessages = {{
    {"Program not removed", "Error!!!", MB_OK, true},
    {"This software was installed under an account with administrator rights. You should log "
     "onto an account with administrator rights to uninstall this software.",
     "Error!!!", MB_OK, true},
    {"Are you sure you want to completely remove %s and all of its components?",
     "Confirm File Deletion", MB_YESNO, false},
    {"Not all files associated with this program were deleted.  For a list of files that were "
     "added after installation, look in the directory '%s'.",
     "Not all files deleted", MB_OK, true},
    {"The program has been removed.", "Program Removed", MB_OK, false},
}};

constexpr std::array<const char *, 7> kUninstallValues = {
    "DisplayName", "UninstallString", "InstallLocation", "DisplayIcon",
    "Publisher",   "VersionMajor",    "VersionMinor"};
constexpr std::array<const char *, 3> kSettingsValues = {"Sound", "Duration", "Resize"};
// Room for either root followed by a SaverName of up to 259 characters.
constexpr size_t kKeyBuffer = sizeof kUninstallRoot + kPathBuffer;

// Shows a message box without owner; in SilentMode the messages that are
// left out return 0. The texts are short enough for wsprintf's 1024 bytes
// with an argument of up to 259 characters.
int ShowMessage(MessageId id, bool silent, const char *argument = "") {
  const Message &message = kMessages[id];
  if (silent && !message.shown_when_silent) return 0;
  char text[1024];
  wsprintfA(text, message.text, argument);
  return MessageBoxA(nullptr, text, message.title, message.buttons);
}

int IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) ? 1 : 0; }

int NextFileByte(void *source, unsigned char *byte) {
  DWORD got = 0;
  return ReadFile((HANDLE)source, byte, 1, &got, nullptr) && got == 1 ? 1 : 0;
}

// The next entry of the open log, as ReadLogEntryFrom reports it.
int ReadLogEntry(HANDLE file, char *buffer, int size) {
  return ReadLogEntryFrom(NextFileByte, file, buffer, size);
}

HANDLE OpenLog(const char *path) {
  return CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// The saver's name from the log's first entry; 0 when there is none.
int ReadSaverName(const char *log_path, char *name, size_t size) {
  HANDLE log = OpenLog(log_path);
  if (log == INVALID_HANDLE_VALUE) return 0;
  char entry[kPathBuffer];
  int found = ReadLogEntry(log, entry, sizeof entry);
  CloseHandle(log);
  return found != 0 && SaverNameFromEntry(entry, IsAnsiLeadByte, name, size);
}

LONG OpenOrCreateKey(HKEY root, const char *path, HKEY *key) {
  DWORD disposition = 0;
  return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         key, &disposition);
}

// Deletes every file the log lists, then the log; failures are ignored.
// A folder that a deletion leaves empty goes too: an empty data folder
// left behind would still be the first place a saver of that name looks
// for its content.
void DeleteListedFiles(const char *log_path) {
  HANDLE log = OpenLog(log_path);
  if (log == INVALID_HANDLE_VALUE) return;
  char entry[kPathBuffer];
  while (ReadLogEntry(log, entry, sizeof entry) != 0) {
    if (!DeleteFileA(entry)) continue;
    const char *slash = FindLastChar(entry, '\\', IsAnsiLeadByte);
    if (!slash) continue;
    entry[slash - entry] = '\0';
    RemoveDirectoryA(entry);  // only when empty
  }
  CloseHandle(log);
  DeleteFileA(log_path);
}

// Deletes the key's values and then the key; failures are ignored.
template <size_t N>
void RemoveKey(HKEY root, const char *path, const std::array<const char *, N> &values) {
  HKEY key;
  if (OpenOrCreateKey(root, path, &key) != ERROR_SUCCESS) return;
  for (const char *value : values) RegDeleteValueA(key, value);
  RegDeleteKeyA(root, path);
  RegCloseKey(key);
}

// 1 when the folder holds more than the uninstaller's own file. Only the
// entries "." and ".." are passed over: any other name, one beginning with
// a '.' included, is something left behind that keeps the folder.
int HasLeftovers(const char *folder) {
  char pattern[kPathBuffer];
  if (!JoinText(pattern, sizeof pattern, folder, "\\*.*")) return 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (lstrcmpA(found.cFileName, ".") != 0 && lstrcmpA(found.cFileName, "..") != 0) count++;
  } while (count < 2 && FindNextFileA(search, &found));
  FindClose(search);
  return count >= 2;
}

void RemoveSaver(const char *arguments) {
  bool silent = IsSilentMode(arguments) != 0;

  // The uninstaller's own path, cut at its last backslash: the InstallFolder.
  char folder[kPathBuffer];
  DWORD length = GetModuleFileNameA(nullptr, folder, sizeof folder);
  const char *slash = nullptr;
  if (length != 0 && length < sizeof folder) slash = FindLastChar(folder, '\\', IsAnsiLeadByte);
  if (!slash) {
    ShowMessage(kNotRemoved, silent);
    return;
  }
  folder[slash - folder] = '\0';
  char log_path[kPathBuffer];
  char name[kPathBuffer];
  if (!JoinText(log_path, sizeof log_path, folder, kInstallLogInFolder) ||
      !ReadSaverName(log_path, name, sizeof name)) {
    ShowMessage(kNotRemoved, silent);
    return;
  }

  if (ShowMessage(kConfirm, silent, name) == IDNO) return;

  char uninstall_key[kKeyBuffer];
  char settings_key[kKeyBuffer];
  JoinText(uninstall_key, sizeof uninstall_key, kUninstallRoot, name);
  JoinText(settings_key, sizeof settings_key, kSettingsRoot, name);
  // Changing the machine-wide uninstall entry needs administrator rights;
  // this opens the key, or creates it when it is missing (removed below).
  HKEY key;
  LONG opened = OpenOrCreateKey(HKEY_LOCAL_MACHINE, uninstall_key, &key);
  if (opened == ERROR_ACCESS_DENIED) {
    ShowMessage(kNeedsAdministrator, silent);
    return;
  }
  if (opened == ERROR_SUCCESS) RegCloseKey(key);

  DeleteListedFiles(log_path);
  RemoveKey(HKEY_LOCAL_MACHINE, uninstall_key, kUninstallValues);
  RemoveKey(HKEY_CURRENT_USER, settings_key, kSettingsValues);
  if (HasLeftovers(folder)) ShowMessage(kLeftovers, silent, folder);
  ShowMessage(kRemoved, silent);
  ScheduleSelfRemoval();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR arguments, int) {
  RemoveSaver(arguments ? arguments : "");
  return 0;
}
