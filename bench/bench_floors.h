// The floors of a start-up: each stage's unavoidable work done alone, in
// the creation's order, on the same pictures at the same scale and texture
// side as the scene window gives them.
#pragma once

#include <windows.h>

#include <string>

#include "bench_host.h"
#include "saver_data.h"

// A host window, full screen or the preview pane, with a child whose
// device context has the scene's pixel format and a rendering context
// current on it: where the floors' work, or a question to the OpenGL
// implementation, runs outside a scene window. Full screen the host is the
// screen's size, or full_size where it is given.
struct GlStage {
  bench::Host host;
  HWND window;
  HDC dc;
  HGLRC context;
};
GlStage OpenGlStage(bool preview, SIZE full_size = {0, 0});
void CloseGlStage(GlStage *stage);

// Reads the scene settings, title and picture table of the content file
// at data_path. Returns false when it cannot be opened or read.
bool ReadBenchContent(const std::string &data_path, content::SceneContent *scene);

// Measures the floors for the content file at data_path, full screen (the
// screen's size, or full_size) or in the preview pane, and writes them
// (bench::FloorTimes) into the result file. Returns 0, or 1 when the
// content cannot be read or a step fails.
int MeasureFloors(const std::string &data_path, bool preview, SIZE full_size, const char *result);
