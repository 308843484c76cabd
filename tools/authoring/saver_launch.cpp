/*
 * Starts two programs for a finished saver, in different ways. InstallSaver disables the owner
 * window, has RunInstaller wait for the installer while still dispatching messages, then checks
 * the registry through UninstallText before it reports success. TrySaverFullScreen starts the
 * saver and returns at once. Both report back as text for the user.
 */
#include "saver_launch.h"

#include <shellapi.h>

#include <vector>

#include "shared_names.h"

namespace authoring {
namespace {

// Runs installsaver.exe on the saver and waits for it. Returns its exit
// code, or -1 when it did not run.
int RunInstaller(HWND owner, const std::string &tools_folder, const std::string &folder,
                 const std::string &name) {
  const std::string program = tools_folder + "\\installsaver.exe";
  // Quoted separately so that a folder or name with spaces stays one argument.
  const std::string arguments = "\"" + folder + "\" \"" + name + "\"";
  SHELLEXECUTEINFOA run = {};
  run.cbSize = sizeof run;
  // Without SEE_MASK_NOCLOSEPROCESS there would be no process handle to wait on; the other flag
  // keeps the shell from showing its own error box.
  run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  run.hwnd = owner;
  run.lpFile = program.c_str();
  run.lpParameters = arguments.c_str();
  run.nShow = SW_HIDE;
  if (!ShellExecuteExA(&run) || !run.hProcess) return -1;
  // With one handle, WAIT_OBJECT_0 + 1 means that messages have arrived; another result, such as
  // the process ending, leaves the loop. The inner loop empties the queue because messages already
  // seen there would not wake the next wait.
  while (MsgWaitForMultipleObjects(1, &run.hProcess, FALSE, INFINITE, QS_ALLINPUT) ==
         WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  DWORD code = (DWORD)-1;
  GetExitCodeProcess(run.hProcess, &code);
  CloseHandle(run.hProcess);
  return (int)code;
}

// A text value of the installed saver's uninstall entry, or empty.
std::string UninstallText(const std::string &name, const char *value) {
  char text[1024] = "";
  // One byte less than the zeroed buffer, so the text ends in a NUL even if the registry value was
  // stored without one.
  DWORD size = sizeof text - 1;
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kUninstallRoot + name).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return "";
  if (RegQueryValueExA(key, value, nullptr, nullptr, (BYTE *)text, &size) != ERROR_SUCCESS)
    text[0] = '\0';
  RegCloseKey(key);
  return text;
}

}  // namespace

std::string InstallSaver(HWND owner, const std::string &tools_folder, const std::string &folder,
                         const std::string &name) {
  // The window takes no input while the installer runs, as under a dialog.
  EnableWindow(owner, FALSE);
  const int code = RunInstaller(owner, tools_folder, folder, name);
  EnableWindow(owner, TRUE);
  const std::string uninstall = UninstallText(name, "UninstallString");
  // Both signs are needed: an entry left by an earlier install does not hide a failed run, and
  // exit code 0 without an entry still counts as not installed.
  if (code != 0 || uninstall.empty())
    return "Not installed: installsaver " +
           (code < 0 ? std::string("did not run") : "ended with " + std::to_string(code)) + ".";
  return "Installed " + name + " as the screen saver. To remove it, remove \"" +
         UninstallDisplayName(name) + "\" in the list of installed programs, or run " + uninstall +
         ".";
}

std::string TrySaverFullScreen(const std::string &folder, const std::string &name) {
  const std::string program = folder + "\\" + name + ".scr";
  const std::string line = FullScreenCommandLine(program);
  // CreateProcessA takes a writable command line, so the text is copied into a buffer with its own
  // NUL.
  std::vector<char> cmd(line.begin(), line.end());
  cmd.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &si, &pi))
    return "Cannot run " + program + ".";
  // Closing the handles does not end the saver; it only gives up this program's hold on it.
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return "";
}

}  // namespace authoring
