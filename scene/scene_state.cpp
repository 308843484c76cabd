/*
 * Keeps each window's state pointer in its user data and empties a group for reuse.
 */
#include "scene_state.h"

SceneState *SceneStateOf(HWND window) {
  return window ? (SceneState *)GetWindowLongPtrA(window, GWLP_USERDATA) : nullptr;
}

void ResetSceneGroup(SceneGroup *group, int count) {
  // Bitmaps go first: the reset below forgets their handles.
  for (PictureSlot &image : group->Images)
    if (image.bitmap) DeleteObject(image.bitmap);
  *group = SceneGroup{};
  group->SceneCount = count < kMostScenes ? count : kMostScenes;
}
