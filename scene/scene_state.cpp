/*
 * Finds a window's scene state and resets a scene group.
 */
#include "scene_state.h"

SceneState *SceneStateOf(HWND window) {
  // Null too while the user data is unset.
  return window ? (SceneState *)GetWindowLongPtrA(window, GWLP_USERDATA) : nullptr;
}

void ResetSceneGroup(SceneGroup *group, int count) {
  *group = SceneGroup{};
  group->Count = count < kMostScenes ? count : kMostScenes;
}
