#include "opengl_driver.h"

#include <windows.h>
#include <process.h>

namespace {

// The one load of the process, from its start until it is awaited.
HANDLE DriverLoad;

// Describing a pixel format of the screen's device context loads the
// driver just as choosing one for a window does.
unsigned __stdcall LoadDriver(void *) {
  HDC screen = GetDC(nullptr);
  if (!screen) return 0;
  PIXELFORMATDESCRIPTOR pfd = {};
  DescribePixelFormat(screen, 1, sizeof pfd, &pfd);
  ReleaseDC(nullptr, screen);
  return 0;
}

}  // namespace

void StartOpenGLDriverLoad() {
  if (!DriverLoad) DriverLoad = (HANDLE)_beginthreadex(nullptr, 0, LoadDriver, nullptr, 0, nullptr);
}

void AwaitOpenGLDriverLoad() {
  if (!DriverLoad) return;
  WaitForSingleObject(DriverLoad, INFINITE);
  CloseHandle(DriverLoad);
  DriverLoad = nullptr;
}
