// The scene window's textures on faces drawn smaller than their texture: a
// frame of a picture of fine stripes on the far side of the orbit, read
// back, against the same frame drawn at 4 x 4 the size and scaled down.
// The content lies beside this test program, so the cases take turns.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "animation.h"
#include "jpeg_fixture.h"
#include "saver_writer.h"
#include "scene_host.h"
#include "scene_state.h"
#include "texture_bound.h"
#include "win_fixture.h"

namespace {

constexpr int kSize = 200;   // the scene window's client width and height
constexpr int kScale = 4;    // the reference's, in each direction

// A frame of the scene window drawn now from the angles given, read back
// as red, green, blue bytes, rows bottom-up.
std::vector<uint8_t> FrameAt(HWND scene, uint32_t orbit, int32_t tilt, uint32_t spin) {
  SceneState &state = *SceneStateOf(scene);
  state.OrbitAngle = orbit;
  state.TiltAngle = tilt;
  state.SpinAngleX = state.SpinAngleZ = 0;
  state.SpinAngleY = spin;
  RECT r;
  GetClientRect(scene, &r);
  HDC dc = GetDC(scene);
  wglMakeCurrent(dc, state.Context);
  DrawSceneObjects(state);
  glFinish();
  std::vector<uint8_t> rgb((size_t)r.right * r.bottom * 3);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, r.right, r.bottom, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(scene, dc);
  return rgb;
}

// The frame of side * scale pixels scaled down by scale, each pixel the
// mean of the scale x scale it covers.
std::vector<uint8_t> ScaledDown(const std::vector<uint8_t> &big, int side, int scale) {
  std::vector<uint8_t> small((size_t)side * side * 3);
  const int wide = side * scale;
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int j = 0; j < scale; j++)
          for (int i = 0; i < scale; i++)
            sum += big[((size_t)(y * scale + j) * wide + x * scale + i) * 3 + c];
        small[((size_t)y * side + x) * 3 + c] = (uint8_t)((sum + scale * scale / 2) / (scale * scale));
      }
  return small;
}

// The mean difference per channel over the pixels where the reference
// shows the object.
double MeanError(const std::vector<uint8_t> &frame, const std::vector<uint8_t> &reference) {
  double sum = 0;
  int pixels = 0;
  for (size_t p = 0; p < reference.size(); p += 3) {
    if (!reference[p] && !reference[p + 1] && !reference[p + 2]) continue;
    for (int c = 0; c < 3; c++) sum += std::abs(frame[p + c] - reference[p + c]);
    pixels++;
  }
  return pixels ? sum / (3.0 * pixels) : 255;
}

int LitPixels(const std::vector<uint8_t> &frame) {
  int lit = 0;
  for (size_t p = 0; p < frame.size(); p += 3) lit += frame[p] || frame[p + 1] || frame[p + 2];
  return lit;
}

void UseNearestTexels(HWND scene) {
  SceneState &state = *SceneStateOf(scene);
  HDC dc = GetDC(scene);
  wglMakeCurrent(dc, state.Context);
  for (const PictureSlot &slot : state.PictureSlots) {
    if (!slot.texture) continue;
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(scene, dc);
}

// A cube of stripes one pixel wide circling near: on the far side of its
// orbit, its faces turned and at a slant, the picture shows as the grey the
// reference shows; the same textures sampled texel by texel (GL_NEAREST)
// show false stripes and arcs instead.
TEST(TextureFilter, FineStripesFarAwayLookLikeTheScaledDownReference) {
  scene_test::SceneHost small, big;
  writer::SaverContent c;
  c.title = fixture::UniqueName("Texture Filter ");
  c.settings = {6, 0, 0, 1, 0, 0, 0, 0, 0};  // a cube circling near
  // As large as the small window's faces can use, so that both windows get
  // the picture's own side and the same texels.
  const int32_t side = TextureSideBound(c.settings, kSize, kSize);
  ASSERT_GE(side, 128);
  const std::string stripes = fixture::EncodeJpeg(side, side, [](int x, int) {
    return x % 2 ? fixture::Rgb{255, 255, 255} : fixture::Rgb{0, 0, 0};
  });
  c.pictures.assign(6, stripes);
  ASSERT_TRUE(fixture::WriteSaverData(small.data_path, c));
  const HWND scene = small.Open(kSize, false, kSize);
  const HWND reference = big.Open(kSize * kScale, false, kSize * kScale);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(SceneStateOf(scene)->PictureSlots[0].side, side);
  ASSERT_EQ(SceneStateOf(reference)->PictureSlots[0].side, side);

  // The orbit angle where the cube is drawn smallest: the far side.
  uint32_t far_side = 0;
  int fewest = kSize * kSize + 1;
  for (uint32_t orbit = 0; orbit < 360; orbit += 15) {
    const int lit = LitPixels(FrameAt(scene, orbit, 20, 30));
    if (lit > 0 && lit < fewest) fewest = lit, far_side = orbit;
  }
  ASSERT_GT(fewest, 200) << "the cube is to be seen";

  struct View {
    int32_t tilt;
    uint32_t spin;
  } views[] = {{20, 30}, {35, 60}, {10, 15}};
  std::vector<std::vector<uint8_t>> references;
  for (const View &v : views)
    references.push_back(ScaledDown(FrameAt(reference, far_side, v.tilt, v.spin), kSize, kScale));
  double filtered = 0, nearest = 0;
  for (size_t i = 0; i < std::size(views); i++)
    filtered = std::max(filtered, MeanError(FrameAt(scene, far_side, views[i].tilt, views[i].spin),
                                            references[i]));
  UseNearestTexels(scene);
  for (size_t i = 0; i < std::size(views); i++)
    nearest = std::max(nearest, MeanError(FrameAt(scene, far_side, views[i].tilt, views[i].spin),
                                          references[i]));
  printf("mean error against the reference: %.1f filtered, %.1f texel by texel\n", filtered,
         nearest);
  EXPECT_LT(filtered, 20) << "close to the reference";
  EXPECT_GT(nearest, 2 * filtered + 20) << "texel by texel it sparkles";
}

}  // namespace
