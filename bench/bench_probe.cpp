// One start-up of the scene window, measured in a fresh process as a saver
// starts in one: its whole time from creation to the first drawn frame, or
// its private memory during it. It uses only the scene window's procedure,
// so the same probe builds against an earlier version of the scene
// (scripts/bench --before) and both take turns on the same content.
//
//   bench_probe startup|memory|frames preview|full [MONITORS] RESULT_FILE
//
// The content file lies beside this program under its name. Full screen
// the host is a pop-up without parent the size of the screen, or, with
// MONITORS ("1920x1080" or "1920x1080,1920x1080", up to four), as wide as
// the monitors side by side, holding a scene window of each monitor's size
// as the saver window holds them; a build of the scene with groups of
// scene windows (BENCH_SCENE_GROUPS) makes them in one group. The preview
// pane is a 152 x 112 host with a window between it and the scene, as a
// preview host has. The fields are written as one line of numbers.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "scene_window.h"
#ifdef BENCH_SCENE_GROUPS
#include "scene_state.h"
#endif

namespace {

constexpr int kPreviewWidth = 152, kPreviewHeight = 112;
constexpr int kMostMonitors = 4;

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
  int count = 1;  // scene windows, side by side
  SIZE sizes[kMostMonitors] = {};
  HWND scenes[kMostMonitors] = {};
#ifdef BENCH_SCENE_GROUPS
  SceneGroup group = {};
#endif
};

// The monitors' sizes from "WxH,WxH"; the screen's when none are given.
void ReadMonitors(const char *monitors, Host *h) {
  h->count = 0;
  for (const char *p = monitors; p && *p && h->count < kMostMonitors;) {
    int w = 0, n = 0, height = 0;
    if (sscanf(p, "%dx%d%n", &w, &height, &n) != 2 || w <= 0 || height <= 0) break;
    h->sizes[h->count++] = {w, height};
    p += n;
    if (*p == ',') p++;
  }
  if (h->count == 0)
    h->sizes[h->count++] = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Host *OpenHost(bool preview, const char *monitors) {
  Host *h = new Host;
  if (preview) {
    h->sizes[0] = {kPreviewWidth, kPreviewHeight};
  } else {
    ReadMonitors(monitors, h);
  }
  for (int i = 0; i < h->count; i++) {
    h->width += h->sizes[i].cx;
    if (h->sizes[i].cy > h->height) h->height = h->sizes[i].cy;
  }
  h->top = CreateWindowExA(0, "BenchHostWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, h->width,
                           h->height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  h->parent = h->top;
  if (preview)
    h->parent = CreateWindowExA(0, "BenchHostWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, h->width,
                                h->height, h->top, nullptr, GetModuleHandleA(nullptr), nullptr);
  Pump();
  return h;
}

void CloseHost(Host *h) {
  DestroyWindow(h->top);
#ifdef BENCH_SCENE_GROUPS
  ResetSceneGroup(&h->group, 0);
#endif
  delete h;
}

// Every scene window, one after the other as the saver window makes them;
// false when one is refused.
bool OpenScenes(Host *h) {
  void *group = nullptr;
#ifdef BENCH_SCENE_GROUPS
  ResetSceneGroup(&h->group, h->count);
  for (int i = 0; i < h->count; i++) h->group.SceneSizes[i] = h->sizes[i];
  group = &h->group;
#endif
  int x = 0;
  for (int i = 0; i < h->count; i++) {
    h->scenes[i] = CreateWindowExA(0, "3DOpenGLWnd", "",
                                   WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS |
                                       WS_CLIPCHILDREN,
                                   x, 0, h->sizes[i].cx, h->sizes[i].cy, h->parent, nullptr,
                                   GetModuleHandleA(nullptr), group);
    if (!h->scenes[i]) return false;
    x += h->sizes[i].cx;
  }
  return true;
}

// Draws the first frame of every scene: the paint ends with the swap,
// which returns once the frame is on the window.
void FirstFrames(const Host &h) {
  for (int i = 0; i < h.count; i++) UpdateWindow(h.scenes[i]);
}

void WriteResult(const char *path, const std::vector<double> &fields) {
  FILE *f = fopen(path, "w");
  if (!f) return;
  for (double v : fields) fprintf(f, "%.4f ", v);
  fprintf(f, "\n");
  fclose(f);
}

// Fields: whole (ms), CPU of all threads (ms).
int Startup(bool preview, const char *monitors, const char *result) {
  Host *host = OpenHost(preview, monitors);
  const double t0 = NowMs(), c0 = CpuMs();
  const bool opened = OpenScenes(host);
  if (opened) {
    FirstFrames(*host);
    WriteResult(result, {NowMs() - t0, CpuMs() - c0});
  }
  CloseHost(host);
  return opened ? 0 : 1;
}

// Frames in steady state, every scene drawn on each timer tick as the
// scene timer draws them. Fields (ms per tick): wall, CPU of all threads.
int Frames(bool preview, const char *monitors, const char *result) {
  Host *host = OpenHost(preview, monitors);
  const bool opened = OpenScenes(host);
  if (opened) {
    auto tick = [host] {
      for (int i = 0; i < host->count; i++) {
        SendMessageA(host->scenes[i], WM_TIMER, 1, 0);
        UpdateWindow(host->scenes[i]);
      }
    };
    for (int i = 0; i < 5; i++) tick();
    const double t0 = NowMs(), c0 = CpuMs();
    int ticks = 0;
    do {
      tick();
      ticks++;
    } while (ticks < 10 || NowMs() - t0 < 1500);
    WriteResult(result, {(NowMs() - t0) / ticks, (CpuMs() - c0) / ticks});
  }
  CloseHost(host);
  return opened ? 0 : 1;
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
int Memory(bool preview, const char *monitors, const char *result) {
  Host *host = OpenHost(preview, monitors);
  MemorySampler sampler;
  const double before = PrivateMiB();
  sampler.peak = before;
  sampler.start = NowMs();
  HANDLE thread = CreateThread(nullptr, 0, SampleMemory, &sampler, 0, nullptr);
  const bool opened = OpenScenes(host);
  if (opened) FirstFrames(*host);
  Sleep(20);
  sampler.stop = 1;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (opened) {
    const double after = PrivateMiB();
    WriteResult(result,
                {before, sampler.peak > after ? sampler.peak : after, after, sampler.peak_at});
  }
  CloseHost(host);
  return opened ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: %s startup|memory|frames preview|full [MONITORS] RESULT_FILE\n",
            argv[0]);
    return 2;
  }
  RegisterClasses();
  const bool preview = strcmp(argv[2], "preview") == 0;
  const char *monitors = argc == 5 ? argv[3] : nullptr;
  const char *result = argv[argc - 1];
  if (strcmp(argv[1], "startup") == 0) return Startup(preview, monitors, result);
  if (strcmp(argv[1], "memory") == 0) return Memory(preview, monitors, result);
  if (strcmp(argv[1], "frames") == 0) return Frames(preview, monitors, result);
  return 2;
}
