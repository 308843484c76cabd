// The scene windows of one saver window, one per monitor, in a SceneGroup:
// the pictures decoded once at the side the largest window asks for, the
// texture objects shared (or, where a context cannot share, the same
// images uploaded again), every scene drawing the object, and the memory
// of six photographs of every size on two 4K monitors. The content lies beside
// this program, as for the scene window's other cases.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "jpeg_fixture.h"
#include "palette.h"
#include "scene_host.h"
#include "scene_state.h"
#include "texture_bound.h"
#include "win_fixture.h"

namespace {

using fixture::Rgb;

// A host window standing for the saver window and in it, side by side, a
// scene window of each size, created one after the other in one group as
// the saver window creates them.
class GroupHost {
 public:
  GroupHost(const std::vector<SIZE> &sizes, HGLRC refused_share = nullptr) {
    int width = 0, height = 0;
    for (const SIZE &s : sizes) width += s.cx, height = std::max<int>(height, s.cy);
    host_ = CreateWindowExA(WS_EX_NOACTIVATE, "SceneTestHost", "group", WS_POPUP, 0, 0, width,
                            height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(host_, SW_SHOWNOACTIVATE);
    ResetSceneGroup(&group, (int)sizes.size());
    for (size_t i = 0; i < sizes.size(); i++) group.Sizes[i] = sizes[i];
    int x = 0;
    for (size_t i = 0; i < sizes.size(); i++) {
      // A first context no later one can share with: the driver's refusal.
      if (i == 1 && refused_share) group.FirstContext = refused_share;
      scenes.push_back(CreateWindowExA(
          0, fixture::kSceneClass, "", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS, x, 0,
          sizes[i].cx, sizes[i].cy, host_, nullptr, GetModuleHandleA(nullptr), &group));
      x += sizes[i].cx;
    }
  }
  ~GroupHost() {
    DestroyWindow(host_);
    ResetSceneGroup(&group, 0);
  }

  static bool Lit(const unsigned char *p) { return p[0] || p[1] || p[2]; }
  // Red or green well above the other channels: a face showing a picture
  // of the group's fixtures, not a bare one.
  static bool RedOrGreen(const unsigned char *p) {
    return (p[0] > p[1] + 60 && p[0] > p[2] + 60) || (p[1] > p[0] + 60 && p[1] > p[2] + 60);
  }

  // The share of pixels that count (lit ones unless told) in a frame scene
  // i draws now, read back from its back buffer on a grid of every eighth
  // pixel.
  double LitShare(size_t i, bool (*counts)(const unsigned char *) = Lit) {
    HWND scene = scenes[i];
    const SceneState *state = SceneStateOf(scene);
    if (!state) return 0;
    RedrawWindow(scene, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r;
    GetClientRect(scene, &r);
    HDC dc = GetDC(scene);
    wglMakeCurrent(dc, state->Context);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> row((size_t)r.right * 3);
    int lit = 0, seen = 0;
    for (int y = 0; y < r.bottom; y += 8) {
      glReadPixels(0, y, r.right, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
      for (int x = 0; x < r.right; x += 8, seen++)
        if (counts(&row[x * 3])) lit++;
    }
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(scene, dc);
    return seen ? (double)lit / seen : 0;
  }

  SceneGroup group = {};
  std::vector<HWND> scenes;

 private:
  HWND host_ = nullptr;
};

class SceneGroupTest : public testing::Test {
 protected:
  scene_test::SceneHost window;  // registers the classes; owns the content file's name

  // Solid pictures of 1024 x 1024, so that the windows' bounds decide the sides.
  bool Write(std::initializer_list<Rgb> pictures, content::SceneSettings settings = {}) {
    writer::SaverContent c;
    c.title = fixture::UniqueName("Scene Group ");
    c.settings = settings;
    c.settings.PictureCount = (int8_t)pictures.size();
    for (const Rgb &p : pictures) c.pictures.push_back(fixture::SolidJpeg(1024, 1024, p));
    written = c.settings;
    return fixture::WriteSaverData(window.data_path, c);
  }
  content::SceneSettings written = {};
};

// The smaller window comes first and still decodes for the larger one; the
// later window shares its texture objects and draws them too; the group
// lets go of the images once the last window is made.
TEST_F(SceneGroupTest, ScenesDecodeOnceAtTheLargestBoundAndShareTheirTextures) {
  ASSERT_TRUE(Write({{220, 20, 20}, {20, 200, 40}}));
  GroupHost group({{160, 120}, {480, 360}});
  ASSERT_NE(group.scenes[0], nullptr);
  ASSERT_NE(group.scenes[1], nullptr);
  const SceneState &first = *SceneStateOf(group.scenes[0]);
  const SceneState &second = *SceneStateOf(group.scenes[1]);
  const int32_t side = TextureSideBound(written, 480, 360);
  ASSERT_GT(side, TextureSideBound(written, 160, 120)) << "the sizes ask for different sides";
  EXPECT_FALSE(first.SharesTextures);
  EXPECT_TRUE(second.SharesTextures);
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE("slot " + std::to_string(i));
    EXPECT_EQ(first.PictureSlots[i].side, side);
    EXPECT_EQ(second.PictureSlots[i].side, side);
    EXPECT_NE(first.PictureSlots[i].texture, 0u);
    EXPECT_EQ(second.PictureSlots[i].texture, first.PictureSlots[i].texture) << "one object";
  }
  for (size_t i = 0; i < 2; i++) {
    EXPECT_GT(group.LitShare(i), 0.01) << "scene " << i;
    EXPECT_GT(group.LitShare(i, GroupHost::RedOrGreen), 0.01) << "scene " << i << " shows its pictures";
  }
}

// A context that cannot share uploads the first window's images into
// texture objects of its own and shows the same pictures.
TEST_F(SceneGroupTest, AContextThatCannotShareDecodesThePicturesAgain) {
  ASSERT_TRUE(Write({{220, 20, 20}, {20, 200, 40}}));
  // A context of a window that is gone: no context can share with it.
  HWND gone = CreateWindowExA(0, "SceneTestHost", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  HDC dc = GetDC(gone);
  ASSERT_EQ(ChooseScenePixelFormat(dc), 1);
  HGLRC dead = wglCreateContext(dc);
  wglDeleteContext(dead);
  ReleaseDC(gone, dc);
  DestroyWindow(gone);

  GroupHost group({{320, 240}, {320, 240}}, dead);
  ASSERT_NE(group.scenes[1], nullptr);
  const SceneState &second = *SceneStateOf(group.scenes[1]);
  EXPECT_FALSE(second.SharesTextures);
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(second.PictureSlots[i].side, SceneStateOf(group.scenes[0])->PictureSlots[i].side);
    EXPECT_NE(second.PictureSlots[i].texture, 0u) << "slot " << i << " uploaded again";
  }
  EXPECT_GT(group.LitShare(1), 0.01);
}

// Six photographs of each size cameras and phones take (12, 24 and 48 MP)
// on two 3840 x 2160 monitors, circling near with two copies: every picture
// on both scenes at the side the texture budget leaves, and the whole
// process, decoding included, well below 400 MiB private. The pictures
// decoded at the eighth of their size that still gives that side keep a
// 24 MP photograph from decoding at full size, where 1/2 falls short.
TEST_F(SceneGroupTest, SixPhotographsOfEverySizeOnTwo4KMonitorsStayWellBelow400MiB) {
  const struct {
    const char *what;
    int width, height;
  } sizes[] = {{"12 MP", 4000, 3000}, {"24 MP", 6000, 4000}, {"48 MP", 8000, 6000}};
  auto private_bytes = [] {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
    return (uint64_t)pmc.PagefileUsage;
  };
  for (const auto &size : sizes) {
    SCOPED_TRACE(size.what);
    {
      writer::SaverContent c;
      c.title = fixture::UniqueName("Scene Group 4K ");
      c.settings.PictureCount = 6;
      c.settings.ExtraCopies = 2;
      c.settings.MainOrbits = 1;
      c.settings.DistanceIndex = 0;
      c.settings.OrbitStep = 1;
      c.pictures.assign(6, fixture::EncodeJpeg(size.width, size.height, [](int x, int y) {
        return Rgb{(uint8_t)(x / 40), (uint8_t)(y / 30), (uint8_t)(128 + (x + y) / 200)};
      }));
      written = c.settings;
      ASSERT_TRUE(fixture::WriteSaverData(window.data_path, c));
    }  // the photographs' bytes are gone before the scenes are measured
    // Wine reports the peak as the current value, so a thread samples it.
    std::atomic<bool> sampling{true};
    std::atomic<uint64_t> peak{private_bytes()};
    std::thread sampler([&] {
      while (sampling) {
        const uint64_t now = private_bytes();
        if (now > peak) peak = now;
        Sleep(2);
      }
    });
    {
      GroupHost group({{3840, 2160}, {3840, 2160}});
      for (size_t s = 0; s < 2; s++) {
        SCOPED_TRACE("scene " + std::to_string(s));
        // No ASSERT while the sampler runs: it must be joined.
        EXPECT_NE(group.scenes[s], nullptr);
        if (!group.scenes[s]) continue;
        const SceneState &state = *SceneStateOf(group.scenes[s]);
        for (const PictureSlot &slot : state.PictureSlots) {
          EXPECT_EQ(slot.side, 2048) << "the side six pictures get within the budget";
          EXPECT_NE(slot.texture, 0u);
        }
        EXPECT_GT(group.LitShare(s), 0.001);
      }
      sampling = false;
    }
    sampler.join();
    const double mib = peak / 1048576.0;
    RecordProperty(std::string("peak_private_mib_") + std::to_string(size.width), (int)mib);
    printf("%s: peak private %.0f MiB\n", size.what, mib);
    EXPECT_LT(mib, 400) << "peak private " << mib << " MiB";
  }
}

}  // namespace
