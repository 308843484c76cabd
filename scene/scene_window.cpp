#include "scene_window.h"

#include <GL/gl.h>

#include <new>

#include "animation.h"
#include "palette.h"
#include "playlist.h"
#include "scene_creation.h"
#include "scene_state.h"

namespace {

// The window's state, made before WM_CREATE; a window without the memory
// for one is refused.
LRESULT MakeSceneState(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  SceneState *state = new (std::nothrow) SceneState{};
  if (!state) return FALSE;
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)state);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT DestroyScene(HWND hwnd, SceneState *state) {
  CloseSongList(&state->Songs);
  if (state->Timer) KillTimer(hwnd, state->Timer);
  wglMakeCurrent(nullptr, nullptr);
  // The context takes the object list and the texture objects with it;
  // shared ones stay while another context of the group holds them.
  if (state->Context) wglDeleteContext(state->Context);
  if (state->Palette) DeleteObject(state->Palette);
  *state = {};
  return 0;
}

}  // namespace

LRESULT CALLBACK SceneWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) return MakeSceneState(hwnd, msg, wp, lp);
  SceneState *state = SceneStateOf(hwnd);
  if (!state) return DefWindowProcA(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      return CreateScene(hwnd, state, (SceneGroup *)((CREATESTRUCTA *)lp)->lpCreateParams);
    case WM_DESTROY:
      return DestroyScene(hwnd, state);
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      delete state;
      break;
    case WM_SIZE:
      return SetUpView(hwnd, *state, LOWORD(lp), HIWORD(lp));
    case WM_PAINT:
      return DrawScene(hwnd, *state);
    case WM_TIMER:
      return AdvanceScene(hwnd, state);
    case WM_ERASEBKGND:
      return 1;  // the frame replaces the whole window; never erased
    case WM_QUERYNEWPALETTE:
      return RealizeScenePalette(hwnd, *state);
    case WM_PALETTECHANGED:
      if ((HWND)wp == hwnd) break;
      return RealizeScenePalette(hwnd, *state);
    case MM_MCINOTIFY:
      if (wp == MCI_NOTIFY_SUCCESSFUL) PlayNextSong(&state->Songs);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
