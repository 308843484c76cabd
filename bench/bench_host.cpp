#include "bench_host.h"

#include <psapi.h>

#include <cstdint>
#include <cstdio>

namespace bench {
namespace {

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  // The counter's origin is arbitrary, so only differences between two calls mean anything.
  // Converting to double before multiplying avoids integer overflow.
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

double CpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ms = [](const FILETIME &t) {
    // FILETIME counts 100 ns units in two 32-bit halves, so 10,000 units make a millisecond:
    // 25,000 gives 2.5.
    return (double)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

double PrivateMiB() {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  // The structure starts zeroed, so a failed query reads as 0 MiB.
  return pmc.PagefileUsage / 1048576.0;
}

void RegisterWindowClasses(WNDPROC scene_proc, const char *scene_class) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA scene = {};
  scene.lpfnWndProc = scene_proc;
  scene.hInstance = instance;
  scene.hIcon = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
  scene.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  scene.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  scene.lpszClassName = scene_class;
  RegisterClassA(&scene);
  WNDCLASSA host = {};
  host.lpfnWndProc = HostProc;
  host.hInstance = instance;
  host.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  host.lpszClassName = kHostClass;
  RegisterClassA(&host);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageA(&msg);
    if (msg.message == WM_TIMER) break;
  }
}

Host OpenHost(bool preview, SIZE full_size) {
  Host h;
  // Both sides must be positive; otherwise the screen's size is used. The preview ignores
  // full_size.
  const bool sized = full_size.cx > 0 && full_size.cy > 0;
  h.width = preview ? kPreviewWidth : sized ? full_size.cx : GetSystemMetrics(SM_CXSCREEN);
  h.height = preview ? kPreviewHeight : sized ? full_size.cy : GetSystemMetrics(SM_CYSCREEN);
  h.top = CreateWindowExA(0, kHostClass, "", WS_POPUP | WS_VISIBLE, 0, 0, h.width, h.height,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Full screen, parent and top are the same window. In the preview the parent is a child of top,
  // so destroying top removes everything in either case.
  h.parent = h.top;
  if (preview)
    h.parent = CreateWindowExA(0, kHostClass, "", WS_CHILD | WS_VISIBLE, 0, 0, h.width, h.height,
                               h.top, nullptr, GetModuleHandleA(nullptr), nullptr);
  // Handles messages left by the creation now, so they don't fall into a caller's later
  // measurement.
  Pump();
  return h;
}

HWND OpenChild(const Host &host, const char *window_class) {
  return CreateWindowExA(0, window_class, "",
                         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         0, 0, host.width, host.height, host.parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

void WriteResult(const char *path, const std::vector<double> &fields) {
  FILE *f = fopen(path, "w");
  // A file that cannot be opened is skipped silently, so the caller gets no sign that nothing was
  // written.
  if (!f) return;
  for (double v : fields) fprintf(f, "%.4f ", v);
  fprintf(f, "\n");
  fclose(f);
}

}  // namespace bench
