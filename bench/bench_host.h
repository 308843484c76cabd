// What every benchmark program under Wine shares: clocks, the process's
// memory, a host window that stands for the saver window (full screen or a
// preview pane) with a child in it, and the result file a measuring
// process leaves for the one that started it. The scene's start-up probe
// builds this file against earlier versions of the scene too, so it uses
// nothing of the scene.
#pragma once

#include <windows.h>

#include <vector>

namespace bench {

constexpr int kPreviewWidth = 152, kPreviewHeight = 112;

// Wall clock, and the CPU time of the whole process, every thread (the
// renderer's too), in milliseconds.
double NowMs();
double CpuMs();

// Private memory of the process: under Wine the anonymous resident pages.
// (Wine reports PeakPagefileUsage as the current value, so peaks are
// sampled.)
double PrivateMiB();

// Registers the host window's class, and scene_class with scene_proc as
// the saver window registers the scene's class.
void RegisterWindowClasses(WNDPROC scene_proc, const char *scene_class);

// Dispatches the messages waiting, up to the first timer tick: the system
// makes a WM_TIMER whenever the queue is otherwise empty and a period has
// passed, so while a scene's frames take longer than its timer's period
// (a large window on few processors) the queue would never run dry.
void Pump();

struct Host {
  HWND top = nullptr, parent = nullptr;
  int width = 0, height = 0;
};

// Full screen: a pop-up without parent the size of the screen, or of
// full_size when it is given (monitors side by side). The preview pane: a
// 152 x 112 pop-up with a window between it and the scene, as a preview
// host has.
Host OpenHost(bool preview, SIZE full_size = {0, 0});

// A disabled child of the host's size, as the saver window makes the scene
// window; window_class may be the host's own ("BenchHostWnd").
HWND OpenChild(const Host &host, const char *window_class);

constexpr char kHostClass[] = "BenchHostWnd";

// Writes fields as one line of numbers into the file at path.
void WriteResult(const char *path, const std::vector<double> &fields);

}  // namespace bench
