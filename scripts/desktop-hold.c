/* desktop-hold: a Wine program that keeps Wine's desktop up while it runs.
 *
 * Windows keeps its desktop for as long as the user is logged on; Wine
 * starts its desktop process for the first program that needs one and ends
 * it about a second after the last such program has ended, so that a
 * program started a little later pays some 250 ms for the desktop's start.
 * Holding one hidden window on the desktop, this program keeps it up, as
 * Windows would, for a benchmark that starts programs one after another.
 * It runs until it is killed. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
  (void)previous;
  (void)command;
  (void)show;
  HWND window = CreateWindowExA(0, "STATIC", "desktop-hold", WS_POPUP, 0, 0, 1, 1, NULL, NULL,
                                instance, NULL);
  if (!window) return 1;
  MSG msg;
  while (GetMessageA(&msg, NULL, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
