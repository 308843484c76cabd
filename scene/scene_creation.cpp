#include "scene_creation.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "geometry.h"
#include "jpeg_extract.h"
#include "packed_dib.h"
#include "palette.h"
#include "playlist.h"
#include "saver_identity.h"
#include "scene_math.h"
#include "scene_state.h"
#include "texel_alpha.h"
#include "texture.h"
#include "texture_bound.h"

namespace {

constexpr UINT_PTR kSceneTimerId = 1;
// Below this client width the window is a preview pane; the temporary
// picture file's prefix tells the two apart, so a preview and a full-screen
// run never share one.
constexpr int kPreviewWidth = 320;
constexpr UINT kTempFileNumber = 1234;
// GetTempFileNameA takes a folder of at most MAX_PATH - 14 characters; for
// a longer one the platform may hand back a name cut short, without its
// terminating zero, so such a folder counts as giving no name.
constexpr DWORD kTempFolderMax = MAX_PATH - 14;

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
  strcpy(folder, Scene.SaverDataPath);
  if (char *slash = strrchr(folder, '\\')) *slash = '\0';
  FillSongList(hwnd, folder, &Scene.SongDeviceId);
}

// The content file's settings, title and picture table, and the songs.
int ReadContentStage(SceneCreation *c) {
  srand(GetTickCount());
  Scene.TiltAngle = rand() % 360;
  HINSTANCE instance = InstanceOf(c->window);
  if (!BuildSaverDataPath(instance, Scene.SaverDataPath)) return 0;
  c->file = OpenSaverDataFile(Scene.SaverDataPath);
  if (c->file == HFILE_ERROR) return 0;
  content::ReadSceneContent(ContentFileOf(&c->file), &c->content);
  Scene.SceneSettings = c->content.settings;
  StartMusic(c->window, c->content.title);
  return 1;
}

// Every picture of the table, decoded through the temporary file at the
// scale its texture needs and loaded into its slot.
int LoadPicturesStage(SceneCreation *c) {
  char temp[kPathBuffer];
  ChooseTemporaryPicturePath(c->window, temp);
  for (int i = 0; i < content::PictureSlotsUsed(Scene.SceneSettings.PictureCount); i++) {
    const uint32_t offset = c->content.jpeg_offsets[i];
    if (offset && ExtractJpegToBmp(Scene.SaverDataPath, temp, (int32_t)offset, c->max_side) == 1)
      Scene.PictureSlots[i].picture = LoadDibFile(temp);
  }
  DeleteFileA(temp);
  _lclose(c->file);
  c->file = HFILE_ERROR;
  return 1;
}

// The pixel format, the palette and the SceneContext, left current; and
// the largest texture side, which the pictures' decoding scale needs, so
// the context comes before the pictures.
int MakeContextStage(SceneCreation *c) {
  c->dc = GetDC(c->window);
  ChooseScenePixelFormat(c->dc);
  Scene.ScenePalette = CreateScenePalette(c->dc);
  Scene.SceneContext = wglCreateContext(c->dc);
  if (Scene.ScenePalette) {
    SelectPalette(c->dc, Scene.ScenePalette, FALSE);
    RealizePalette(c->dc);
  }
  wglMakeCurrent(c->dc, Scene.SceneContext);
  // Without a current context nothing is read and the limit stays 0.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  RECT client;
  GetClientRect(c->window, &client);
  const int32_t bound = TextureSideBound(Scene.SceneSettings, client.right, client.bottom);
  c->max_side = limit < bound ? limit : bound;
  return 1;
}

int StretchStage(SceneCreation *c) {
  for (PictureSlot &slot : Scene.PictureSlots) {
    if (!slot.picture) continue;
    MakeTexture(c->window, Scene.ScenePalette, c->max_side, &slot.picture, &slot.side,
                &slot.bitmap, &slot.pixels);
    if (!slot.pixels) slot.side = 0;
  }
  return 1;
}

// Opaque texels. A new rendering context starts with the alpha test off,
// so nothing needs switching off for them.
int AlphaStage(SceneCreation *) {
  for (PictureSlot &slot : Scene.PictureSlots)
    if (slot.side) SetTexelsOpaque(slot.pixels, slot.side);
  return 1;
}

int UploadStage(SceneCreation *) {
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  UploadSceneTextures(Scene.SceneSettings.PictureCount, Scene.PictureSlots);
  return 1;
}

// The object list and the texture state, set in the same current context:
// a context keeps its state whatever device context it is made current on,
// so a second device context would change nothing.
int ListStage(SceneCreation *) {
  BuildObjectList(Scene.SceneSettings.PictureCount, Scene.PictureSlots);
  SetSceneTextureState();
  return 1;
}

int TimerStage(SceneCreation *c) {
  const UINT tick = (UINT)scene::TickPeriodMs(Scene.SceneSettings.SlowTimer);
  Scene.SceneTimer = SetTimer(c->window, kSceneTimerId, tick, nullptr);
  return 1;
}

}  // namespace

const NamedSceneStage kSceneCreationStages[] = {
    {"content", ReadContentStage}, {"context", MakeContextStage}, {"pictures", LoadPicturesStage},
    {"stretch", StretchStage},     {"alpha", AlphaStage},         {"upload", UploadStage},
    {"list", ListStage},           {"timer", TimerStage},
};
const int kSceneCreationStageCount = sizeof kSceneCreationStages / sizeof kSceneCreationStages[0];

LRESULT CreateScene(HWND window, SceneStageObserver observer, void *context) {
  Scene = {};
  SceneCreation creation = {window, HFILE_ERROR, {}, nullptr, 0};
  int going = 1;
  for (int i = 0; i < kSceneCreationStageCount && going; i++) {
    going = kSceneCreationStages[i].run(&creation);
    if (observer) observer(i, context);
  }
  if (creation.file != HFILE_ERROR) _lclose(creation.file);
  if (creation.dc) {
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window, creation.dc);
  }
  return going ? 0 : -1;
}
