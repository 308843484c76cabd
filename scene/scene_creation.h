// The scene window's creation, stage by stage. Internal to the scene: the
// scene window runs the stages on WM_CREATE, and the scene benchmark runs
// the same creation with a clock between the stages.
#pragma once

#include <windows.h>

#include <array>

#include "picture_decoding.h"
#include "saver_data.h"
#include "saver_identity.h"
#include "scene_state.h"

// What a creation holds between its stages. The decoded pictures and the
// texture images made of them are the creation's alone, held by its
// decoding until each image is uploaded: whatever is left when the
// creation ends, however it ends, goes with it.
struct SceneCreation {
  HWND window;
  SceneState *scene;  // the window's own state
  SceneGroup *group;  // the set the window belongs to, or none for a window alone
  // The window is alone, or no earlier window of its group made a context
  // to share with: it decodes the pictures.
  bool first;
  // The window decodes the pictures: it is first, or a later window of its
  // group whose context cannot share the first one's objects.
  bool decodes;
  char data_path[kPathBuffer];  // the content file the scene is read from
  HFILE file;                   // the content file, open until the pictures are loaded
  content::SceneContent content;
  HDC dc;  // a device context of the window, the scene's context current on it
  // The largest side this window's faces can use (TextureSideBound; in a
  // group, the largest any of its windows can use), which the pictures are
  // decoded for before the context exists.
  int32_t side_bound;
  // The side each slot's picture may get within side_bound: less than it
  // where the pictures together would take more than the texture budget.
  std::array<int32_t, content::kPictureSlots> slot_sides;
  // The largest texture side a picture may get here: the smaller of the
  // implementation's limit and side_bound; 0 when no texture can be made.
  int32_t max_side;
  PictureDecoding decoding;  // the pictures and their images on their way, until uploaded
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

// Called after each stage with its index and what the creation holds, so a
// caller can time the stages, or meet the next stage with another limit.
using SceneStageObserver = void (*)(int stage, SceneCreation *creation, void *context);

// WM_CREATE: starts the scene's state *scene afresh and runs every stage;
// whatever stage ends the creation, and when the window is destroyed during
// it, the pictures still decoding are stopped and their workers have ended,
// the pictures and texture images left are freed, the content file and the
// device context are released and no rendering context is left current.
// group is the set the window is created in (the saver window's
// lpCreateParams), or none for a window alone; the window counts as
// created in it either way. Returns 0, or -1 to refuse the window
// (also when it was destroyed meanwhile, and with it *scene).
LRESULT CreateScene(HWND window, SceneState *scene, SceneGroup *group,
                    SceneStageObserver observer = nullptr, void *context = nullptr);
