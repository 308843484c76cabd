// The scene window as the saver window hosts it: what its creation loads,
// what it draws, its timer, its songs, and what its destruction releases.
// The saver's content lies beside this test program (its name is the
// saver's), so the cases of this program run one at a time.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "jpeg_fixture.h"
#include "playlist.h"
#include "scene_host.h"
#include "saver_identity.h"
#include "scene_state.h"
#include "scene_window.h"
#include "song_fixture.h"
#include "texture_bound.h"
#include "win_fixture.h"

namespace {

using fixture::Rgb;

constexpr Rgb kRed = {220, 20, 20}, kGreen = {20, 200, 40}, kBlue = {30, 40, 210};
constexpr int kHostSize = 400;

class SceneWindowTest : public testing::Test {
 protected:
  scene_test::SceneHost window;
  const std::string &data_path = window.data_path;
  const fixture::ScratchFolder &temp = window.temp;
  HWND scene = nullptr;

  void SetUp() override { ASSERT_FALSE(window.saver_name.empty()); }
  void TearDown() override { fixture::RemoveTree(fixture::ProgramFolder() + "\\juk00001.wav"); }

  writer::SaverContent Content(std::initializer_list<Rgb> pictures) {
    writer::SaverContent c;
    c.title = fixture::UniqueName("Scene Window ");
    c.settings = {(int8_t)pictures.size(), 0, 0, 0, 0, 0, 0, 0, 0};
    for (const Rgb &p : pictures) c.pictures.push_back(fixture::SolidJpeg(64, 48, p));
    return c;
  }

  // Writes the content file and creates the host and in it the scene
  // window, as the saver window does.
  HWND Open(const writer::SaverContent &c, int width = kHostSize, bool preview = false,
            int height = kHostSize) {
    EXPECT_TRUE(fixture::WriteSaverData(data_path, c));
    return scene = window.Open(width, preview, height);
  }

  void Close() {
    window.Close();
    scene = nullptr;
  }

  // The centre pixel of the frame the scene window has just drawn.
  Rgb Centre() { return window.Centre(); }
  void Pump(DWORD ms) { window.FramesIn(ms); }
};

bool Near(Rgb a, Rgb b) {
  return abs(a.r - b.r) <= 12 && abs(a.g - b.g) <= 12 && abs(a.b - b.b) <= 12;
}

#define EXPECT_COLOUR(seen, want)                                                          \
  EXPECT_PRED2(Near, seen, want) << "seen " << (int)(seen).r << "," << (int)(seen).g << "," \
                                 << (int)(seen).b

TEST_F(SceneWindowTest, RefusedWithoutAContentFile) {
  DeleteFileA(data_path.c_str());
  HWND host = CreateWindowExA(0, "SceneTestHost", "host", WS_POPUP, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  EXPECT_EQ(CreateWindowExA(0, "3DOpenGLWnd", "", WS_CHILD, 0, 0, 100, 100, host, nullptr,
                            GetModuleHandleA(nullptr), nullptr),
            nullptr);
  DestroyWindow(host);
}

TEST_F(SceneWindowTest, PicturesOnTheFacesOfTheObject) {
  struct Case {
    const char *what;
    std::initializer_list<Rgb> pictures;
    int clear_slot;  // a table entry of 0 (-1: none)
    uint32_t spin_y;
    Rgb shows;
  } cases[] = {
      {"one picture, front", {kRed}, -1, 0, kRed},
      {"one picture, back", {kRed}, -1, 180, kRed},
      {"two pictures, front", {kRed, kGreen}, -1, 0, kRed},
      {"two pictures, back", {kRed, kGreen}, -1, 180, kGreen},
      {"four pictures: still a panel", {kRed, kGreen, kBlue, kBlue}, -1, 180, kGreen},
      {"cube, front", {kBlue, kRed, kGreen, kRed, kGreen, kRed}, -1, 0, kBlue},
      {"cube, right face turned to the front", {kBlue, kRed, kGreen, kRed, kGreen, kGreen}, -1, 270, kRed},
      {"empty slot 1 keeps slot 0's picture", {kRed, kGreen}, 1, 180, kRed},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    writer::SaverContent c = Content(k.pictures);
    if (k.clear_slot >= 0) c.pictures[k.clear_slot].clear();
    ASSERT_NE(Open(c), nullptr);
    window.state().SpinAngleY = k.spin_y;
    EXPECT_COLOUR(Centre(), k.shows);
    Close();
  }
}

// Phone photographs of 8000 x 6000 on a cube: each picture gets the side
// this window's faces can use, its image lives in a texture object alone,
// and every face shows its own picture.
TEST_F(SceneWindowTest, CubeOfSixPhonePhotographs) {
  const Rgb colours[6] = {kRed, kGreen, kBlue, {220, 220, 30}, {200, 40, 200}, {30, 200, 200}};
  writer::SaverContent c = Content({kRed, kRed, kRed, kRed, kRed, kRed});
  for (int i = 0; i < 6; i++) c.pictures[i] = fixture::SolidJpeg(8000, 6000, colours[i]);
  ASSERT_NE(Open(c), nullptr);
  const int32_t bound = TextureSideBound(c.settings, kHostSize, kHostSize);
  EXPECT_LT(bound, 4096) << "below the side of the full picture";
  for (const PictureSlot &slot : window.state().PictureSlots) {
    EXPECT_EQ(slot.side, bound);
    EXPECT_NE(slot.texture, 0u);
  }
  const struct {
    uint32_t x, y;
  } faces[6] = {{0, 0}, {0, 180}, {0, 90}, {0, 270}, {90, 0}, {270, 0}};
  for (int i = 0; i < 6; i++) {
    window.state().SpinAngleX = faces[i].x, window.state().SpinAngleY = faces[i].y;
    SCOPED_TRACE(testing::Message() << "face " << i);
    EXPECT_COLOUR(Centre(), colours[i]);
  }
}

// The preview pane's textures are as small as its faces: 24 MP photographs
// of 6000 x 4000 get sides of at most 256 there, and still show.
TEST_F(SceneWindowTest, PreviewTexturesAreSmall) {
  writer::SaverContent c = Content({kRed, kGreen});
  for (std::string &p : c.pictures) p = fixture::SolidJpeg(6000, 4000, kGreen);
  c.settings.MainOrbits = 1;
  c.settings.ExtraCopies = 2;
  ASSERT_NE(Open(c, 152, true, 112), nullptr);
  for (int i = 0; i < 2; i++) {
    EXPECT_GT(window.state().PictureSlots[i].side, 0);
    EXPECT_LE(window.state().PictureSlots[i].side, 256);
    EXPECT_EQ(window.state().PictureSlots[i].side, TextureSideBound(c.settings, 152, 112));
  }
  EXPECT_COLOUR(Centre(), kGreen);
}

TEST_F(SceneWindowTest, PicturesThatCannotBeShownLeaveTheirFacesBare) {
  writer::SaverContent c = Content({kRed, kGreen});
  c.pictures[0] = "not a JPEG stream at all";  // fails to decode
  ASSERT_NE(Open(c), nullptr);
  EXPECT_EQ(window.state().PictureSlots[0].side, 0);
  EXPECT_GT(window.state().PictureSlots[1].side, 0);
  Rgb bare = Centre();
  EXPECT_FALSE(Near(bare, kRed) || Near(bare, kGreen));
  EXPECT_TRUE(bare.r > 0 || bare.g > 0 || bare.b > 0) << "the lit panel, not the background";
  window.state().SpinAngleY = 180;
  EXPECT_COLOUR(Centre(), kGreen);
}

TEST_F(SceneWindowTest, CreationStartsTheSceneAfresh) {
  writer::SaverContent c = Content({kRed});
  c.settings.SpinStepX = 7;
  ASSERT_NE(Open(c), nullptr);
  EXPECT_EQ(window.state().SpinAngleX, 0u);
  EXPECT_GE(window.state().TiltAngle, 0);
  EXPECT_LT(window.state().TiltAngle, 360);
  EXPECT_NE(window.state().Context, nullptr);
  EXPECT_EQ(window.state().Settings.SpinStepX, 7);
  Pump(300);
  EXPECT_NE(window.state().SpinAngleX, 0u) << "the timer turns the object";
  Close();
  ASSERT_NE(Open(c), nullptr);
  EXPECT_EQ(window.state().SpinAngleX, 0u) << "a new window starts unturned";
}

TEST_F(SceneWindowTest, SlowTimerTicksEvery1200Ms) {
  for (bool slow : {false, true}) {
    writer::SaverContent c = Content({kRed});
    c.settings.SpinStepX = 1;
    c.settings.SlowTimer = slow;
    ASSERT_NE(Open(c), nullptr);
    Pump(1500);
    if (slow) {
      EXPECT_LE(window.state().SpinAngleX, 2u);
      EXPECT_GE(window.state().SpinAngleX, 1u);
    } else {
      EXPECT_GE(window.state().SpinAngleX, 15u);
    }
    Close();
  }
}

// Windows of every width, the preview pane's and wider, decode their
// pictures in memory: folders standing where the temporary picture files of
// each width once went change nothing, and no file is made.
TEST_F(SceneWindowTest, EveryWidthDecodesWithoutAPictureFile) {
  char preview_name[MAX_PATH], full_name[MAX_PATH];
  ASSERT_EQ(GetTempFileNameA(temp.path().c_str(), "QVP", 1234, preview_name), 1234u);
  ASSERT_EQ(GetTempFileNameA(temp.path().c_str(), "QVF", 1234, full_name), 1234u);
  ASSERT_TRUE(CreateDirectoryA(preview_name, nullptr));
  ASSERT_TRUE(CreateDirectoryA(full_name, nullptr));
  for (int width : {300, 319, 320, 400}) {
    ASSERT_NE(Open(Content({kRed}), width), nullptr) << width;
    EXPECT_GT(window.state().PictureSlots[0].side, 0) << "width " << width;
    Close();
  }
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((temp / "*").c_str(), &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  do {
    EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) << fd.cFileName << " was made";
  } while (FindNextFileA(h, &fd));
  FindClose(h);
}

TEST_F(SceneWindowTest, SongsOnlyFullScreenWithSoundOn) {
  // A short silent song beside the content file.
  const std::string wav = fixture::WavSong(1000);
  ASSERT_TRUE(fixture::WriteFile(fixture::ProgramFolder() + "\\juk00001.wav", wav));

  struct Case {
    const char *what;
    bool preview;
    int sound;  // -1: no value stored
    bool music;
  } cases[] = {
      {"full screen, no setting", false, -1, true},
      {"full screen, sound 5", false, 5, true},
      {"full screen, sound 0", false, 0, false},
      {"preview, no setting", true, -1, false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    writer::SaverContent c = Content({kRed});
    std::string key = std::string(kSettingsRoot) + c.title;
    if (k.sound >= 0) {
      HKEY h;
      RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                      nullptr);
      DWORD v = (DWORD)k.sound;
      RegSetValueExA(h, "Sound", 0, REG_DWORD, (const BYTE *)&v, 4);
      RegCloseKey(h);
    }
    ASSERT_NE(Open(c, kHostSize, k.preview), nullptr);
    EXPECT_EQ(window.state().Songs.SongList != nullptr, k.music);
    EXPECT_EQ(window.state().Songs.SongDeviceId != 0, k.music);
    if (k.music) {
      // An aborted song starts nothing; a finished one starts the next.
      const MCIDEVICEID playing = window.state().Songs.SongDeviceId;
      SendMessageA(scene, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, playing);
      EXPECT_EQ(window.state().Songs.SongDeviceId, playing);
      SendMessageA(scene, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, playing);
      EXPECT_NE(window.state().Songs.SongDeviceId, 0u);
    }
    Close();
    EXPECT_EQ(window.state().Songs.SongList, nullptr);
    EXPECT_EQ(window.state().Songs.SongDeviceId, 0u);
    fixture::DeleteKeyTree(HKEY_CURRENT_USER, key);
  }
}

// Creating and destroying the scene window many times in one process, as
// focus changes do, leaves nothing behind: no GDI object, handle, thread
// (the pictures' workers end with each creation) or memory.
TEST_F(SceneWindowTest, RepeatedLifetimesLeaveNothingBehind) {
  // Pictures of 512 × 512 make 1 MiB textures: one left behind per window
  // would pass the bound many times over.
  writer::SaverContent c = Content({kRed, kGreen, kBlue, kRed, kGreen, kBlue});
  for (std::string &p : c.pictures) p = fixture::SolidJpeg(512, 512, kBlue);
  for (int i = 0; i < 5; i++) {  // settle caches first
    ASSERT_NE(Open(c), nullptr);
    Close();
  }
  const fixture::ResourceUse before = fixture::MeasureResourceUse();
  const int threads0 = scene_test::ThreadsOfThisProcess();
  for (int i = 0; i < 100; i++) {
    ASSERT_NE(Open(c), nullptr);
    Pump(10);
    Close();
  }
  const fixture::ResourceUse after = fixture::MeasureResourceUse();
  EXPECT_EQ(scene_test::ThreadsOfThisProcess(), threads0) << "threads left running";
  // A handle kept by every window would add 100; the platform's own caches
  // move the probes by a few.
  EXPECT_LE(after.gdi, before.gdi + 20) << before.gdi << " GDI objects before";
  EXPECT_LE(after.handles, before.handles + 20);
  EXPECT_LE(after.memory, before.memory + 4 * 1024 * 1024)
      << "private bytes grew by " << (after.memory - before.memory);
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((temp / "*.TMP").c_str(), &fd);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE) << "a temporary file is left: " << fd.cFileName;
  if (h != INVALID_HANDLE_VALUE) FindClose(h);
}

}  // namespace
