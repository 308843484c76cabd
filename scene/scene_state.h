// The scene's module-level state. One scene window exists at a time, so the
// state exists once per process; the scene window owns all of it, starts it
// afresh on every creation and releases its handles on destruction.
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

// All of the following are owned by the scene window.
extern content::SceneSettings SceneSettings;  // as read at creation
extern std::array<PictureSlot, content::kPictureSlots> PictureSlots;
extern uint32_t SpinAngleX;  // whole degrees, 0..359
extern uint32_t SpinAngleY;
extern uint32_t SpinAngleZ;
extern uint32_t OrbitAngle;
extern int32_t TiltAngle;  // 0..359, chosen once per scene window
extern HGLRC SceneContext;
extern HPALETTE ScenePalette;     // none on displays that need no palette
extern UINT_PTR SceneTimer;       // 0: no timer
extern MCIDEVICEID SongDeviceId;  // 0: no song plays
extern char SaverDataPath[kPathBuffer];

// Starts the slots, the timer, the angles, the context, the palette and
// the song device afresh, as each creation and each destruction does.
void ClearSceneState();
