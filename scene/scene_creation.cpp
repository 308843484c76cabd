#include "scene_creation.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

#include "geometry.h"
#include "jpeg_extract.h"
#include "jpeg_size.h"
#include "packed_dib.h"
#include "palette.h"
#include "playlist.h"
#include "saver_identity.h"
#include "scene_state.h"
#include "texel_alpha.h"
#include "texture.h"
#include "texture_bound.h"
#include "texture_budget.h"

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
void StartMusic(HWND hwnd, SceneState *scene, const std::string &title) {
  if (!RunsFullScreen(hwnd) || ReadSoundSetting(title.c_str()) == 0) return;
  char folder[kPathBuffer];
  strcpy(folder, scene->SaverDataPath);
  if (char *slash = strrchr(folder, '\\')) *slash = '\0';
  FillSongList(hwnd, folder, &scene->SongDeviceId);
}

// The content file's settings, title and picture table, and the songs,
// which only the first window of a group plays.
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
  if (!c->group || c->group->ScenesCreated == 0) StartMusic(c->window, scene, c->content.title);
  return 1;
}

// The side each picture of the table may get: what max_side gives its
// size, within the texture budget for all of them together. A picture
// whose header cannot be read keeps max_side; its decoding then fails.
void ChooseSlotSides(SceneCreation *c) {
  std::array<int32_t, content::kPictureSlots> sides = {};
  for (int i = 0; i < content::PictureSlotsUsed(c->scene->SceneSettings.PictureCount); i++) {
    const uint32_t offset = c->content.jpeg_offsets[i];
    uint32_t width = 0, height = 0;
    if (!offset) continue;
    sides[i] = ReadJpegSize(c->scene->SaverDataPath, (int32_t)offset, &width, &height)
                   ? TextureSide((int32_t)(width > INT32_MAX ? INT32_MAX : width),
                                 (int32_t)(height > INT32_MAX ? INT32_MAX : height), c->max_side)
                   : c->max_side;
  }
  FitTextureBudget(&sides);
  c->slot_sides = sides;
}

// Every picture of the table, decoded through the temporary file at the
// scale its texture needs and loaded into its slot. A window that is not
// its group's first takes the first one's texture images instead.
int LoadPicturesStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  if (c->first) {
    ChooseSlotSides(c);
    char temp[kPathBuffer];
    ChooseTemporaryPicturePath(c->window, temp);
    for (int i = 0; i < content::PictureSlotsUsed(scene->SceneSettings.PictureCount); i++) {
      const uint32_t offset = c->content.jpeg_offsets[i];
      if (offset && c->slot_sides[i] > 0 &&
          ExtractJpegToBmp(scene->SaverDataPath, temp, (int32_t)offset, c->slot_sides[i]) == 1)
        scene->PictureSlots[i].picture = LoadDibFile(temp);
    }
    DeleteFileA(temp);
  }
  _lclose(c->file);
  c->file = HFILE_ERROR;
  return 1;
}

// The pixel format, the palette and the SceneContext, left current; and
// the largest texture side, which the pictures' decoding scale needs, so
// the context comes before the pictures.
// A window of a group asks to share the first window's texture objects and
// object list before its new context holds any object of its own; the
// largest bound among the group's windows, so that every monitor's scene
// gets the side its own size asks for.
int MakeContextStage(SceneCreation *c) {
  SceneState *scene = c->scene;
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
  RECT client;
  GetClientRect(c->window, &client);
  int32_t bound = TextureSideBound(scene->SceneSettings, client.right, client.bottom);
  for (int i = 0; c->group && i < c->group->SceneCount; i++) {
    const SIZE &size = c->group->SceneSizes[i];
    const int32_t other = TextureSideBound(scene->SceneSettings, size.cx, size.cy);
    if (other > bound) bound = other;
  }
  c->max_side = limit < bound ? limit : bound;
  c->slot_sides.fill(c->max_side);
  return 1;
}

int StretchStage(SceneCreation *c) {
  for (int i = 0; i < content::kPictureSlots; i++) {
    PictureSlot &slot = c->scene->PictureSlots[i];
    if (!slot.picture) continue;
    MakeTexture(c->window, c->scene->ScenePalette, c->slot_sides[i], &slot.picture, &slot.side,
                &slot.bitmap, &slot.pixels);
    if (!slot.pixels) slot.side = 0;
  }
  return 1;
}

// Opaque texels. A new rendering context starts with the alpha test off,
// so nothing needs switching off for them.
int AlphaStage(SceneCreation *c) {
  for (PictureSlot &slot : c->scene->PictureSlots)
    if (slot.side) SetTexelsOpaque(slot.pixels, slot.side);
  return 1;
}

// The first window of a group of several hands its texture images to the
// group before uploading them, so that a later window that cannot share
// uploads the same images; a later window that shares takes the first
// one's texture objects and uploads nothing.
int UploadStage(SceneCreation *c) {
  SceneState *scene = c->scene;
  SceneGroup *group = c->group;
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!c->first) {
    for (int i = 0; i < content::kPictureSlots; i++) {
      const PictureSlot &image = group->Images[i];
      scene->PictureSlots[i] = {nullptr, image.side, nullptr,
                                scene->SharesTextures ? nullptr : image.pixels,
                                scene->SharesTextures ? image.texture : 0u};
    }
    if (scene->SharesTextures) return 1;
  }
  const bool keeps_images = c->first && group && group->ScenesCreated + 1 < group->SceneCount;
  if (keeps_images) {
    for (int i = 0; i < content::kPictureSlots; i++) {
      PictureSlot &slot = scene->PictureSlots[i];
      group->Images[i] = {nullptr, slot.side, slot.bitmap, slot.pixels, 0};
      slot.bitmap = nullptr;  // the group's now
    }
  }
  UploadSceneTextures(scene->SceneSettings.PictureCount, scene->PictureSlots);
  if (keeps_images)
    for (int i = 0; i < content::kPictureSlots; i++)
      group->Images[i].texture = scene->PictureSlots[i].texture;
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
  const UINT tick = c->scene->SceneSettings.SlowTimer ? kSlowTickMs : kTickMs;
  c->scene->SceneTimer = SetTimer(c->window, kSceneTimerId, tick, nullptr);
  return 1;
}

}  // namespace

const NamedSceneStage kSceneCreationStages[] = {
    {"content", ReadContentStage}, {"context", MakeContextStage}, {"pictures", LoadPicturesStage},
    {"stretch", StretchStage},     {"alpha", AlphaStage},         {"upload", UploadStage},
    {"list", ListStage},           {"timer", TimerStage},
};
const int kSceneCreationStageCount = sizeof kSceneCreationStages / sizeof kSceneCreationStages[0];

LRESULT CreateScene(HWND window, SceneState *scene, SceneGroup *group, SceneStageObserver observer,
                    void *context) {
  *scene = {};
  const bool first = !group || !group->FirstContext;
  SceneCreation creation = {window, scene, group, first, HFILE_ERROR, {}, nullptr, 0, {}};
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
  if (group) {
    if (first && going && scene->SceneContext) group->FirstContext = scene->SceneContext;
    // The last window of the set is made: no one needs the images any more.
    if (++group->ScenesCreated >= group->SceneCount) {
      for (PictureSlot &image : group->Images) {
        if (image.bitmap) DeleteObject(image.bitmap);
        image.bitmap = nullptr;
        image.pixels = nullptr;
      }
    }
  }
  return going ? 0 : -1;
}
