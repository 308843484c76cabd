#include "scene_window.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "animation.h"
#include "geometry.h"
#include "jpeg_extract.h"
#include "packed_dib.h"
#include "palette.h"
#include "playlist.h"
#include "saver_identity.h"
#include "scene_state.h"
#include "texel_alpha.h"
#include "texture.h"

namespace {

constexpr UINT_PTR kSceneTimerId = 1;
constexpr UINT kTickMs = 25, kSlowTickMs = 1200;
// Below this client width the window is a preview pane; the temporary
// picture file's prefix tells the two apart, so a preview and a full-screen
// run never share one.
constexpr int kPreviewWidth = 320;
constexpr UINT kTempFileNumber = 1234;
// GetTempFileNameA takes a folder of at most MAX_PATH - 14 characters; for
// a longer one the platform may hand back a name cut short, without its
// terminating zero, so such a folder counts as giving no name.
constexpr DWORD kTempFolderMax = MAX_PATH - 14;

void ClearSceneState() {
  PictureSlots = {};
  SceneTimer = 0;
  OrbitAngle = SpinAngleZ = SpinAngleY = SpinAngleX = 0;
  SceneContext = nullptr;
  ScenePalette = nullptr;
  SongDeviceId = 0;
}

// The scene runs full screen when the saver window it sits in has no parent.
bool RunsFullScreen(HWND hwnd) {
  HWND saver = GetParent(hwnd);
  return saver && !GetParent(saver);
}

// The one temporary file every picture goes through: "QVP" (preview) or
// "QVF" (full screen) and 1234 in the temporary folder, or the same name in
// the Windows folder when the temporary folder gives none.
void ChooseTemporaryPicturePath(HWND hwnd, char *path) {
  RECT client;
  GetClientRect(hwnd, &client);
  const bool preview = client.right - client.left < kPreviewWidth;
  char folder[kPathBuffer];
  DWORD n = GetTempPathA(sizeof folder, folder);
  if (n > 0 && n <= kTempFolderMax &&
      GetTempFileNameA(folder, preview ? "QVP" : "QVF", kTempFileNumber, path) == kTempFileNumber)
    return;
  const char *name = preview ? "QVP1234.TMP" : "QVF1234.TMP";
  UINT w = GetWindowsDirectoryA(path, kPathBuffer);
  // A Windows folder too long for the name leaves no path: the pictures
  // then fail to extract and the scene runs without them.
  if (w == 0 || w + 1 + strlen(name) >= (UINT)kPathBuffer) {
    path[0] = '\0';
    return;
  }
  if (path[w - 1] != '\\') strcat(path, "\\");
  strcat(path, name);
}

// Songs, when the saver runs full screen and "Sound" is on.
void StartMusic(HWND hwnd, const std::string &title) {
  if (!RunsFullScreen(hwnd) || ReadSoundSetting(title.c_str()) == 0) return;
  char folder[kPathBuffer];
  strcpy(folder, SaverDataPath);
  if (char *slash = strrchr(folder, '\\')) *slash = '\0';
  FillSongList(hwnd, folder, &SongDeviceId);
}

// Every picture of the table, decoded through the temporary file and loaded
// into its slot.
void LoadPictures(HWND hwnd, const content::SceneContent &scene) {
  char temp[kPathBuffer];
  ChooseTemporaryPicturePath(hwnd, temp);
  for (int i = 0; i < content::PictureSlotsUsed(scene.settings.PictureCount); i++) {
    const uint32_t offset = scene.jpeg_offsets[i];
    if (offset && ExtractJpegToBmp(SaverDataPath, temp, (int32_t)offset) == 1)
      PictureSlots[i].picture = LoadDibFile(temp);
  }
  DeleteFileA(temp);
}

LRESULT CreateScene(HWND hwnd) {
  ClearSceneState();
  srand(GetTickCount());
  TiltAngle = rand() % 360;

  HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(hwnd, GWLP_HINSTANCE);
  if (!BuildSaverDataPath(instance, SaverDataPath)) return -1;
  HFILE file = OpenSaverDataFile(SaverDataPath);
  if (file == HFILE_ERROR) return -1;
  content::SceneContent scene;
  content::ReadSceneContent(ContentFileOf(&file), &scene);
  SceneSettings = scene.settings;
  StartMusic(hwnd, scene.title);
  LoadPictures(hwnd, scene);
  _lclose(file);

  HDC dc = GetDC(hwnd);
  ChooseScenePixelFormat(dc);
  ScenePalette = CreateScenePalette(dc);
  SceneContext = wglCreateContext(dc);
  if (ScenePalette) {
    SelectPalette(dc, ScenePalette, FALSE);
    RealizePalette(dc);
  }
  wglMakeCurrent(dc, SceneContext);
  for (PictureSlot &slot : PictureSlots) {
    if (!slot.picture) continue;
    MakeTexture(hwnd, ScenePalette, &slot.picture, &slot.side, &slot.bitmap, &slot.pixels);
    if (!slot.pixels) slot.side = 0;
  }
  glDisable(GL_ALPHA_TEST);
  for (PictureSlot &slot : PictureSlots)
    if (slot.side) SetTexelsOpaque(slot.pixels, slot.side);
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  BuildObjectList(SceneSettings.PictureCount, PictureSlots);
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(hwnd, dc);

  dc = GetDC(hwnd);
  wglMakeCurrent(dc, SceneContext);
  SetSceneTextureState();
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(hwnd, dc);

  SceneTimer = SetTimer(hwnd, kSceneTimerId, SceneSettings.SlowTimer ? kSlowTickMs : kTickMs, nullptr);
  return 0;
}

LRESULT DestroyScene(HWND hwnd) {
  if (GetSongList()) CloseSongList(&SongDeviceId);
  if (SceneTimer) KillTimer(hwnd, SceneTimer);
  wglMakeCurrent(nullptr, nullptr);
  if (SceneContext) wglDeleteContext(SceneContext);
  if (ScenePalette) DeleteObject(ScenePalette);
  for (PictureSlot &slot : PictureSlots) {
    if (slot.picture) FreePackedDib(slot.picture);
    if (slot.bitmap) DeleteObject(slot.bitmap);
  }
  ClearSceneState();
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
      if (wp == MCI_NOTIFY_SUCCESSFUL && GetSongList()) PlayNextSong(&SongDeviceId);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}
