// The state of one scene window. Every scene window owns a SceneState of
// its own, made when the window is created and freed after it is
// destroyed; the code that draws and advances a scene is handed its state.
// The scene windows of one saver window form a SceneGroup, through which
// they decode the pictures once and share their texture objects.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "playlist.h"
#include "saver_data.h"

// One picture of the running scene: its texture object and side. Its
// decoded picture and texture image live in the creation alone
// (SceneCreation), which frees whatever of them is left.
struct PictureSlot {
  int32_t side;      // side of the square texture in pixels; 0: no texture
  uint32_t texture;  // the texture object holding the image once uploaded; 0: none
};

// What a running scene uses; the songs' list and device are its own too.
struct SceneState {
  content::SceneSettings Settings;  // as read at creation
  std::array<PictureSlot, content::kPictureSlots> PictureSlots;
  uint32_t SpinAngleX;  // whole degrees, 0..359
  uint32_t SpinAngleY;
  uint32_t SpinAngleZ;
  uint32_t OrbitAngle;
  int32_t TiltAngle;  // 0..359, chosen once per scene window
  HGLRC Context;
  HPALETTE Palette;  // none on displays that need no palette
  UINT_PTR Timer;    // 0: no timer
  SongListState Songs;  // no list and no device where the scene plays no songs
  // The texture objects and the object list are the SceneGroup's first
  // context's, shared with this one: this scene neither made nor deletes
  // them, and its slots' texture names are that context's.
  BOOL SharesTextures;
};

// The most scene windows a saver window makes: one per monitor up to this
// many; monitors beyond it keep the saver window's black.
constexpr int kMostScenes = 16;

// The scene windows of one saver window, one per monitor, created one
// after the other by the saver window and destroyed together. The first
// scene decodes the pictures at the side the largest of the windows asks
// for; every later scene shares the first one's texture objects, or, where
// the driver refuses to share, decodes the pictures again into objects of
// its own. No scene keeps texture images for another: six of them with
// their levels would hold the whole texture budget once more while the
// later scenes are made. The saver window owns the group and starts it
// afresh before each set.
struct SceneGroup {
  int Count;                            // windows the set will have, at most kMostScenes
  std::array<SIZE, kMostScenes> Sizes;  // their client sizes, in creation order
  int Created;                          // windows of the set created so far, refused ones too
  HGLRC FirstContext;  // the first scene's context, the one later scenes share; or none
  // The first scene's texture objects (0: none) and their sides, which the
  // later scenes that share take.
  std::array<uint32_t, content::kPictureSlots> Textures;
  std::array<int32_t, content::kPictureSlots> Sides;
};

// The state of scene window window, or none for a window that is no scene
// window (or has none yet).
SceneState *SceneStateOf(HWND window);

// Starts the group afresh for a set of count windows (no sizes given yet).
void ResetSceneGroup(SceneGroup *group, int count);
