// The scene drawn by real OpenGL: a window with the scene's pixel format
// and context, pictures of solid colours in the slots, the object list
// built from them, the angles and settings set directly, and each frame
// read back and sampled.
#include <windows.h>
#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "animation.h"
#include "geometry.h"
#include "palette.h"
#include "face_tables.h"
#include "scene_math.h"
#include "scene_state.h"
#include "texture_image.h"
#include "texture_upload.h"
#include "win_fixture.h"

namespace {

constexpr int kSize = 256;  // client width and height of the test window
constexpr double kPi = 3.14159265358979;

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream &operator<<(std::ostream &os, const Rgb &c) {
  return os << "(" << (int)c.r << ", " << (int)c.g << ", " << (int)c.b << ")";
}

constexpr Rgb kBlack = {0, 0, 0};
// One colour per slot.
constexpr Rgb kSlotColors[6] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

int erase_count = 0;

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    ++erase_count;
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// What a sampled pixel shows: the picture of a slot, a face drawn without a
// picture (lit grey: no picture colour, not the black background), any of
// the pictures, or nothing.
constexpr int kUntextured = -1;
constexpr int kNothing = -2;
constexpr int kAnyPicture = -3;

void ExpectShows(const Rgb &seen, int shows, const std::string &where) {
  if (shows >= 0) {
    EXPECT_EQ(seen, kSlotColors[shows]) << where << ": picture " << shows;
  } else if (shows == kAnyPicture) {
    EXPECT_NE(std::find(std::begin(kSlotColors), std::end(kSlotColors), seen),
              std::end(kSlotColors))
        << where << ": some picture, seen " << seen;
  } else if (shows == kUntextured) {
    EXPECT_TRUE(seen.r == seen.g && seen.g == seen.b && seen.r > 0)
        << where << ": a face without picture, seen " << seen;
  } else {
    EXPECT_EQ(seen, kBlack) << where << ": nothing";
  }
}

// One object, turned by the spin angles so that one face looks at the
// viewer, sampled on the centre line.
struct FaceCase {
  int count;               // PictureCount
  std::vector<int> empty;  // slots below the count left without a picture
  uint32_t spin_x, spin_y;
  int shows;  // slot, kUntextured or kNothing
  int dx;     // where to sample, right of the centre
};

// A window with the scene's pixel format, SceneContext and texture state,
// its view set up for its client area, and the scene state started afresh.
class SceneFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    class_name_ = fixture::UniqueName("SceneTest");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = class_name_.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0);
    RECT r = {0, 0, kSize, kSize};
    AdjustWindowRect(&r, WS_POPUP, FALSE);
    // Never activated, so that a full-screen saver another test runs stays.
    window_ = CreateWindowExA(WS_EX_NOACTIVATE, class_name_.c_str(), "scene", WS_POPUP, 0, 0,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance,
                              nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOWNOACTIVATE);

    scene_ = {};

    HDC dc = GetDC(window_);
    ASSERT_EQ(ChooseScenePixelFormat(dc), 1);
    scene_.Palette = CreateScenePalette(dc);
    scene_.Context = wglCreateContext(dc);
    ASSERT_NE(scene_.Context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, scene_.Context));
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    SetSceneTextureState();
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window_, dc);
    SetUpView(window_, scene_, kSize, kSize);
  }

  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (scene_.Context) wglDeleteContext(scene_.Context);
    scene_.Context = nullptr;
    if (scene_.Palette) DeleteObject(scene_.Palette);
    scene_.Palette = nullptr;
    if (window_) DestroyWindow(window_);
    UnregisterClassA(class_name_.c_str(), GetModuleHandleA(nullptr));
  }

  // Gives slot i a texture image of side × side texels of
  // colour_at(column, row), rows counted from the bottom, with its levels.
  void FillSlot(int i, const std::function<Rgb(int, int)> &colour_at, int side = 8) {
    images_[i] = AllocateTextureImage(side);
    uint32_t *t = images_[i].texels.get();
    for (int row = 0; row < side; ++row)
      for (int col = 0; col < side; ++col) {
        const Rgb c = colour_at(col, row);
        t[(size_t)row * side + col] = 0xFF000000u | (uint32_t)c.r << 16 | (uint32_t)c.g << 8 | c.b;
      }
    BuildTextureLevels(&images_[i]);
    scene_.PictureSlots[i].side = side;
  }
  void FillSlot(int i, Rgb colour) {
    FillSlot(i, [colour](int, int) { return colour; });
  }

  // Empties every slot, fills slots 0 to count − 1 except those listed
  // empty with the slot colours, and builds the object.
  void BuildWith(int8_t count, const std::vector<int> &empty = {}) {
    EmptySlots();
    for (int i = 0; i < count && i < 6; ++i) {
      if (std::find(empty.begin(), empty.end(), i) == empty.end()) FillSlot(i, kSlotColors[i]);
    }
    Build(count);
  }

  void EmptySlots() {
    scene_.PictureSlots = {};
    images_ = {};
  }

  // Uploads the texture images of the slots count uses into texture
  // objects, as the creation does (those of the build before are deleted),
  // and builds the object from them.
  void Build(int8_t count) {
    scene_.Settings.PictureCount = count;
    HDC dc = GetDC(window_);
    wglMakeCurrent(dc, scene_.Context);
    DeleteTextures();
    for (int i = 0; i < content::PictureSlotsUsed(count); i++) {
      scene_.PictureSlots[i].texture = UploadTextureImage(images_[i]);
      if (scene_.PictureSlots[i].texture) textures_.push_back(scene_.PictureSlots[i].texture);
    }
    BuildObjectList(count, scene_.PictureSlots);
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window_, dc);
  }
  void DeleteTextures() {
    if (!textures_.empty()) glDeleteTextures((GLsizei)textures_.size(), textures_.data());
    textures_.clear();
  }

  // Draws one frame into the back buffer and reads it back before any swap,
  // so that other windows on the display cannot cover it.
  void Render() {
    HDC dc = GetDC(window_);
    wglMakeCurrent(dc, scene_.Context);
    DrawSceneObjects(scene_);
    glFinish();
    frame_.assign((size_t)kSize * kSize * 4, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window_, dc);
  }

  // The colour dx pixels right of and dy pixels above the centre.
  Rgb At(int dx, int dy) const {
    const int x = kSize / 2 + dx, y = kSize / 2 + dy;
    if (x < 0 || y < 0 || x >= kSize || y >= kSize || frame_.empty()) {
      ADD_FAILURE() << "no pixel at " << dx << ", " << dy;
      return kBlack;
    }
    const uint8_t *p = &frame_[((size_t)y * kSize + x) * 4];
    return {p[0], p[1], p[2]};
  }
  int CountNotBlack() const {
    int n = 0;
    for (size_t i = 0; i < frame_.size(); i += 4) n += frame_[i] || frame_[i + 1] || frame_[i + 2];
    return n;
  }
  // Where a point of the scene at (x, y, z) before the view lands, in
  // pixels from the centre (x right, y up).
  static std::pair<int, int> Projected(double x, double y, double z) {
    const double f = 1 / std::tan(scene::kFieldOfView / 2 * kPi / 180);
    return {(int)std::lround(x / -z * f * kSize / 2), (int)std::lround(y / -z * f * kSize / 2)};
  }

  // Builds each case's object and samples the face it turns to the viewer.
  void CheckFaces(const std::vector<FaceCase> &cases) {
    for (const FaceCase &c : cases) {
      BuildWith((int8_t)c.count, c.empty);
      scene_.SpinAngleX = c.spin_x;
      scene_.SpinAngleY = c.spin_y;
      Render();
      std::string where = "count " + std::to_string(c.count) + ", spin x " +
                          std::to_string(c.spin_x) + " y " + std::to_string(c.spin_y);
      for (int e : c.empty) where += ", empty " + std::to_string(e);
      ExpectShows(At(c.dx, 0), c.shows, where);
    }
  }

  HWND window_ = nullptr;
  SceneState scene_ = {};  // the state the drawing code is handed
  std::string class_name_;
  std::array<TextureImage, 6> images_;
  std::vector<GLuint> textures_;
  std::vector<uint8_t> frame_;
};

TEST_F(SceneFrame, PanelShowsFirstTwoPictures) {
  CheckFaces({
      {1, {}, 0, 0, 0, 0},  // picture 0 on both sides
      {1, {}, 0, 180, 0, 0},
      {2, {}, 0, 0, 0, 0},  // picture 0 in front, 1 behind
      {2, {}, 0, 180, 1, 0},
      {2, {}, 180, 0, 1, 0},
      {3, {}, 0, 0, 0, 0},  // 3 and 4 pictures: still the panel with 0 and 1
      {3, {}, 0, 180, 1, 0},
      {3, {}, 0, 90, kNothing, 10},  // edge-on: no third face beside it
      {4, {}, 0, 0, 0, 0},
      {4, {}, 0, 180, 1, 0},
      {4, {}, 0, 270, kNothing, -10},
      {4, {}, 90, 0, kNothing, 10},
      {7, {}, 0, 0, 0, 0},  // a count past six: the panel
      {7, {}, 0, 180, 1, 0},
      {0, {}, 0, 0, kUntextured, 0},  // no pictures: drawn without on both sides
      {0, {}, 0, 180, kUntextured, 0},
      {-3, {}, 0, 0, kUntextured, 0},
      {-3, {}, 0, 180, kUntextured, 0},
  });
}

TEST_F(SceneFrame, PanelIgnoresSlotsPastItsCount) {
  // Pictures in slots that the count does not reach are not this saver's.
  FillSlot(0, kSlotColors[0]);
  FillSlot(1, kSlotColors[1]);
  Build(0);
  Render();
  ExpectShows(At(0, 0), kUntextured, "count 0, front");
  FillSlot(0, kSlotColors[0]);
  FillSlot(1, kSlotColors[1]);
  Build(1);
  scene_.SpinAngleY = 180;
  Render();
  ExpectShows(At(0, 0), 0, "count 1, back");
}

TEST_F(SceneFrame, PyramidShowsFivePictures) {
  CheckFaces({
      {5, {}, 0, 0, 0, 0},    // front
      {5, {}, 0, 180, 1, 0},  // back
      {5, {}, 0, 90, 2, 0},   // left
      {5, {}, 0, 270, 3, 0},  // right
      {5, {}, 270, 0, 4, 0},  // base
  });
}

TEST_F(SceneFrame, CubeShowsSixPictures) {
  CheckFaces({
      {6, {}, 0, 0, 0, 0},    // front
      {6, {}, 0, 180, 1, 0},  // back
      {6, {}, 0, 90, 2, 0},   // left
      {6, {}, 0, 270, 3, 0},  // right
      {6, {}, 90, 0, 4, 0},   // top
      {6, {}, 270, 0, 5, 0},  // bottom
  });
}

TEST_F(SceneFrame, EmptySlotInheritsEarlierImage) {
  CheckFaces({
      {6, {3}, 0, 270, 2, 0},  // right shows the left face's picture
      {6, {3}, 0, 90, 2, 0},
      {6, {3}, 90, 0, 4, 0},  // the faces after it keep their own
      {6, {3, 4}, 90, 0, 2, 0},
      {6, {0}, 0, 0, kUntextured, 0},  // slot 0 empty: front without picture
      {6, {0}, 0, 180, 1, 0},          // the others with theirs
      {6, {0}, 0, 90, 2, 0},
      {6, {0, 1}, 0, 180, kUntextured, 0},  // untextured up to the first picture
      {6, {0, 1}, 0, 90, 2, 0},
      {5, {4}, 270, 0, 3, 0},  // pyramid base shows the right side's picture
      {5, {0}, 0, 0, kUntextured, 0},
      {5, {0}, 0, 180, 1, 0},
      {2, {1}, 0, 180, 0, 0},  // panel back shows the front's picture
      {2, {0}, 0, 0, kUntextured, 0},
      {2, {0}, 0, 180, 1, 0},
  });
}

// The object list as it was first built: ahead of each face it specified
// that face's texture image from the slot's texels, so every call
// re-specified the context's default texture face by face. It lives on
// here alone, to show that the texture objects draw what it drew.
void BuildListSpecifyingImages(int8_t count, const std::array<TextureImage, 6> &images) {
  const scene::Shape shape = scene::ShapeOf(count);
  const int slots_used = content::PictureSlotsUsed(count);
  glNewList(kObjectList, GL_COMPILE);
  for (int i = 0; i < shape.face_count; ++i) {
    const scene::Face &face = shape.faces[i];
    const TextureImage *image = i < slots_used ? &images[i] : nullptr;
    const GLsizei side = image ? image->side : 0;
    if (i == 0 || side != 0) {
      glTexImage2D(GL_TEXTURE_2D, 0, 4, side, side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                   side != 0 ? image->texels.get() : nullptr);
    }
    glBegin(GL_POLYGON);
    glNormal3d(face.normal[0], face.normal[1], face.normal[2]);
    for (int v = 0; v < face.vertex_count; ++v) {
      glTexCoord2d(face.vertices[v].s, face.vertices[v].t);
      glVertex3d(face.vertices[v].x, face.vertices[v].y, face.vertices[v].z);
    }
    glEnd();
  }
  glEndList();
}

// The filters the specifying list was drawn with, for the bound texture:
// the list specified level 0 alone.
void UseNearestTexels() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Every shape, every pattern of empty slots among the faces' slots, each
// face turned to the viewer, two oblique turns and the copies on their
// orbits: the frames drawn from the texture objects are those the
// specified images drew, pixel for pixel, with the same filters, quirks included (face 0 without
// a picture untextured, a later one keeping the texture before it, counts
// of 3 and 4 showing pictures 0 and 1 only).
TEST_F(SceneFrame, TextureObjectsDrawWhatSpecifiedImagesDrew) {
  const struct {
    uint32_t x, y, z;
    bool copies;
  } views[] = {{0, 0, 0, false},  {0, 180, 0, false},   {0, 90, 0, false},
               {0, 270, 0, false}, {90, 0, 0, false},    {270, 0, 0, false},
               {30, 40, 10, false}, {200, 130, 70, false}, {20, 50, 0, true}};
  // The object turned to view v, with its copies circling when v has them.
  auto render_view = [this](const auto &v) {
    scene_.SpinAngleX = v.x, scene_.SpinAngleY = v.y, scene_.SpinAngleZ = v.z;
    scene_.Settings.ExtraCopies = v.copies ? 2 : 0;
    scene_.Settings.MainOrbits = v.copies ? 1 : 0;
    scene_.Settings.DistanceIndex = v.copies ? 3 : 0;
    scene_.OrbitAngle = v.copies ? 60 : 0;
    Render();
  };
  auto picture = [](int slot) {
    return [slot](int col, int row) {
      return (col < 4) == (row < 4) ? kSlotColors[slot] : kSlotColors[(slot + 3) % 6];
    };
  };
  int compared = 0;
  for (int count : {-1, 0, 1, 2, 3, 4, 5, 6, 7}) {
    const int used = content::PictureSlotsUsed((int8_t)count);
    const int varied = std::min(used, scene::ShapeOf((int8_t)count).face_count);
    for (int empty = 0; empty < (1 << varied); ++empty) {
      SCOPED_TRACE(testing::Message() << "count " << count << ", empty slots mask " << empty);
      EmptySlots();
      for (int i = 0; i < used; ++i)
        if (!(empty >> i & 1)) FillSlot(i, picture(i));
      scene_.Settings = {};
      scene_.Settings.PictureCount = (int8_t)count;
      std::vector<std::vector<uint8_t>> specified;
      HDC dc = GetDC(window_);
      wglMakeCurrent(dc, scene_.Context);
      glBindTexture(GL_TEXTURE_2D, 0);
      UseNearestTexels();
      BuildListSpecifyingImages((int8_t)count, images_);
      wglMakeCurrent(nullptr, nullptr);
      ReleaseDC(window_, dc);
      for (const auto &v : views) {
        render_view(v);
        specified.push_back(frame_);
      }
      // The default texture as a new context has it, without the image the
      // specifying list left in it.
      dc = GetDC(window_);
      wglMakeCurrent(dc, scene_.Context);
      glTexImage2D(GL_TEXTURE_2D, 0, 4, 0, 0, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
      wglMakeCurrent(nullptr, nullptr);
      ReleaseDC(window_, dc);
      Build((int8_t)count);
      dc = GetDC(window_);
      wglMakeCurrent(dc, scene_.Context);
      for (GLuint texture : textures_) {
        glBindTexture(GL_TEXTURE_2D, texture);
        UseNearestTexels();
      }
      wglMakeCurrent(nullptr, nullptr);
      ReleaseDC(window_, dc);
      for (size_t i = 0; i < std::size(views); ++i) {
        render_view(views[i]);
        ASSERT_TRUE(frame_ == specified[i]) << "view " << i << " differs";
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 116 * (int)std::size(views));
}

// Pictures stand upright and unmirrored on every face seen from outside:
// each slot's picture has four quadrants, and the face turned to the viewer
// shows them in place. Also checks the texel layout: blue, green, red bytes,
// rows from the bottom.
TEST_F(SceneFrame, PicturesStandUprightUnmirrored) {
  constexpr Rgb kWhite = {255, 255, 255}, kGrey = {128, 128, 128}, kDark = {64, 64, 64};
  auto quadrants = [&](int slot) {
    return [=](int col, int row) {
      const bool right = col >= 4, top = row >= 4;
      return top ? (right ? kDark : kGrey) : (right ? kWhite : kSlotColors[slot]);
    };
  };
  const struct {
    int count, slot;
    uint32_t spin_x, spin_y;
  } cases[] = {
      {2, 0, 0, 0},  {2, 1, 0, 180}, {6, 0, 0, 0},  {6, 1, 0, 180},
      {6, 2, 0, 90}, {6, 3, 0, 270}, {6, 4, 90, 0}, {6, 5, 270, 0},
  };
  for (const auto &c : cases) {
    EmptySlots();
    for (int i = 0; i < c.count; ++i) FillSlot(i, quadrants(i));
    Build((int8_t)c.count);
    scene_.SpinAngleX = c.spin_x;
    scene_.SpinAngleY = c.spin_y;
    Render();
    const std::string where =
        "count " + std::to_string(c.count) + " slot " + std::to_string(c.slot);
    EXPECT_EQ(At(-20, -20), kSlotColors[c.slot]) << where << " lower left";
    EXPECT_EQ(At(20, -20), kWhite) << where << " lower right";
    EXPECT_EQ(At(-20, 20), kGrey) << where << " upper left";
    EXPECT_EQ(At(20, 20), kDark) << where << " upper right";
  }
}

// The main object and its copies on their orbits, seen from the far
// distance so that the orbits of radius 7 lie inside the view. Each object
// is carried round its orbit, turning with it, so the face it shows tells
// its turns apart too. A panel shows picture 0 in front and 1 behind; on
// the cube, copy 2 stands edge first, so only some picture is expected.
TEST_F(SceneFrame, CopiesAndOrbitsLandInPlace) {
  constexpr int kAny = kAnyPicture;
  const struct {
    int count, extra, orbits;
    uint32_t orbit;
    int32_t tilt;
    int centre, left, right, below, above;
  } cases[] = {
      // Without MainOrbits the main object stays at the centre.
      {2, 0, 0, 90, 0, 0, kNothing, kNothing, kNothing, kNothing},
      {2, -3, 0, 90, 0, 0, kNothing, kNothing, kNothing, kNothing},
      // Copy 1 circles in the x-z plane from behind the centre, turned to show its back.
      {6, 1, 0, 0, 0, 0, kNothing, kNothing, kNothing, kNothing},  // hidden behind
      {6, 1, 0, 90, 0, 0, 3, kNothing, kNothing, kNothing},
      {6, 1, 0, 270, 0, 0, kNothing, 2, kNothing, kNothing},
      {6, 1, 0, 90, 90, 0, kNothing, kNothing, 3, kNothing},  // the tilt turns its orbit
      // Copy 2 circles in the screen's plane from the left, its back turned up.
      {2, 2, 0, 0, 0, 0, 1, kNothing, kNothing, kNothing},
      {2, 9, 0, 0, 0, 0, 1, kNothing, kNothing, kNothing},
      {6, 2, 0, 90, 0, 0, 3, kNothing, kAny, kNothing},
      {6, 2, 0, 270, 0, 0, kNothing, 2, kNothing, kAny},
      {6, 2, 0, 90, 90, 0, kNothing, kAny, 3, kNothing},
      // With MainOrbits the main object circles in the y-z plane from below.
      {2, 0, 1, 0, 0, kNothing, kNothing, kNothing, 0, kNothing},
      {2, 0, 1, 180, 0, kNothing, kNothing, kNothing, kNothing, 1},
      {2, 0, 1, 0, 90, kNothing, kNothing, 0, kNothing, kNothing},
      {6, 0, 1, 90, 0, 4, kNothing, kNothing, kNothing, kNothing},   // behind the centre
      {6, 0, 1, 270, 0, 5, kNothing, kNothing, kNothing, kNothing},  // in front of it
      {6, 1, 1, 0, 0, 1, kNothing, kNothing, 0, kNothing},
      {2, 2, 1, 0, 0, 1, 1, kNothing, 0, kNothing},
  };
  scene_.Settings.DistanceIndex = 3;
  const int r = Projected(scene::kOrbitRadius, 0, scene::kDistanceTable[3]).first;
  for (const auto &c : cases) {
    BuildWith((int8_t)c.count);
    scene_.Settings.ExtraCopies = (int8_t)c.extra;
    scene_.Settings.MainOrbits = (int8_t)c.orbits;
    scene_.OrbitAngle = c.orbit;
    scene_.TiltAngle = c.tilt;
    Render();
    const std::string where = "count " + std::to_string(c.count) + " copies " +
                              std::to_string(c.extra) + " orbits " + std::to_string(c.orbits) +
                              " at " + std::to_string(c.orbit) + " tilt " + std::to_string(c.tilt);
    ExpectShows(At(0, 0), c.centre, where + ", centre");
    ExpectShows(At(-r, 0), c.left, where + ", left");
    ExpectShows(At(r, 0), c.right, where + ", right");
    ExpectShows(At(0, -r), c.below, where + ", below");
    ExpectShows(At(0, r), c.above, where + ", above");
  }
}

// The object shrinks with each farther distance; an index outside the
// table keeps to its nearest end.
TEST_F(SceneFrame, DistanceIndexSetsApparentSize) {
  BuildWith(1);
  const struct {
    int index;
    double distance;
  } cases[] = {{0, -12},  {1, -22},    {2, -26}, {3, -32},
               {-1, -12}, {-128, -12}, {4, -32}, {127, -32}};
  for (const auto &c : cases) {
    scene_.Settings.DistanceIndex = (int8_t)c.index;
    Render();
    // The panel, 4 units square, seen face on at the distance.
    const double side = 2.0 * Projected(2, 0, c.distance).first;
    EXPECT_NEAR(CountNotBlack(), side * side, side * 4) << "index " << c.index;
    ExpectShows(At(0, 0), 0, "index " + std::to_string(c.index));
  }
}

// Light 0 is given for each object after it is placed and before it is
// turned: it travels round the orbit with the object but does not spin with
// it. Faces without a picture show it: their grey is 0.04 of ambient light
// plus 0.8 times the cosine between the face and the light, worked out at
// the corners (2 units off the light's axis) and blended across the face.
TEST_F(SceneFrame, LightTravelsWithObjectButDoesNotSpin) {
  const struct {
    const char *what;
    int orbits;
    uint32_t orbit, spin_y;
    int dy;    // where the panel's centre lands
    int grey;  // 255 × (0.04 + 0.8 × cosine), blended from the corners
  } cases[] = {
      {"facing the light", 0, 0, 0, 0, 206},
      {"spun away by 60 degrees", 0, 0, 60, 0, 112},
      {"spun away by 180 degrees", 0, 0, 180, 0, 206},
      {"carried over the top, the light behind it", 1, 180, 0, 1, 10},
  };
  BuildWith(0);
  scene_.Settings.DistanceIndex = 3;
  const int r = Projected(scene::kOrbitRadius, 0, scene::kDistanceTable[3]).first;
  for (const auto &c : cases) {
    scene_.Settings.MainOrbits = (int8_t)c.orbits;
    scene_.OrbitAngle = c.orbit;
    scene_.SpinAngleY = c.spin_y;
    Render();
    const Rgb seen = At(0, c.dy * r);
    EXPECT_TRUE(seen.r == seen.g && seen.g == seen.b) << c.what << ": " << seen;
    EXPECT_NEAR(seen.r, c.grey, 6) << c.what;
  }
}

// The paint handler draws a whole frame on the window and releases the
// context; its frame stays in the back buffer after the swap, where it is
// read from (the front buffer of a window may be covered by other windows
// of tests running at the same time).
TEST_F(SceneFrame, DrawSceneDrawsFrameAndReleasesContext) {
  BuildWith(2);
  scene_.SpinAngleY = 180;
  Render();
  ExpectShows(At(0, 0), 1, "before painting");
  scene_.SpinAngleY = 0;
  InvalidateRect(window_, nullptr, FALSE);
  EXPECT_EQ(DrawScene(window_, scene_), 0);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE)) << "the paint validates the window";

  HDC dc = GetDC(window_);
  wglMakeCurrent(dc, scene_.Context);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(window_, dc);
  ExpectShows(At(0, 0), 0, "after painting");
  ExpectShows(At(kSize / 2 - 1, kSize / 2 - 1), kNothing, "the cleared background");
}

// Without a working rendering context the handlers still run, and draw
// nothing.
TEST_F(SceneFrame, HandlersRunWithoutContext) {
  wglDeleteContext(scene_.Context);
  scene_.Context = nullptr;
  scene_.Settings.SpinStepY = 5;
  EXPECT_EQ(SetUpView(window_, scene_, kSize, kSize), 0);
  EXPECT_EQ(AdvanceScene(window_, &scene_), 0);
  EXPECT_EQ(scene_.SpinAngleY, 5u);
  InvalidateRect(window_, nullptr, FALSE);
  EXPECT_EQ(DrawScene(window_, scene_), 0);
  EXPECT_EQ(wglGetCurrentContext(), nullptr);
  EXPECT_EQ(RealizeScenePalette(window_, scene_), 0);
}

// A tick turns the four moving angles by their steps, leaves TiltAngle
// alone and asks for a paint without erasing; a size change asks for one
// with erasing.
TEST_F(SceneFrame, TickAdvancesAnglesAndRepaintsWithoutErasing) {
  UpdateWindow(window_);
  erase_count = 0;
  scene_.Settings.SpinStepX = 127;
  scene_.Settings.SpinStepY = -128;
  scene_.Settings.SpinStepZ = -1;
  scene_.Settings.OrbitStep = 20;
  scene_.SpinAngleX = 300, scene_.SpinAngleY = 100, scene_.SpinAngleZ = 0, scene_.OrbitAngle = 350;
  scene_.TiltAngle = 123;
  EXPECT_EQ(AdvanceScene(window_, &scene_), 0);
  EXPECT_EQ(scene_.SpinAngleX, 67u);
  EXPECT_EQ(scene_.SpinAngleY, 332u);
  EXPECT_EQ(scene_.SpinAngleZ, 359u);
  EXPECT_EQ(scene_.OrbitAngle, 10u);
  EXPECT_EQ(scene_.TiltAngle, 123);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
  EXPECT_EQ(update.right - update.left, kSize);
  EXPECT_EQ(update.bottom - update.top, kSize);
  UpdateWindow(window_);
  EXPECT_EQ(erase_count, 0);

  scene_.Settings = {};
  AdvanceScene(window_, &scene_);
  EXPECT_EQ(scene_.SpinAngleX, 67u) << "a step of 0 keeps its angle";
  EXPECT_EQ(scene_.OrbitAngle, 10u);
  UpdateWindow(window_);
  EXPECT_EQ(erase_count, 0);

  SetUpView(window_, scene_, kSize, kSize);
  ASSERT_TRUE(GetUpdateRect(window_, &update, FALSE));
  UpdateWindow(window_);
  EXPECT_EQ(erase_count, 1);
}

// The view: the projection for the client area, the viewport, and the
// state that holds from the first size change on.
TEST_F(SceneFrame, SetUpViewSetsProjectionAndState) {
  const struct {
    int width, height;
    double aspect;
  } cases[] = {
      {800, 600, 800.0 / 600.0}, {1280, 1024, 1.25}, {152, 112, 152.0 / 112.0}, {640, 0, 640.0}};
  const double f = 1 / std::tan(scene::kFieldOfView / 2 * kPi / 180);
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(SetUpView(window_, scene_, c.width, c.height), 0);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    HDC dc = GetDC(window_);
    wglMakeCurrent(dc, scene_.Context);
    double projection[16], modelview[16];
    GLint viewport[4], mode, cull, depth;
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    glGetIntegerv(GL_DEPTH_FUNC, &depth);
    const GLenum on[] = {GL_LIGHTING,  GL_LIGHT0,    GL_DEPTH_TEST,
                         GL_CULL_FACE, GL_NORMALIZE, GL_TEXTURE_2D};
    for (GLenum cap : on) EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window_, dc);

    EXPECT_NEAR(projection[0], f / c.aspect, 1e-6);
    EXPECT_NEAR(projection[5], f, 1e-6);
    EXPECT_NEAR(projection[10], -51.0 / 49.0, 1e-6);  // near 1, far 50
    EXPECT_NEAR(projection[14], -100.0 / 49.0, 1e-6);
    EXPECT_EQ(projection[11], -1.0);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.height);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0 : 0.0);
    EXPECT_EQ(cull, GL_BACK);
    EXPECT_EQ(depth, GL_LEQUAL);
  }
}

// On this true-colour display: the chosen format is a double-buffered RGBA
// OpenGL window format with a depth buffer, no palette is made, and the
// palette messages change nothing.
TEST_F(SceneFrame, TrueColourDisplayNeedsNoPalette) {
  HDC dc = GetDC(window_);
  ASSERT_GE(GetDeviceCaps(dc, BITSPIXEL), 16);
  PIXELFORMATDESCRIPTOR pfd = {};
  ASSERT_NE(DescribePixelFormat(dc, GetPixelFormat(dc), sizeof pfd, &pfd), 0);
  const DWORD wanted = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  EXPECT_EQ(pfd.dwFlags & wanted, wanted);
  EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
  EXPECT_GE(pfd.cDepthBits, 16);
  EXPECT_GE(pfd.cColorBits, 16);
  EXPECT_EQ(CreateScenePalette(dc), nullptr);
  ReleaseDC(window_, dc);
  EXPECT_EQ(scene_.Palette, nullptr);

  UpdateWindow(window_);
  EXPECT_EQ(RealizeScenePalette(window_, scene_), 0);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(window_, &update, FALSE)) << "no repaint asked for";
  EXPECT_EQ(wglGetCurrentContext(), nullptr);

  // The scene draws without a palette.
  BuildWith(1);
  InvalidateRect(window_, nullptr, FALSE);
  DrawScene(window_, scene_);
  Render();
  ExpectShows(At(0, 0), 0, "without a palette");
}

}  // namespace
