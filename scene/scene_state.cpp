#include "scene_state.h"

// Owned by the scene window (see scene_state.h).
SceneState Scene;
