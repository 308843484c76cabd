#include "scene_creation.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "geometry.h"
#include "packed_dib.h"
#include "picture_decoding.h"
#include "palette.h"
#include "playlist.h"
#include "saver_identity.h"
#include "scene_state.h"
#include "texel_alpha.h"
#include "texture.h"
#include "texture_bound.h"

namespace {

constexpr UINT_PTR kSceneTimerId = 1;
constexpr UINT kTickMs = 25, kSlowTickMs = 1200;

// The scene runs full screen when the saver window it sits in has no parent.
bool RunsFullScreen(HWND hwnd) {
  HWND saver = GetParent(hwnd);
  return saver && !GetParent(saver);
}

// Songs, when the saver runs full screen and "Sound" is on.
void StartMusic(HWND hwnd, const std::string &title) {
  if (!RunsFullScreen(hwnd) || ReadSoundSetting(title.c_str()) == 0) return;
  char folder[kPathBuffer];
  strcpy(folder, Scene.SaverDataPath);
  if (char *slash = strrchr(folder, '\\')) *slash = '\0';
  FillSongList(hwnd, folder, &Scene.SongDeviceId);
}

// The content file's settings, title and picture table.
int ReadContentStage(SceneCreation *c) {
  srand(GetTickCount());
  Scene.TiltAngle = rand() % 360;
  HINSTANCE instance = InstanceOf(c->window);
  if (!BuildSaverDataPath(instance, Scene.SaverDataPath)) return 0;
  c->file = OpenSaverDataFile(Scene.SaverDataPath);
  if (c->file == HFILE_ERROR) return 0;
  content::ReadSceneContent(ContentFileOf(&c->file), &c->content);
  Scene.SceneSettings = c->content.settings;
  return 1;
}

// Starts decoding every picture of the table. The scale a picture needs
// depends on the side this window's faces can use, not on the context, so
// the pictures decode while the songs start and the context is made.
int StartPicturesStage(SceneCreation *c) {
  RECT client;
  GetClientRect(c->window, &client);
  c->side_bound = TextureSideBound(Scene.SceneSettings, client.right, client.bottom);
  StartPictureDecoding(&c->decoding, Scene.SaverDataPath, c->content.jpeg_offsets,
                       content::PictureSlotsUsed(Scene.SceneSettings.PictureCount), c->side_bound,
                       PictureDecodingBudget());
  return 1;
}

int StartSongStage(SceneCreation *c) {
  StartMusic(c->window, c->content.title);
  return 1;
}

// Every decoded picture into its slot, in slot order; a picture that
// failed leaves its slot empty. Without a context (or a limit of 0) no
// texture can be made: the pictures stop decoding and every slot stays
// empty.
int LoadPicturesStage(SceneCreation *c) {
  std::array<HGLOBAL, content::kPictureSlots> pictures = {};
  if (c->max_side > 0) CollectDecodedPictures(&c->decoding, &pictures);
  EndPictureDecoding(&c->decoding);
  for (size_t i = 0; i < pictures.size(); i++) Scene.PictureSlots[i].picture = pictures[i];
  _lclose(c->file);
  c->file = HFILE_ERROR;
  return 1;
}

// The pixel format, the palette and the SceneContext, left current; and
// the largest texture side. Where the implementation's limit is below the
// window's bound the pictures, decoded for the bound, still get the side the
// limit gives, as they would decoded for the limit.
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
  c->max_side = limit < c->side_bound ? limit : c->side_bound;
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
  const UINT tick = Scene.SceneSettings.SlowTimer ? kSlowTickMs : kTickMs;
  Scene.SceneTimer = SetTimer(c->window, kSceneTimerId, tick, nullptr);
  return 1;
}

}  // namespace

const NamedSceneStage kSceneCreationStages[] = {
    {"content", ReadContentStage}, {"decode", StartPicturesStage}, {"song", StartSongStage},
    {"context", MakeContextStage}, {"pictures", LoadPicturesStage}, {"stretch", StretchStage},
    {"alpha", AlphaStage},         {"upload", UploadStage},         {"list", ListStage},
    {"timer", TimerStage},
};
const int kSceneCreationStageCount = sizeof kSceneCreationStages / sizeof kSceneCreationStages[0];

LRESULT CreateScene(HWND window, SceneStageObserver observer, void *context) {
  Scene = {};
  // The workers point into the creation until EndPictureDecoding below has
  // seen them end.
  SceneCreation creation = {};
  creation.window = window;
  creation.file = HFILE_ERROR;
  int going = 1;
  for (int i = 0; i < kSceneCreationStageCount && going; i++) {
    going = kSceneCreationStages[i].run(&creation);
    if (observer) observer(i, &creation, context);
    // Destroyed meanwhile (the focus went): its destruction has released
    // the scene, so nothing more is made for it.
    if (!IsWindow(window)) going = 0;
  }
  EndPictureDecoding(&creation.decoding);
  if (creation.file != HFILE_ERROR) _lclose(creation.file);
  if (creation.dc) {
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window, creation.dc);
  }
  return going ? 0 : -1;
}
