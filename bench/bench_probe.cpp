// One start-up of the scene window, measured in a fresh process as a saver
// starts in one: its whole time from creation to the first drawn frame, or
// its private memory during it. It uses only the scene window's procedure,
// so the same probe builds against an earlier version of the scene
// (scripts/bench --before) and both take turns on the same content.
//
//   bench_probe startup|memory preview|full RESULT_FILE
//
// The content file lies beside this program under its name. Full screen
// the host is a pop-up without parent the size of the screen; the preview
// pane is a 152 x 112 host with a window between it and the scene, as a
// preview host has. The fields are written as one line of numbers.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "scene_window.h"

namespace {

constexpr int kPreviewWidth = 152, kPreviewHeight = 112;

double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

// CPU time of the whole process, every thread (the renderer's too).
double CpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ms = [](const FILETIME &t) {
    return (double)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

// Private memory of the process: under Wine the anonymous resident pages.
// (Wine reports PeakPagefileUsage as the current value, so peaks are
// sampled.)
double PrivateMiB() {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PagefileUsage / 1048576.0;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

void RegisterClasses() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // As the saver window registers the scene's class.
  WNDCLASSA scene = {};
  scene.lpfnWndProc = SceneWindowProc;
  scene.hInstance = instance;
  scene.hIcon = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
  scene.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  scene.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  scene.lpszClassName = "3DOpenGLWnd";
  RegisterClassA(&scene);
  WNDCLASSA host = {};
  host.lpfnWndProc = HostProc;
  host.hInstance = instance;
  host.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  host.lpszClassName = "BenchHostWnd";
  RegisterClassA(&host);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

struct Host {
  HWND top = nullptr, parent = nullptr;
  int width = 0, height = 0;
};

Host OpenHost(bool preview) {
  Host h;
  h.width = preview ? kPreviewWidth : GetSystemMetrics(SM_CXSCREEN);
  h.height = preview ? kPreviewHeight : GetSystemMetrics(SM_CYSCREEN);
  h.top = CreateWindowExA(0, "BenchHostWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, h.width, h.height,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  h.parent = h.top;
  if (preview)
    h.parent = CreateWindowExA(0, "BenchHostWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, h.width,
                               h.height, h.top, nullptr, GetModuleHandleA(nullptr), nullptr);
  Pump();
  return h;
}

HWND OpenScene(const Host &h) {
  return CreateWindowExA(0, "3DOpenGLWnd", "",
                         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         0, 0, h.width, h.height, h.parent, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

// Draws the first frame: the paint ends with the swap, which returns once
// the frame is on the window.
void FirstFrame(HWND window) { UpdateWindow(window); }

void WriteResult(const char *path, const std::vector<double> &fields) {
  FILE *f = fopen(path, "w");
  if (!f) return;
  for (double v : fields) fprintf(f, "%.4f ", v);
  fprintf(f, "\n");
  fclose(f);
}

// Fields: whole (ms), CPU of all threads (ms).
int Startup(bool preview, const char *result) {
  Host host = OpenHost(preview);
  const double t0 = NowMs(), c0 = CpuMs();
  HWND scene = OpenScene(host);
  if (!scene) return 1;
  FirstFrame(scene);
  WriteResult(result, {NowMs() - t0, CpuMs() - c0});
  DestroyWindow(host.top);
  return 0;
}

struct MemorySampler {
  volatile LONG stop = 0;
  double peak = 0, peak_at = 0, start = 0;
};

DWORD WINAPI SampleMemory(void *arg) {
  MemorySampler *s = (MemorySampler *)arg;
  while (!s->stop) {
    const double now = PrivateMiB();
    if (now > s->peak) {
      s->peak = now;
      s->peak_at = NowMs() - s->start;
    }
    Sleep(1);
  }
  return 0;
}

// Fields (MiB, ms): before, peak (sampled every millisecond), after the
// first frame, when the peak came.
int Memory(bool preview, const char *result) {
  Host host = OpenHost(preview);
  MemorySampler sampler;
  const double before = PrivateMiB();
  sampler.peak = before;
  sampler.start = NowMs();
  HANDLE thread = CreateThread(nullptr, 0, SampleMemory, &sampler, 0, nullptr);
  HWND scene = OpenScene(host);
  if (scene) FirstFrame(scene);
  Sleep(20);
  sampler.stop = 1;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (!scene) return 1;
  const double after = PrivateMiB();
  WriteResult(result, {before, sampler.peak > after ? sampler.peak : after, after, sampler.peak_at});
  DestroyWindow(host.top);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s startup|memory preview|full RESULT_FILE\n", argv[0]);
    return 2;
  }
  RegisterClasses();
  const bool preview = strcmp(argv[2], "preview") == 0;
  if (strcmp(argv[1], "startup") == 0) return Startup(preview, argv[3]);
  if (strcmp(argv[1], "memory") == 0) return Memory(preview, argv[3]);
  return 2;
}
