// The floors' work, measured where the scene window's creation does it.
#include "bench_floors.h"

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "bare_decode.h"
#include "bmp_layout.h"
#include "bench_host.h"
#include "bench_results.h"
#include "decode_scale.h"
#include "jpeg_size.h"
#include "palette.h"
#include "saver_data.h"
#include "saver_identity.h"
#include "texture_bound.h"
#include "texture_budget.h"
#include "texture_image.h"
#include "texture_side.h"
#include "texture_upload.h"

using namespace bench;

bool ReadBenchContent(const std::string &data, content::SceneContent *scene) {
  HFILE file = OpenSaverDataFile(data.c_str());
  if (file == HFILE_ERROR) return false;
  const int ok = content::ReadSceneContent(ContentFileOf(&file), scene);
  _lclose(file);
  return ok != 0;
}

// The floors: each stage's unavoidable work done alone, in the creation's
// order on the same pictures at the same scale and side, holding what it
// holds. Per picture, one after another: the library's bare decode to
// memory at the scale the extraction uses (the slowest of them, which the
// scene's workers cannot make shorter, is the decoding's floor); then per
// picture the averaging of those rows into a texture image of its side,
// its smaller levels and one upload of every level into a texture object
// (the scene's own operations, alone). The
// context these need is made untimed: it is part of the scene without
// pictures.
int MeasureFloors(const std::string &data, bool preview, SIZE full_size, const char *result) {
  content::SceneContent content;
  if (!ReadBenchContent(data, &content)) return 1;
  const int used = content::PictureSlotsUsed(content.settings.PictureCount);
  GlStage stage = OpenGlStage(preview, full_size);
  const Host &host = stage.host;
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  const int32_t bound = TextureSideBound(content.settings, host.width, host.height);
  const int32_t max_side = std::min<int32_t>(limit, bound);

  struct Picture {
    uint32_t width = 0, height = 0;  // as decoded
    unsigned char *rows = nullptr;   // the decoded picture, after its header
    int side = 0;
    TextureImage image;
  };
  std::vector<Picture> pictures(used);
  // The sides the scene gives: each picture's within the bound, fitted into
  // the texture budget together, then cut to the implementation's limit.
  std::array<uint32_t, content::kPictureSlots> full_width = {}, full_height = {};
  std::array<int32_t, content::kPictureSlots> sides = {};
  for (int i = 0; i < used; i++) {
    const int32_t offset = (int32_t)content.jpeg_offsets[i];
    if (offset && ReadJpegSize(data.c_str(), offset, &full_width[i], &full_height[i]))
      sides[i] = TextureSide((int32_t)full_width[i], (int32_t)full_height[i], bound);
  }
  FitTextureBudget(&sides);
  double bare = 0, slowest = 0, stretch = 0, levels = 0, upload = 0;
  double t;
  for (int i = 0; i < used; i++) {
    Picture &p = pictures[i];
    const int32_t offset = (int32_t)content.jpeg_offsets[i];
    if (!sides[i]) continue;
    p.side = std::min<int32_t>(sides[i], max_side);
    const int eighths = DecodeScaleEighths(full_width[i], full_height[i], sides[i]);
    p.width = ScaledSide(full_width[i], eighths);
    p.height = ScaledSide(full_height[i], eighths);
    const size_t bytes = (size_t)BmpFileSize(p.width, p.height);
    t = NowMs();
    p.rows = BareDecode(data.c_str(), offset, eighths, bytes);
    const double decode = NowMs() - t;
    if (!p.rows) return 1;
    bare += decode;
    slowest = std::max(slowest, decode);
  }

  for (Picture &p : pictures) {
    if (!p.rows) continue;
    p.image = AllocateTextureImage(p.side);
    const PictureRows rows = {p.rows, (int32_t)p.width, (int32_t)p.height, (size_t)p.width * 3, false};
    t = NowMs();
    AverageIntoTexture(rows, &p.image);
    stretch += NowMs() - t;
    free(p.rows);
    p.rows = nullptr;
  }
  t = NowMs();
  for (Picture &p : pictures)
    if (p.image.side) BuildTextureLevels(&p.image);
  levels = NowMs() - t;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glFinish();
  t = NowMs();
  for (Picture &p : pictures) UploadTextureImage(p.image);
  glFinish();
  upload = NowMs() - t;
  CloseGlStage(&stage);
  WriteResult(result, ToFields(FloorTimes{bare, slowest, stretch, levels, upload}));
  return 0;
}

GlStage OpenGlStage(bool preview, SIZE full_size) {
  GlStage stage = {};
  stage.host = OpenHost(preview, full_size);
  stage.window = OpenChild(stage.host, kHostClass);
  stage.dc = GetDC(stage.window);
  ChooseScenePixelFormat(stage.dc);
  stage.context = wglCreateContext(stage.dc);
  wglMakeCurrent(stage.dc, stage.context);
  return stage;
}

void CloseGlStage(GlStage *stage) {
  wglMakeCurrent(nullptr, nullptr);
  if (stage->context) wglDeleteContext(stage->context);
  ReleaseDC(stage->window, stage->dc);
  DestroyWindow(stage->host.top);
  *stage = {};
}

