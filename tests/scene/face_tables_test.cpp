// The shapes of the scene's object: which shape a count gives, and that
// every face is wound towards its normal, lies on the outside and shows its
// whole picture upright and unmirrored.
#include "face_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <utility>

namespace {

struct Vec {
  double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y, k * a.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Position(const scene::FaceVertex &v) { return {v.x, v.y, v.z}; }

TEST(FaceTables, ShapeByPictureCount) {
  const struct {
    int count;
    const scene::Face *faces;
    int face_count;
  } cases[] = {
      {-128, scene::kPanelFaces, 2}, {-1, scene::kPanelFaces, 2},  {0, scene::kPanelFaces, 2},
      {1, scene::kPanelFaces, 2},    {2, scene::kPanelFaces, 2},   {3, scene::kPanelFaces, 2},
      {4, scene::kPanelFaces, 2},    {5, scene::kPyramidFaces, 5}, {6, scene::kCubeFaces, 6},
      {7, scene::kPanelFaces, 2},    {127, scene::kPanelFaces, 2},
  };
  for (const auto &c : cases) {
    const scene::Shape shape = scene::ShapeOf((int8_t)c.count);
    EXPECT_EQ(shape.faces, c.faces) << c.count;
    EXPECT_EQ(shape.face_count, c.face_count) << c.count;
  }
}

// The direction in which the picture's s and t coordinates run across a
// face, from the affine map through its first three corners.
void TextureDirections(const scene::Face &f, Vec *ds, Vec *dt) {
  const scene::FaceVertex &a = f.vertices[0], &b = f.vertices[1], &c = f.vertices[2];
  const double s1 = b.s - a.s, t1 = b.t - a.t, s2 = c.s - a.s, t2 = c.t - a.t;
  const double det = s1 * t2 - s2 * t1;
  ASSERT_NE(det, 0.0);
  const Vec p1 = Position(b) - Position(a), p2 = Position(c) - Position(a);
  *ds = (t2 / det) * p1 + (-t1 / det) * p2;
  *dt = (-s2 / det) * p1 + (s1 / det) * p2;
}

// solid: the face belongs to a closed shape (the panel's faces lie on its centre).
void CheckFace(const scene::Face &f, const char *shape, int index, bool solid) {
  SCOPED_TRACE(std::string(shape) + " face " + std::to_string(index));
  const Vec n = {f.normal[0], f.normal[1], f.normal[2]};
  const int count = f.vertex_count;
  ASSERT_TRUE(count == 3 || count == 4);

  // Counter-clockwise seen from the normal's side, at every corner, and flat.
  for (int i = 0; i < count; ++i) {
    const Vec a = Position(f.vertices[i]), b = Position(f.vertices[(i + 1) % count]),
              c = Position(f.vertices[(i + 2) % count]);
    const Vec turn = Cross(b - a, c - b);
    EXPECT_GT(Dot(turn, n), 0.0) << "corner " << i;
    EXPECT_NEAR(Length(Cross(turn, n)), 0.0, 1e-12) << "corner " << i;
  }

  // On the outside: the normal points away from the object's centre.
  Vec centre = {0, 0, 0};
  for (int i = 0; i < count; ++i) centre = centre + (1.0 / count) * Position(f.vertices[i]);
  if (solid) {
    EXPECT_GT(Dot(centre, n), 0.0);
  } else {
    EXPECT_EQ(Length(centre), 0.0);
  }

  // The whole picture: s and t from 0 to 1.
  double s_min = 1, s_max = 0, t_min = 1, t_max = 0;
  for (int i = 0; i < count; ++i) {
    s_min = std::fmin(s_min, f.vertices[i].s), s_max = std::fmax(s_max, f.vertices[i].s);
    t_min = std::fmin(t_min, f.vertices[i].t), t_max = std::fmax(t_max, f.vertices[i].t);
  }
  EXPECT_EQ(s_min, 0.0);
  EXPECT_EQ(s_max, 1.0);
  EXPECT_EQ(t_min, 0.0);
  EXPECT_EQ(t_max, 1.0);

  // Unmirrored: s runs to the right and t upwards as seen from outside.
  Vec ds = {}, dt = {};
  TextureDirections(f, &ds, &dt);
  EXPECT_GT(Dot(Cross(ds, dt), n), 0.0);
  // Upright: on a side face t runs up; on the top it runs towards −z, on the
  // bottom towards +z.
  if (n.y == 0) {
    EXPECT_GT(dt.y, 0.0);
  } else if (n.x == 0 && n.z == 0) {
    EXPECT_LT(dt.z * n.y, 0.0);
  }
  // A square face maps its fourth corner by the same map.
  if (count == 4) {
    const scene::FaceVertex &a = f.vertices[0], &d = f.vertices[3];
    const Vec mapped = Position(a) + (d.s - a.s) * ds + (d.t - a.t) * dt;
    EXPECT_NEAR(Length(mapped - Position(d)), 0.0, 1e-12);
  }
}

TEST(FaceTables, FacesAreWoundOutwardsWithUprightPictures) {
  for (int i = 0; i < 2; ++i) CheckFace(scene::kPanelFaces[i], "panel", i, false);
  for (int i = 0; i < 5; ++i) CheckFace(scene::kPyramidFaces[i], "pyramid", i, true);
  for (int i = 0; i < 6; ++i) CheckFace(scene::kCubeFaces[i], "cube", i, true);
}

// Each face of the panel, pyramid and cube faces a direction of its own:
// front, back, left, right, top, bottom in slot order.
TEST(FaceTables, FacesInSlotOrder) {
  const Vec directions[] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  auto main_direction = [](const double *n) {
    Vec v = {n[0], n[1], n[2]};
    if (std::fabs(v.y) < std::fabs(v.x) + std::fabs(v.z)) v.y = 0;  // pyramid sides lean up
    return (1.0 / Length(v)) * v;
  };
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Dot(main_direction(scene::kPanelFaces[i].normal), directions[i]), 1.0) << i;
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Dot(main_direction(scene::kCubeFaces[i].normal), directions[i]), 1.0) << i;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Dot(main_direction(scene::kPyramidFaces[i].normal), directions[i]), 1.0) << i;
  EXPECT_EQ(Dot(main_direction(scene::kPyramidFaces[4].normal), directions[5]), 1.0);
  // The pyramid's sides meet at the apex.
  for (int i = 0; i < 4; ++i) {
    const scene::FaceVertex &apex = scene::kPyramidFaces[i].vertices[1];
    EXPECT_EQ(std::make_pair(apex.y, apex.x + apex.z), std::make_pair(2.0, 0.0)) << i;
  }
}

}  // namespace

// Which picture each face shows, from the count and the slots whose
// pictures show: a face without a picture of its own shows the picture of
// the face before it, and none before the first.
TEST(FaceTables, EachFaceShowsItsOwnPictureOrTheOneBeforeIt) {
  constexpr bool Y = true, N = false;
  const struct {
    const char *what;
    int count;
    std::array<bool, 6> has_picture;
    scene::FacePictures on;
  } cases[] = {
      {"panel of one", 1, {Y, N, N, N, N, N}, {0, 0, -1, -1, -1, -1}},
      {"panel of two", 2, {Y, Y, N, N, N, N}, {0, 1, -1, -1, -1, -1}},
      {"panel without its first", 2, {N, Y, N, N, N, N}, {-1, 1, -1, -1, -1, -1}},
      {"panel of four shows two", 4, {Y, Y, Y, Y, N, N}, {0, 1, -1, -1, -1, -1}},
      {"a slot past the count", 1, {Y, Y, N, N, N, N}, {0, 0, -1, -1, -1, -1}},
      {"no pictures", 0, {Y, Y, Y, Y, Y, Y}, {-1, -1, -1, -1, -1, -1}},
      {"pyramid", 5, {Y, Y, Y, Y, Y, Y}, {0, 1, 2, 3, 4, -1}},
      {"cube with a hole", 6, {Y, Y, N, Y, N, N}, {0, 1, 1, 3, 3, 3}},
      {"cube without its first two", 6, {N, N, Y, Y, Y, Y}, {-1, -1, 2, 3, 4, 5}},
      {"count above six", 7, {Y, Y, Y, Y, Y, Y}, {0, 1, -1, -1, -1, -1}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(scene::PicturesOnFaces((int8_t)c.count, c.has_picture), c.on) << c.what;
}
