#include "scene_window.h"

#include "saver_identity.h"

LRESULT CALLBACK SceneWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      char path[kPathBuffer];
      HFILE file;
      if (!BuildSaverDataPath(nullptr, path) || (file = OpenSaverDataFile(path)) == HFILE_ERROR)
        return -1;
      _lclose(file);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
