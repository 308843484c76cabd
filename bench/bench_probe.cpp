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
// preview host has. The result is written as one line of numbers.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "bench_host.h"
#include "bench_results.h"
#include "scene_window.h"

namespace {

using namespace bench;

// Draws the first frame: the paint ends with the swap, which returns once
// the frame is on the window.
void FirstFrame(HWND window) { UpdateWindow(window); }

int Startup(bool preview, const char *result) {
  Host host = OpenHost(preview);
  const double t0 = NowMs(), c0 = CpuMs();
  HWND scene = OpenChild(host, "3DOpenGLWnd");
  if (!scene) return 1;
  FirstFrame(scene);
  WriteResult(result, ToFields(StartupTime{NowMs() - t0, CpuMs() - c0}));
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

int Memory(bool preview, const char *result) {
  Host host = OpenHost(preview);
  MemorySampler sampler;
  const double before = PrivateMiB();
  sampler.peak = before;
  sampler.start = NowMs();
  HANDLE thread = CreateThread(nullptr, 0, SampleMemory, &sampler, 0, nullptr);
  HWND scene = OpenChild(host, "3DOpenGLWnd");
  if (scene) FirstFrame(scene);
  Sleep(20);
  sampler.stop = 1;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  if (!scene) return 1;
  const double after = PrivateMiB();
  WriteResult(result, ToFields(StartupMemory{before, sampler.peak > after ? sampler.peak : after,
                                             after, sampler.peak_at}));
  DestroyWindow(host.top);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s startup|memory preview|full RESULT_FILE\n", argv[0]);
    return 2;
  }
  // As the saver window registers the scene's class.
  RegisterWindowClasses(SceneWindowProc, "3DOpenGLWnd");
  const bool preview = strcmp(argv[2], "preview") == 0;
  if (strcmp(argv[1], "startup") == 0) return Startup(preview, argv[3]);
  if (strcmp(argv[1], "memory") == 0) return Memory(preview, argv[3]);
  return 2;
}
