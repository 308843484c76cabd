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
#include "palette.h"
#include "saver_data.h"
#include "saver_identity.h"
#include "texture_bound.h"
#include "texture_budget.h"
#include "texture_side.h"

using namespace bench;

namespace {

bool ReadContent(const std::string &data, content::SceneContent *scene) {
  HFILE file = OpenSaverDataFile(data.c_str());
  if (file == HFILE_ERROR) return false;
  const int ok = content::ReadSceneContent(ContentFileOf(&file), scene);
  _lclose(file);
  return ok != 0;
}

}  // namespace

// The floors: each stage's unavoidable work done alone, in the creation's
// order on the same pictures at the same scale and side, holding what it
// holds. Per picture, one after another: the library's bare decode to
// memory at the scale the extraction uses (the slowest of them, which the
// scene's workers cannot make shorter, is the decoding's floor); then per
// picture one StretchDIBits of
// those rows into a fresh DIB section of the texture's side, one word-wide
// pass over its alpha bytes and one upload into a texture object. The
// context these need is made untimed: it is part of the scene without
// pictures.
int MeasureFloors(const std::string &data, bool preview, const char *result) {
  content::SceneContent content;
  if (!ReadContent(data, &content)) return 1;
  const int used = content::PictureSlotsUsed(content.settings.PictureCount);
  GlStage stage = OpenGlStage(preview);
  const Host &host = stage.host;
  HDC dc = stage.dc;
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  const int32_t bound = TextureSideBound(content.settings, host.width, host.height);
  const int32_t max_side = std::min<int32_t>(limit, bound);

  struct Picture {
    uint32_t width = 0, height = 0;  // as decoded
    unsigned char *rows = nullptr;   // the decoded picture, after its header
    int side = 0;
    HBITMAP bitmap = nullptr;
    void *texels = nullptr;
  };
  std::vector<Picture> pictures(used);
  // The sides the scene gives: each picture's within the bound, fitted into
  // the texture budget together, then cut to the implementation's limit.
  std::array<uint32_t, content::kPictureSlots> full_width = {}, full_height = {};
  std::array<int32_t, content::kPictureSlots> sides = {};
  for (int i = 0; i < used; i++) {
    const int32_t offset = (int32_t)content.jpeg_offsets[i];
    if (offset && JpegSize(data.c_str(), offset, &full_width[i], &full_height[i]))
      sides[i] = TextureSide((int32_t)full_width[i], (int32_t)full_height[i], bound);
  }
  FitTextureBudget(&sides);
  double bare = 0, slowest = 0, stretch = 0, alpha = 0, upload = 0;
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
    BITMAPINFO source = {};
    source.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    source.bmiHeader.biWidth = (LONG)p.width;
    source.bmiHeader.biHeight = (LONG)p.height;
    source.bmiHeader.biPlanes = 1;
    source.bmiHeader.biBitCount = 24;
    BITMAPINFO square = {};
    square.bmiHeader = source.bmiHeader;
    square.bmiHeader.biWidth = square.bmiHeader.biHeight = p.side;
    square.bmiHeader.biBitCount = 32;
    HDC memory = CreateCompatibleDC(dc);
    p.bitmap = CreateDIBSection(memory, &square, DIB_RGB_COLORS, &p.texels, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, p.bitmap);
    SetStretchBltMode(memory, COLORONCOLOR);
    t = NowMs();
    StretchDIBits(memory, 0, 0, p.side, p.side, 0, 0, (int)p.width, (int)p.height, p.rows + kBmpHeaderSize,
                  &source, DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    stretch += NowMs() - t;
    SelectObject(memory, previous);
    DeleteDC(memory);
    free(p.rows);
    p.rows = nullptr;
  }
  for (Picture &p : pictures) {
    if (!p.texels) continue;
    t = NowMs();
    uint32_t *word = (uint32_t *)p.texels;
    for (size_t i = 0, n = (size_t)p.side * p.side; i < n; i++) word[i] |= 0xFF000000u;
    alpha += NowMs() - t;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glFinish();
  t = NowMs();
  for (Picture &p : pictures) {
    if (!p.texels) continue;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, p.side, p.side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, p.texels);
  }
  glFinish();
  upload = NowMs() - t;
  CloseGlStage(&stage);
  for (Picture &p : pictures)
    if (p.bitmap) DeleteObject(p.bitmap);
  WriteResult(result, ToFields(FloorTimes{bare, slowest, stretch, alpha, upload}));
  return 0;
}

GlStage OpenGlStage(bool preview) {
  GlStage stage = {};
  stage.host = OpenHost(preview);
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

