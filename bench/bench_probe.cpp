// One start-up of the scene window, measured in a fresh process as a saver
// starts in one: its whole time from creation to the first drawn frame, its
// private memory during it, or its steady frame cost. It uses only the scene
// window's procedure, so the same probe builds against an earlier version
// of the scene (scripts/bench --before) and both take turns on the same
// content.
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
// preview host has. The result is written as one line of numbers.
#include <windows.h>
#include <process.h>

#include <cstdio>
#include <cstring>

#include "bench_host.h"
#include "bench_results.h"
#include "scene_window.h"
#ifdef BENCH_SCENE_GROUPS
#include "scene_state.h"
#endif

namespace {

using namespace bench;

constexpr int kMostMonitors = 4;

// The host and the scene windows in it, side by side, one a monitor.
struct Scenes {
  Host host;
  int count = 1;
  SIZE sizes[kMostMonitors] = {};
  HWND windows[kMostMonitors] = {};
#ifdef BENCH_SCENE_GROUPS
  SceneGroup group = {};
#endif
};

// The monitors' sizes from "WxH,WxH"; the screen's when none are given.
void ReadMonitors(const char *monitors, Scenes *s) {
  s->count = 0;
  for (const char *p = monitors; p && *p && s->count < kMostMonitors;) {
    int w = 0, n = 0, height = 0;
    if (sscanf(p, "%dx%d%n", &w, &height, &n) != 2 || w <= 0 || height <= 0) break;
    s->sizes[s->count++] = {w, height};
    p += n;
    if (*p == ',') p++;
  }
  if (s->count == 0)
    s->sizes[s->count++] = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

Scenes *OpenScenesHost(bool preview, const char *monitors) {
  Scenes *s = new Scenes;
  SIZE whole = {0, 0};
  if (preview) {
    s->sizes[0] = {kPreviewWidth, kPreviewHeight};
  } else {
    ReadMonitors(monitors, s);
    for (int i = 0; i < s->count; i++) {
      whole.cx += s->sizes[i].cx;
      if (s->sizes[i].cy > whole.cy) whole.cy = s->sizes[i].cy;
    }
  }
  s->host = OpenHost(preview, whole);
  return s;
}

void CloseScenes(Scenes *s) {
  DestroyWindow(s->host.top);
#ifdef BENCH_SCENE_GROUPS
  ResetSceneGroup(&s->group, 0);
#endif
  delete s;
}

// Every scene window, one after the other as the saver window makes them;
// false when one is refused.
bool OpenSceneWindows(Scenes *s) {
  void *group = nullptr;
#ifdef BENCH_SCENE_GROUPS
  ResetSceneGroup(&s->group, s->count);
  for (int i = 0; i < s->count; i++) s->group.Sizes[i] = s->sizes[i];
  group = &s->group;
#endif
  int x = 0;
  for (int i = 0; i < s->count; i++) {
    s->windows[i] = CreateWindowExA(0, "3DOpenGLWnd", "",
                                    WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS |
                                        WS_CLIPCHILDREN,
                                    x, 0, s->sizes[i].cx, s->sizes[i].cy, s->host.parent,
                                    nullptr, GetModuleHandleA(nullptr), group);
    if (!s->windows[i]) return false;
    x += s->sizes[i].cx;
  }
  return true;
}

// Draws the first frame of every scene: the paint ends with the swap,
// which returns once the frame is on the window.
void FirstFrames(const Scenes &s) {
  for (int i = 0; i < s.count; i++) UpdateWindow(s.windows[i]);
}

int Startup(bool preview, const char *monitors, const char *result) {
  Scenes *s = OpenScenesHost(preview, monitors);
  const double t0 = NowMs(), c0 = CpuMs();
  const bool opened = OpenSceneWindows(s);
  if (opened) {
    FirstFrames(*s);
    WriteResult(result, ToFields(StartupTime{NowMs() - t0, CpuMs() - c0}));
  }
  CloseScenes(s);
  return opened ? 0 : 1;
}

// Frames in steady state, every scene drawn on each timer tick as the
// scene timer draws them.
int Frames(bool preview, const char *monitors, const char *result) {
  Scenes *s = OpenScenesHost(preview, monitors);
  const bool opened = OpenSceneWindows(s);
  if (opened) {
    auto tick = [s] {
      for (int i = 0; i < s->count; i++) {
        SendMessageA(s->windows[i], WM_TIMER, 1, 0);
        UpdateWindow(s->windows[i]);
      }
    };
    for (int i = 0; i < 5; i++) tick();
    const double t0 = NowMs(), c0 = CpuMs();
    int ticks = 0;
    do {
      tick();
      ticks++;
    } while (ticks < 10 || NowMs() - t0 < 1500);
    WriteResult(result, ToFields(TickCost{(NowMs() - t0) / ticks, (CpuMs() - c0) / ticks}));
  }
  CloseScenes(s);
  return opened ? 0 : 1;
}

struct MemorySampler {
  volatile LONG stop = 0;
  double peak = 0, peak_at = 0, start = 0;
};

unsigned __stdcall SampleMemory(void *arg) {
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

int Memory(bool preview, const char *monitors, const char *result) {
  Scenes *s = OpenScenesHost(preview, monitors);
  MemorySampler sampler;
  const double before = PrivateMiB();
  sampler.peak = before;
  sampler.start = NowMs();
  // The sampler reads the clock and the process's memory through the C
  // run-time's helpers, so it starts as every thread of ours does.
  HANDLE thread = (HANDLE)_beginthreadex(nullptr, 0, SampleMemory, &sampler, 0, nullptr);
  const bool opened = OpenSceneWindows(s);
  if (opened) FirstFrames(*s);
  Sleep(20);
  sampler.stop = 1;
  if (thread) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  if (opened) {
    const double after = PrivateMiB();
    WriteResult(result, ToFields(StartupMemory{before, sampler.peak > after ? sampler.peak : after,
                                               after, sampler.peak_at}));
  }
  CloseScenes(s);
  return opened ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4 && argc != 5) {
    fprintf(stderr, "usage: %s startup|memory|frames preview|full [MONITORS] RESULT_FILE\n",
            argv[0]);
    return 2;
  }
  // As the saver window registers the scene's class.
  RegisterWindowClasses(SceneWindowProc, "3DOpenGLWnd");
  const bool preview = strcmp(argv[2], "preview") == 0;
  const char *monitors = argc == 5 ? argv[3] : nullptr;
  const char *result = argv[argc - 1];
  if (strcmp(argv[1], "startup") == 0) return Startup(preview, monitors, result);
  if (strcmp(argv[1], "memory") == 0) return Memory(preview, monitors, result);
  if (strcmp(argv[1], "frames") == 0) return Frames(preview, monitors, result);
  return 2;
}
