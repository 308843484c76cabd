// A stand-in for the system's screen-saver password provider, which the
// tests put in the system folder. It notes each call in the file named by
// ORVELL_TEST_PROVIDER_LOG, then answers as ORVELL_TEST_PROVIDER says:
//   "accept"    the password is right
//   "prompt N"  each of the first N calls shows a prompt window that takes
//               the focus and stays until the test closes it, then reports
//               a wrong password; later calls accept
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kPromptClass[] = "PasswordPromptStandIn";
HINSTANCE Module;

// The saver loads the provider afresh for each check, so the count of
// calls lives in the process's environment.
int CountCall() {
  char text[16] = "0";
  GetEnvironmentVariableA("ORVELL_TEST_PROVIDER_CALLS", text, sizeof text);
  int calls = atoi(text);
  snprintf(text, sizeof text, "%d", calls + 1);
  SetEnvironmentVariableA("ORVELL_TEST_PROVIDER_CALLS", text);
  return calls;
}

void NoteCall(HWND owner) {
  char log[MAX_PATH], owner_class[64] = "";
  if (!GetEnvironmentVariableA("ORVELL_TEST_PROVIDER_LOG", log, sizeof log)) return;
  GetClassNameA(owner, owner_class, sizeof owner_class);
  if (FILE *f = fopen(log, "ab")) {
    fprintf(f, "verify %s\n", owner_class);
    fclose(f);
  }
}

LRESULT CALLBACK PromptProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// A prompt owned by the saver window that holds the focus until closed.
void ShowPrompt(HWND owner) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PromptProc;
  wc.hInstance = Module;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = kPromptClass;
  RegisterClassA(&wc);
  HWND prompt = CreateWindowExA(WS_EX_TOPMOST, kPromptClass, "Password", WS_POPUP | WS_BORDER,
                                100, 100, 300, 120, owner, nullptr, wc.hInstance, nullptr);
  if (prompt) {
    ShowWindow(prompt, SW_SHOW);
    SetForegroundWindow(prompt);
    SetFocus(prompt);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  UnregisterClassA(kPromptClass, Module);  // the module is unloaded after the call
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Module = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  NoteCall(owner);
  char mode[16] = "";
  GetEnvironmentVariableA("ORVELL_TEST_PROVIDER", mode, sizeof mode);
  int prompts = 0;
  if (!strncmp(mode, "prompt ", 7)) prompts = atoi(mode + 7);
  if (CountCall() < prompts) {
    ShowPrompt(owner);
    return FALSE;
  }
  return TRUE;
}
