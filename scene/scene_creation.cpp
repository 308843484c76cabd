#include "scene_creation.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "geometry.h"
#include "jpeg_size.h"
#include "opengl_driver.h"
#include "packed_dib.h"
#include "picture_decoding.h"
#include "palette.h"
#include "playlist.h"
#include "preview_rule.h"
#include "saver_identity.h"
#include "scene_math.h"
#include "scene_state.h"
#include "texture.h"
#include "texture_bound.h"
#include "texture_budget.h"
#include "texture_upload.h"

namespace {

constexpr UINT_PTR kSceneTimerId = 1;

// Songs, when the saver runs full screen and "Sound" is on.
void StartMusic(HWND hwnd, SceneState *scene, const std::string &title) {
  if (!SceneRunsFullScreen(hwnd) || ReadSoundSetting(title.c_str()) == 0) return;
  char folder[kPathBuffer];
  strcpy(folder, scene->SaverDataPath);
  if (char *slash = strrchr(folder, '\\')) *slash = '\0';
  FillSongList(hwnd, folder, &scene->SongDeviceId);
}

// The content file's settings, title and picture table.
int ReadContentStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  if (c->first) srand(GetTickCount());
  scene->TiltAngle = rand() % 360;
  HINSTANCE instance = InstanceOf(c->window);
  if (!BuildSaverDataPath(instance, scene->SaverDataPath)) return 0;
  c->file = OpenSaverDataFile(scene->SaverDataPath);
  if (c->file == HFILE_ERROR) return 0;
  content::ReadSceneContent(ContentFileOf(&c->file), &c->content);
  scene->SceneSettings = c->content.settings;
  return 1;
}

// The side each picture of the table may get: what side_bound gives its
// size, within the texture budget for all of them together. A picture
// whose header cannot be read keeps side_bound; its decoding then fails.
void ChooseSlotSides(SceneCreation *c) {
  std::array<int32_t, content::kPictureSlots> sides = {};
  for (int i = 0; i < content::PictureSlotsUsed(c->scene->SceneSettings.PictureCount); i++) {
    const uint32_t offset = c->content.jpeg_offsets[i];
    uint32_t width = 0, height = 0;
    if (!offset) continue;
    sides[i] = ReadJpegSize(c->scene->SaverDataPath, (int32_t)offset, &width, &height)
                   ? TextureSide((int32_t)(width > INT32_MAX ? INT32_MAX : width),
                                 (int32_t)(height > INT32_MAX ? INT32_MAX : height), c->side_bound)
                   : c->side_bound;
  }
  FitTextureBudget(&sides);
  c->slot_sides = sides;
}

// Starts decoding every picture of the table. The scale a picture needs
// depends on the side the windows' faces can use, not on the context, so
// the pictures decode while the songs start and the context is made. In a
// group the largest bound among its windows counts, so that every
// monitor's scene gets the side its own size asks for; only the first
// window decodes, the later ones take its texture images.
int StartPicturesStage(SceneCreation *c) {
  const content::SceneSettings &settings = c->scene->SceneSettings;
  RECT client;
  GetClientRect(c->window, &client);
  c->side_bound = TextureSideBound(settings, client.right, client.bottom);
  for (int i = 0; c->group && i < c->group->SceneCount; i++) {
    const SIZE &size = c->group->SceneSizes[i];
    const int32_t other = TextureSideBound(settings, size.cx, size.cy);
    if (other > c->side_bound) c->side_bound = other;
  }
  if (!c->first) return 1;
  ChooseSlotSides(c);
  StartPictureDecoding(&c->decoding, c->scene->SaverDataPath, c->content.jpeg_offsets,
                       content::PictureSlotsUsed(settings.PictureCount), c->slot_sides,
                       PictureDecodingBudget());
  return 1;
}

// The songs play in the first window of a group alone.
int StartSongStage(SceneCreation *c) {
  if (!c->group || c->group->ScenesCreated == 0) StartMusic(c->window, c->scene, c->content.title);
  return 1;
}

// Every decoded picture into its slot, in slot order; a picture that
// failed leaves its slot empty. Without a context (or a limit of 0) no
// texture can be made: the pictures stop decoding and every slot stays
// empty.
int LoadPicturesStage(SceneCreation *c) {
  std::array<HGLOBAL, content::kPictureSlots> pictures = {};
  if (c->first && c->max_side > 0) CollectDecodedPictures(&c->decoding, &pictures);
  EndPictureDecoding(&c->decoding);
  for (size_t i = 0; i < pictures.size(); i++) c->scene->PictureSlots[i].picture = pictures[i];
  _lclose(c->file);
  c->file = HFILE_ERROR;
  return 1;
}

// The pixel format, the palette and the SceneContext, left current; and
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
  scene->ScenePalette = CreateScenePalette(c->dc);
  scene->SceneContext = wglCreateContext(c->dc);
  if (!c->first && scene->SceneContext)
    scene->SharesTextures = wglShareLists(c->group->FirstContext, scene->SceneContext);
  if (scene->ScenePalette) {
    SelectPalette(c->dc, scene->ScenePalette, FALSE);
    RealizePalette(c->dc);
  }
  wglMakeCurrent(c->dc, scene->SceneContext);
  // Without a current context nothing is read and the limit stays 0.
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  c->max_side = limit < c->side_bound ? limit : c->side_bound;
  return 1;
}

// Each picture averaged into its texture image, one after another on the
// creation's thread (no GDI is involved); the picture is freed as it goes.
// A slot whose image cannot be made counts as empty from here on.
int StretchStage(SceneCreation *c) {
  for (int i = 0; i < content::kPictureSlots; i++) {
    PictureSlot &slot = c->scene->PictureSlots[i];
    if (!slot.picture) continue;
    const int32_t side = c->slot_sides[i] < c->max_side ? c->slot_sides[i] : c->max_side;
    c->images[i] = MakeTexture(side, &slot.picture);
    slot.side = c->images[i].side;
  }
  return 1;
}

// The smaller levels of every image, for the faces drawn smaller than it.
int LevelsStage(SceneCreation *c) {
  for (TextureImage &image : c->images)
    if (image.side) BuildTextureLevels(&image);
  return 1;
}

// A copy of the first scene's texture object slot in the current context
// (own, on dc), for a later scene whose context cannot share the first
// one's objects: read back level by level in the first scene's context and
// uploaded here. The group keeps no images for such a scene, so a second
// monitor costs no second copy of every texture while it is made; one
// image at a time lives here. 0 when the object cannot be read.
GLuint CopyFirstTexture(const SceneGroup &group, int slot, HDC dc, HGLRC own) {
  const SceneState *first = group.FirstWindow ? SceneStateOf(group.FirstWindow) : nullptr;
  if (!first || !first->SceneContext || !group.Textures[slot]) return 0;
  TextureImage image = AllocateTextureImage(group.Sides[slot]);
  if (!image.side) return 0;
  HDC first_dc = GetDC(group.FirstWindow);
  const bool read = first_dc && wglMakeCurrent(first_dc, first->SceneContext);
  if (read) {
    glBindTexture(GL_TEXTURE_2D, group.Textures[slot]);
    for (int level = 0; level < TextureLevelCount(image.side); level++)
      glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA_EXT, GL_UNSIGNED_BYTE, TextureLevel(image, level));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  wglMakeCurrent(dc, own);
  if (first_dc) ReleaseDC(group.FirstWindow, first_dc);
  return read ? UploadTextureImage(image) : 0;
}

// Each image into a texture object of its own, released as soon as it is
// uploaded; the first window of a group tells the group its objects. A
// later window that shares takes the first one's objects and uploads
// nothing; one that cannot share copies them.
int UploadStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  SceneGroup *group = c->group;
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int used = content::PictureSlotsUsed(scene->SceneSettings.PictureCount);
  if (!c->first) {
    for (int i = 0; i < used; i++) {
      PictureSlot &slot = scene->PictureSlots[i];
      slot.side = group->Sides[i];
      slot.texture = scene->SharesTextures
                         ? group->Textures[i]
                         : CopyFirstTexture(*group, i, c->dc, scene->SceneContext);
    }
    return 1;
  }
  for (int i = 0; i < used; i++) {
    scene->PictureSlots[i].texture = UploadTextureImage(c->images[i]);
    if (group) {
      group->Textures[i] = scene->PictureSlots[i].texture;
      group->Sides[i] = c->images[i].side;
    }
    c->images[i] = TextureImage{};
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
    BuildObjectList(c->scene->SceneSettings.PictureCount, c->scene->PictureSlots);
  SetSceneTextureState();
  return 1;
}

int TimerStage(SceneCreation *c) {
  const UINT tick = (UINT)scene::TickPeriodMs(c->scene->SceneSettings.SlowTimer);
  c->scene->SceneTimer = SetTimer(c->window, kSceneTimerId, tick, nullptr);
  return 1;
}

}  // namespace

const NamedSceneStage kSceneCreationStages[] = {
    {"content", ReadContentStage}, {"decode", StartPicturesStage}, {"song", StartSongStage},
    {"context", MakeContextStage}, {"pictures", LoadPicturesStage}, {"stretch", StretchStage},
    {"levels", LevelsStage},       {"upload", UploadStage},         {"list", ListStage},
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
    if (creation.first && going && scene->SceneContext) {
      group->FirstContext = scene->SceneContext;
      group->FirstWindow = window;
    }
    group->ScenesCreated++;
  }
  return going ? 0 : -1;
}
