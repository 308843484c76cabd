#include "scene_creation.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "geometry.h"
#include "jpeg_size.h"
#include "opengl_driver.h"
#include "picture_decoding.h"
#include "palette.h"
#include "playlist.h"
#include "preview_rule.h"
#include "saver_identity.h"
#include "scene_math.h"
#include "scene_state.h"
#include "texture_bound.h"
#include "texture_budget.h"
#include "texture_side.h"
#include "texture_upload.h"

namespace {

constexpr UINT_PTR kSceneTimerId = 1;

// Songs, when the saver runs full screen and "Sound" is on.
void StartMusic(const SceneCreation *c) {
  if (!SceneRunsFullScreen(c->window) || ReadSoundSetting(c->content.title.c_str()) == 0) return;
  char folder[kPathBuffer];
  strcpy(folder, c->data_path);
  if (char *slash = strrchr(folder, '\\')) *slash = '\0';
  FillSongList(&c->scene->Songs, c->window, folder);
}

// The content file's settings, title and picture table.
int ReadContentStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  if (c->first) srand(GetTickCount());
  scene->TiltAngle = rand() % 360;
  HINSTANCE instance = InstanceOf(c->window);
  if (!BuildSaverDataPath(instance, c->data_path)) return 0;
  c->file = OpenSaverDataFile(c->data_path);
  if (c->file == HFILE_ERROR) return 0;
  content::ReadSceneContent(ContentFileOf(&c->file), &c->content);
  scene->Settings = c->content.settings;
  return 1;
}

// The side each picture of the table may get: what side_bound gives its
// size, within the texture budget for all of them together. A picture
// whose header cannot be read keeps side_bound; its decoding then fails.
void ChooseSlotSides(SceneCreation *c) {
  std::array<int32_t, content::kPictureSlots> sides = {};
  for (int i = 0; i < content::PictureSlotsUsed(c->scene->Settings.PictureCount); i++) {
    const uint32_t offset = c->content.jpeg_offsets[i];
    uint32_t width = 0, height = 0;
    if (!offset) continue;
    sides[i] = ReadJpegSize(c->data_path, (int32_t)offset, &width, &height)
                   ? TextureSide((int32_t)(width > INT32_MAX ? INT32_MAX : width),
                                 (int32_t)(height > INT32_MAX ? INT32_MAX : height), c->side_bound)
                   : c->side_bound;
  }
  FitTextureBudget(&sides);
  c->slot_sides = sides;
}

// Starts decoding every picture of the table.
void StartDecoding(SceneCreation *c) {
  c->decodes = true;
  ChooseSlotSides(c);
  StartPictureDecoding(&c->decoding, c->data_path, c->content.jpeg_offsets,
                       content::PictureSlotsUsed(c->scene->Settings.PictureCount),
                       c->slot_sides, PictureDecodingBudget());
}

// The side bound, and the decoding of the first window. The scale a
// picture needs depends on the side the windows' faces can use, not on the
// context, so the pictures decode while the songs start and the context is
// made. In a group the largest bound among its windows counts, so that
// every monitor's scene gets the side its own size asks for; only the
// first window decodes, the later ones share its texture objects.
int StartPicturesStage(SceneCreation *c) {
  const content::SceneSettings &settings = c->scene->Settings;
  RECT client;
  GetClientRect(c->window, &client);
  c->side_bound = TextureSideBound(settings, client.right, client.bottom);
  for (int i = 0; c->group && i < c->group->Count; i++) {
    const SIZE &size = c->group->Sizes[i];
    const int32_t other = TextureSideBound(settings, size.cx, size.cy);
    if (other > c->side_bound) c->side_bound = other;
  }
  if (c->first) StartDecoding(c);
  return 1;
}

// The songs play in the first window of a group alone.
int StartSongStage(SceneCreation *c) {
  if (!c->group || c->group->Created == 0) StartMusic(c);
  return 1;
}

// The pixel format, the palette and the scene's context, left current; and
// the largest texture side. The driver's early load, where the program
// began one, has ended first. Where the implementation's limit is below the
// window's bound the pictures, decoded for the bound, still get the side the
// limit gives, as they would decoded for the limit. A later window of a
// group asks to share the first one's texture objects and object list
// before its new context holds any object of its own.
int MakeContextStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  AwaitOpenGLDriverLoad();
  c->dc = GetDC(c->window);
  ChooseScenePixelFormat(c->dc);
  scene->Palette = CreateScenePalette(c->dc);
  scene->Context = wglCreateContext(c->dc);
  if (!c->first && scene->Context) {
    scene->SharesTextures = wglShareLists(c->group->FirstContext, scene->Context);
    // Refused: this window makes textures of its own, from the pictures.
    if (!scene->SharesTextures) StartDecoding(c);
  }
  if (scene->Palette) {
    SelectPalette(c->dc, scene->Palette, FALSE);
    RealizePalette(c->dc);
  }
  wglMakeCurrent(c->dc, scene->Context);
  // Without a current context nothing is read and the limit stays 0.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  c->max_side = limit < c->side_bound ? limit : c->side_bound;
  return 1;
}

// Each slot's texture object, made as soon as its image is, in whatever
// order the workers make them, while the others still decode or average:
// the workers hear the limit first. The window's thread owns the context,
// so it uploads them one after another; each image is released as soon as
// it is uploaded. The first window of a group gives the group the objects
// and their sides; a later window that shares takes the first one's.
// Without a context (or a limit of 0) no texture can be made: the pictures
// stop decoding and every slot stays empty.
int TexturesStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  SceneGroup *group = c->group;
  // Texturing is each context's own state, a sharing one's too.
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (c->decodes && c->max_side > 0) {
    SetTextureLimit(&c->decoding, c->max_side);
    int i = 0;
    TextureImage image;
    while (TakeTextureImage(&c->decoding, &i, &image)) {
      PictureSlot &slot = scene->PictureSlots[i];
      slot.side = image.side;
      slot.texture = UploadTextureImage(image);
      image = TextureImage{};
      if (c->first && group) {
        group->Sides[i] = slot.side;
        group->Textures[i] = slot.texture;
      }
    }
  }
  EndPictureDecoding(&c->decoding);
  _lclose(c->file);
  c->file = HFILE_ERROR;
  if (!c->decodes && scene->SharesTextures) {
    for (int i = 0; i < content::PictureSlotsUsed(scene->Settings.PictureCount); i++)
      scene->PictureSlots[i].side = group->Sides[i], scene->PictureSlots[i].texture = group->Textures[i];
  }
  return 1;
}

// The object list and the texture state, set in the same current context:
// a context keeps its state whatever device context it is made current on,
// so a second device context would change nothing. A context that shares
// the first one's lists has its object list already; the texture state is
// each context's own.
int ListStage(SceneCreation *c) {
  if (!c->scene->SharesTextures)
    BuildObjectList(c->scene->Settings.PictureCount, c->scene->PictureSlots);
  SetSceneTextureState();
  return 1;
}

int TimerStage(SceneCreation *c) {
  const UINT tick = (UINT)scene::TickPeriodMs(c->scene->Settings.SlowTimer);
  c->scene->Timer = SetTimer(c->window, kSceneTimerId, tick, nullptr);
  return 1;
}

}  // namespace

const NamedSceneStage kSceneCreationStages[] = {
    {"content", ReadContentStage}, {"decode", StartPicturesStage}, {"song", StartSongStage},
    {"context", MakeContextStage}, {"textures", TexturesStage}, {"list", ListStage},
    {"timer", TimerStage},
};
const int kSceneCreationStageCount = sizeof kSceneCreationStages / sizeof kSceneCreationStages[0];

LRESULT CreateScene(HWND window, SceneState *scene, SceneGroup *group, SceneStageObserver observer,
                    void *context) {
  *scene = {};
  // The workers point into the creation until EndPictureDecoding below has
  // seen them end.
  SceneCreation creation = {};
  creation.window = window;
  creation.scene = scene;
  creation.group = group;
  creation.first = !group || !group->FirstContext;
  creation.file = HFILE_ERROR;
  int going = 1;
  for (int i = 0; i < kSceneCreationStageCount && going; i++) {
    going = kSceneCreationStages[i].run(&creation);
    if (observer) observer(i, &creation, context);
    // Destroyed meanwhile (the focus went): its destruction has released
    // the scene and freed its state, so nothing more is made for it.
    if (!IsWindow(window)) going = 0;
  }
  EndPictureDecoding(&creation.decoding);
  if (creation.file != HFILE_ERROR) _lclose(creation.file);
  if (creation.dc) {
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window, creation.dc);
  }
  if (group) {
    if (creation.first && going && scene->Context) group->FirstContext = scene->Context;
    group->Created++;
  }
  return going ? 0 : -1;
}
