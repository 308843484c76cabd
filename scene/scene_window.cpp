#include "scene_window.h"

#include <GL/gl.h>

#include "animation.h"
#include "packed_dib.h"
#include "palette.h"
#include "playlist.h"
#include "scene_creation.h"
#include "scene_state.h"

namespace {

LRESULT DestroyScene(HWND hwnd) {
  if (GetSongList()) CloseSongList(&Scene.SongDeviceId);
  if (Scene.SceneTimer) KillTimer(hwnd, Scene.SceneTimer);
  wglMakeCurrent(nullptr, nullptr);
  // The context takes the object list and the texture objects with it.
  if (Scene.SceneContext) wglDeleteContext(Scene.SceneContext);
  if (Scene.ScenePalette) DeleteObject(Scene.ScenePalette);
  for (PictureSlot &slot : Scene.PictureSlots) {
    if (slot.picture) FreePackedDib(slot.picture);
    if (slot.bitmap) DeleteObject(slot.bitmap);
  }
  Scene = {};
  return 0;
}

}  // namespace

LRESULT CALLBACK SceneWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return CreateScene(hwnd);
    case WM_DESTROY:
      return DestroyScene(hwnd);
    case WM_SIZE:
      return SetUpView(hwnd, LOWORD(lp), HIWORD(lp));
    case WM_PAINT:
      return DrawScene(hwnd);
    case WM_TIMER:
      return AdvanceScene(hwnd);
    case WM_ERASEBKGND:
      return 1;  // the frame replaces the whole window; never erased
    case WM_QUERYNEWPALETTE:
      return RealizeScenePalette(hwnd);
    case WM_PALETTECHANGED:
      if ((HWND)wp == hwnd) break;
      return RealizeScenePalette(hwnd);
    case MM_MCINOTIFY:
      if (wp == MCI_NOTIFY_SUCCESSFUL && GetSongList()) PlayNextSong(&Scene.SongDeviceId);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
