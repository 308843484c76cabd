// The scene window's creation while its pictures decode on worker threads:
// a window destroyed after any stage, as when the focus goes at that moment,
// leaves no worker running and nothing held; a texture limit below the
// window's bound still gives the side that limit gives; without a context
// no picture is kept or waited for; and the context waits for the driver's
// early load. The window runs the scene's own
// stages, with a test's step after each.
#include <gtest/gtest.h>

#include <windows.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "jpeg_fixture.h"
#include "opengl_driver.h"
#include "scene_creation.h"
#include "scene_host.h"
#include "scene_state.h"
#include "scene_window.h"
#include "texture_bound.h"
#include "texture_side.h"
#include "win_fixture.h"

namespace {

using fixture::Rgb;
using scene_test::ThreadsOfThisProcess;

constexpr int kSize = 400;
constexpr Rgb kColours[6] = {{220, 20, 20},  {20, 200, 40},  {30, 40, 210},
                             {220, 220, 30}, {200, 40, 200}, {30, 200, 200}};

// What the step after each stage does: destroy the window after the stage
// of that index, and meet the stages after "context" with a texture limit of
// its own (as an implementation with that limit would give).
int destroy_after = -1;
int32_t limit = -1;  // -1: the implementation's own

int StageIndex(const char *name) {
  for (int i = 0; i < kSceneCreationStageCount; i++)
    if (strcmp(kSceneCreationStages[i].name, name) == 0) return i;
  ADD_FAILURE() << "no stage " << name;
  return -1;
}

void AfterStage(int stage, SceneCreation *creation, void *) {
  if (stage == StageIndex("context") && limit >= 0) {
    const int32_t own = creation->max_side;
    creation->max_side = limit < creation->side_bound ? limit : creation->side_bound;
    EXPECT_GT(own, 0) << "the implementation's own limit is read";
  }
  // Without a limit nothing is kept or still decoding past the stage that
  // makes the textures.
  if (stage == StageIndex("textures") && creation->max_side == 0) {
    EXPECT_FALSE(creation->decoding.started) << "the decoding has ended";
    for (const PictureSlot &slot : creation->scene->PictureSlots) EXPECT_EQ(slot.texture, 0u);
  }
  if (stage == destroy_after) DestroyWindow(creation->window);
}

bool SceneIsClear(const SceneState &state) {
  if (state.Context || state.Palette || state.Timer || state.Songs.SongList ||
      state.Songs.SongDeviceId)
    return false;
  for (const PictureSlot &slot : state.PictureSlots)
    if (slot.side || slot.texture) return false;
  return true;
}

// Whether the last scene window destroyed had released its scene, seen as
// its destruction left the state, which lives until WM_NCDESTROY.
bool released = false;

LRESULT CALLBACK StepProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) return CreateScene(hwnd, SceneStateOf(hwnd), nullptr, AfterStage, nullptr);
  const LRESULT result = SceneWindowProc(hwnd, msg, wp, lp);
  if (msg == WM_DESTROY) released = SceneStateOf(hwnd) && SceneIsClear(*SceneStateOf(hwnd));
  return result;
}

class SceneCreationTest : public testing::Test {
 protected:
  scene_test::SceneHost host;  // the content file's place and the host class
  HWND parent = nullptr, scene = nullptr;

  static void SetUpTestSuite() {
    WNDCLASSA c = {};
    c.lpfnWndProc = StepProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.lpszClassName = "SceneStepTest";
    RegisterClassA(&c);
  }

  void SetUp() override {
    ASSERT_FALSE(host.saver_name.empty());
    destroy_after = -1;
    limit = -1;
  }
  void TearDown() override { Close(); }

  // Six pictures of 8000 x 6000, each of its own colour; progressive ones
  // take longest to decode, as the library reads every scan at any scale.
  static writer::SaverContent SixLarge(bool progressive = false) {
    writer::SaverContent c;
    c.title = fixture::UniqueName("Scene Creation ");
    c.settings.PictureCount = 6;
    fixture::JpegOptions o;
    o.progressive = progressive;
    o.full_chroma = false;
    for (const Rgb &colour : kColours) c.pictures.push_back(fixture::SolidJpeg(8000, 6000, colour, o));
    return c;
  }

  HWND Open() {
    Close();
    released = false;
    parent = CreateWindowExA(WS_EX_NOACTIVATE, "SceneTestHost", "host", WS_POPUP, 0, 0, kSize,
                             kSize, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    return scene = CreateWindowExA(0, "SceneStepTest", "",
                                   WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS, 0, 0,
                                   kSize, kSize, parent, nullptr, GetModuleHandleA(nullptr),
                                   nullptr);
  }
  // The open scene window's state.
  const SceneState &State() const { return *SceneStateOf(scene); }

  void Close() {
    if (parent) DestroyWindow(parent);
    parent = scene = nullptr;
  }
};

// Destroyed after each stage from the start of the decoding on, while the
// workers still decode: the creation is refused, every worker has ended by
// the time it returns, and the destruction has released the scene. Round
// after round, handles, GDI objects and memory stay where they were.
TEST_F(SceneCreationTest, DestroyedAtAnyStageLeavesNothingRunning) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, SixLarge()));
  // The driver's first context starts threads the process keeps.
  ASSERT_NE(Open(), nullptr);
  Close();
  const int first = StageIndex("decode");
  fixture::ResourceUse before = {};
  for (int round = 0; round < 4; round++) {
    if (round == 1) before = fixture::MeasureResourceUse();  // the first round settles caches
    for (int stage = first; stage < kSceneCreationStageCount; stage++) {
      SCOPED_TRACE(testing::Message() << "destroyed after " << kSceneCreationStages[stage].name);
      destroy_after = stage;
      const int threads = ThreadsOfThisProcess();
      EXPECT_EQ(Open(), nullptr) << "the creation is refused";
      EXPECT_EQ(ThreadsOfThisProcess(), threads) << "a worker is left running";
      EXPECT_TRUE(released) << "its destruction released the scene";
      Close();
    }
  }
  const fixture::ResourceUse after = fixture::MeasureResourceUse();
  EXPECT_LE(after.gdi, before.gdi + 20) << before.gdi << " GDI objects before";
  EXPECT_LE(after.handles, before.handles + 20);
  EXPECT_LE(after.memory, before.memory + 4 * 1024 * 1024)
      << "private bytes grew by " << (after.memory - before.memory);

  destroy_after = -1;
  ASSERT_NE(Open(), nullptr) << "and the next window is made as ever";
  for (const PictureSlot &slot : State().PictureSlots) EXPECT_GT(slot.side, 0);
}

// The pictures decode for the window's bound before the context tells its
// limit; where the limit is below the bound, every texture still gets the
// side the limit gives, and shows its picture.
TEST_F(SceneCreationTest, LimitBelowTheBoundGivesTheLimitsSide) {
  const writer::SaverContent c = SixLarge();
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, c));
  const int32_t bound = TextureSideBound(c.settings, kSize, kSize);
  for (int32_t small : {1, 16, 64, bound / 2}) {
    SCOPED_TRACE(testing::Message() << "limit " << small << " below the bound " << bound);
    limit = small;
    ASSERT_NE(Open(), nullptr);
    for (const PictureSlot &slot : State().PictureSlots)
      EXPECT_EQ(slot.side, TextureSide(8000, 6000, small));
    // The front face, filled by its one texel or more, in slot 0's colour.
    RedrawWindow(scene, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(scene);
    wglMakeCurrent(dc, State().Context);
    unsigned char px[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(scene, dc);
    EXPECT_NEAR(px[0], kColours[0].r, 12);
    EXPECT_NEAR(px[1], kColours[0].g, 12);
    EXPECT_NEAR(px[2], kColours[0].b, 12);
    Close();
  }
}

// Without a context the limit reads 0 and no texture can be made: the
// window still runs, no slot keeps a picture, and the creation does not wait
// for the decoding it no longer needs, but stops it.
TEST_F(SceneCreationTest, NoTextureNoPictures) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, SixLarge(true)));
  auto created_in = [this](int32_t with_limit) {
    limit = with_limit;
    const DWORD start = GetTickCount();
    EXPECT_NE(Open(), nullptr);
    return GetTickCount() - start;
  };
  created_in(-1);  // the driver's first context costs more than the others
  Close();
  const DWORD with_pictures = created_in(-1);
  for (const PictureSlot &slot : State().PictureSlots) EXPECT_GT(slot.side, 0);
  Close();
  const int threads = ThreadsOfThisProcess();
  const DWORD without = created_in(0);
  EXPECT_EQ(ThreadsOfThisProcess(), threads) << "a worker is left running";
  for (const PictureSlot &slot : State().PictureSlots) EXPECT_EQ(slot.side, 0);
  printf("created in %lu ms with the pictures, %lu ms without a limit\n",
         (unsigned long)with_pictures, (unsigned long)without);
  EXPECT_LT(without * 2, with_pictures) << "the decoding was waited for";
}

// The OpenGL driver's load begun as the saver program begins it, just
// before its window: the context stage waits for the load, so a window made
// meanwhile shows all its pictures and, once made, leaves no load running;
// awaiting again, or with none begun, returns at once.
TEST_F(SceneCreationTest, ContextWaitsForTheDriversLoad) {
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, SixLarge()));
  ASSERT_NE(Open(), nullptr);  // the driver's first context starts threads the process keeps
  Close();
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int threads = ThreadsOfThisProcess();
    StartOpenGLDriverLoad();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(ThreadsOfThisProcess(), threads) << "the load is left running";
    for (const PictureSlot &slot : State().PictureSlots) EXPECT_GT(slot.side, 0);
    const DWORD start = GetTickCount();
    AwaitOpenGLDriverLoad();
    EXPECT_LT(GetTickCount() - start, 50u) << "nothing was left to wait for";
    Close();
  }
}

}  // namespace
