// The scene's state. One scene window exists at a time, so the state
// exists once per process, in Scene; the scene window owns all of it,
// starts it afresh on every creation and, once it has released the
// handles in it, clears it on destruction.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstdint>

#include "saver_data.h"
#include "saver_identity.h"

// One picture of the scene, from the loaded picture to its texture object.
struct PictureSlot {
  HGLOBAL picture;  // the PackedDib until it has become a texture, or none
  int32_t side;     // side of the square texture in pixels; 0: no texture
  HBITMAP bitmap;   // the 32-bit DIB section holding the texture image until it is uploaded
  void *pixels;     // its first texel: side × side × (blue, green, red, alpha), rows bottom-up
  uint32_t texture;  // the texture object holding the image once uploaded; 0: none
};

struct SceneState {
  content::SceneSettings SceneSettings;  // as read at creation
  std::array<PictureSlot, content::kPictureSlots> PictureSlots;
  uint32_t SpinAngleX;  // whole degrees, 0..359
  uint32_t SpinAngleY;
  uint32_t SpinAngleZ;
  uint32_t OrbitAngle;
  int32_t TiltAngle;  // 0..359, chosen once per scene window
  HGLRC SceneContext;
  HPALETTE ScenePalette;     // none on displays that need no palette
  UINT_PTR SceneTimer;       // 0: no timer
  MCIDEVICEID SongDeviceId;  // 0: no song plays
  char SaverDataPath[kPathBuffer];  // the content file the scene was read from
};

extern SceneState Scene;
