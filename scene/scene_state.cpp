#include "scene_state.h"

// Owned by the scene window (see scene_state.h).
content::SceneSettings SceneSettings;
std::array<PictureSlot, content::kPictureSlots> PictureSlots;
uint32_t SpinAngleX;
uint32_t SpinAngleY;
uint32_t SpinAngleZ;
uint32_t OrbitAngle;
int32_t TiltAngle;
HGLRC SceneContext;
HPALETTE ScenePalette;
UINT_PTR SceneTimer;
MCIDEVICEID SongDeviceId;
char SaverDataPath[kPathBuffer];

void ClearSceneState() {
  PictureSlots = {};
  SceneTimer = 0;
  OrbitAngle = SpinAngleZ = SpinAngleY = SpinAngleX = 0;
  SceneContext = nullptr;
  ScenePalette = nullptr;
  SongDeviceId = 0;
}
