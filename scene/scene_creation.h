// The scene window's creation, stage by stage. Internal to the scene: the
// scene window runs the stages on WM_CREATE, and the scene benchmark runs
// the same creation with a clock between the stages.
#pragma once

#include <windows.h>

#include "saver_data.h"

// What a creation holds between its stages.
struct SceneCreation {
  HWND window;
  HFILE file;  // the content file, open until the pictures are loaded
  content::SceneContent content;
  HDC dc;  // a device context of the window, the SceneContext current on it
  // The largest texture side a picture may get here: the smaller of the
  // implementation's limit and the window's TextureSideBound.
  int32_t max_side;
};

// One stage; returns 1 to go on, 0 when the window is to be refused.
using SceneStage = int (*)(SceneCreation *creation);

struct NamedSceneStage {
  const char *name;
  SceneStage run;
};

// The stages in the order the creation runs them.
extern const NamedSceneStage kSceneCreationStages[];
extern const int kSceneCreationStageCount;

// Called after each stage with its index, so a caller can time the stages.
using SceneStageObserver = void (*)(int stage, void *context);

// WM_CREATE: starts the scene's state afresh and runs every stage; whatever
// stage ends the creation, the content file and the device context are
// released and no rendering context is left current. Returns 0, or -1 to
// refuse the window.
LRESULT CreateScene(HWND window, SceneStageObserver observer = nullptr, void *context = nullptr);
