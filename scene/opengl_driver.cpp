#include "opengl_driver.h"

#include <windows.h>

namespace {

// The one load of the process, while it runs or until it is awaited.
HANDLE DriverLoad;

// Describing a pixel format of the screen's device context loads the
// driver just as choosing one for a window does.
DWORD WINAPI LoadDriver(void *) {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  PIXELFORMATDESCRIPTOR pfd = {};
  DescribePixelFormat(screen, 1, sizeof pfd, &pfd);
  ReleaseDC(nullptr, screen);
  return 0;
}

}  // namespace

void StartOpenGLDriverLoad() {
  if (!DriverLoad) DriverLoad = CreateThread(nullptr, 0, LoadDriver, nullptr, 0, nullptr);
}

void AwaitOpenGLDriverLoad() {
  if (!DriverLoad) return;
  WaitForSingleObject(DriverLoad, INFINITE);
  CloseHandle(DriverLoad);
  DriverLoad = nullptr;
}
