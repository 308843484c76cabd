// The texture side bound: its values for the windows a saver runs in, and
// that no face edge, wherever the scene's motion carries it and however it
// is turned, ever covers more pixels than the bound gives it texels.
#include "texture_bound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "face_tables.h"
#include "scene_math.h"

namespace {

content::SceneSettings Settings(int count, int distance, bool orbits, int copies) {
  content::SceneSettings s = {};
  s.PictureCount = (int8_t)count;
  s.DistanceIndex = (int8_t)distance;
  s.MainOrbits = orbits ? 1 : 0;
  s.ExtraCopies = (int8_t)copies;
  return s;
}

TEST(TextureSideBound, ByWindowDistanceOrbitAndCopies) {
  const struct {
    int width, height, count, distance;
    bool orbits;
    int copies, side;
  } cases[] = {
      // Full screen, 1024 x 768: near and circling, faces come up to the
      // window's size; at rest and far, a few hundred pixels.
      {1024, 768, 6, 0, false, 0, 512},
      {1024, 768, 6, 0, true, 0, 2048},
      {1024, 768, 6, 0, false, 1, 2048},
      {1024, 768, 6, 0, false, 2, 2048},
      {1024, 768, 6, 1, false, 0, 256},
      {1024, 768, 6, 1, true, 0, 512},
      {1024, 768, 6, 2, true, 2, 256},
      {1024, 768, 6, 3, false, 0, 256},
      {1024, 768, 6, 3, true, 2, 256},
      {1024, 768, 1, 0, false, 0, 512},
      {1024, 768, 5, 0, true, 0, 2048},
      // 1920 x 1080.
      {1920, 1080, 6, 0, false, 0, 1024},
      {1920, 1080, 6, 0, true, 2, 4096},
      {1920, 1080, 6, 1, false, 0, 512},
      {1920, 1080, 6, 1, true, 0, 1024},
      {1920, 1080, 6, 2, false, 2, 512},
      {1920, 1080, 6, 3, false, 0, 256},
      {1920, 1080, 6, 3, true, 1, 512},
      {1920, 1080, 2, 3, false, 0, 256},
      // The preview pane.
      {152, 112, 6, 0, false, 0, 128},
      {152, 112, 6, 0, true, 2, 256},
      {152, 112, 6, 3, false, 0, 32},
      // Copy 2 alone circles in the plane of the screen; it is drawn only
      // with copy 1, which comes nearer.
      {1024, 768, 6, 3, false, 2, 256},
      // No height or no width: nothing shows, every picture keeps a side.
      {640, 0, 6, 0, true, 2, 1},
      {0, 480, 6, 0, true, 2, 1},
      {0, 0, 1, 0, false, 0, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(TextureSideBound(Settings(c.count, c.distance, c.orbits, c.copies), c.width, c.height),
              c.side)
        << c.width << " x " << c.height << ", count " << c.count << ", distance " << c.distance
        << (c.orbits ? ", orbiting" : "") << ", copies " << c.copies;
  }
}

// A small 3-D kit for the sampled check.
struct Vec {
  double x, y, z;
};
Vec Add(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Scale(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
struct Mat {
  double m[3][3];
  Vec operator*(Vec v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Mat operator*(const Mat &o) const {
    Mat r = {};
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++)
        for (int k = 0; k < 3; k++) r.m[i][j] += m[i][k] * o.m[k][j];
    return r;
  }
};
// Turn by degrees about an axis, as glRotated turns.
Mat Rotation(double degrees, Vec axis) {
  const double len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double x = axis.x / len, y = axis.y / len, z = axis.z / len;
  const double a = degrees * 3.14159265358979 / 180, c = std::cos(a), s = std::sin(a), t = 1 - c;
  return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
           {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
           {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

// Pixels of the window a segment between two points of the view covers:
// cut at the near plane, projected as the scene's projection does, and cut
// to the window.
double CoveredPixels(Vec a, Vec b, int width, int height) {
  const double near_z = -scene::kNearPlane;
  if (a.z > near_z && b.z > near_z) return 0;
  if (a.z > near_z || b.z > near_z) {
    const Vec &in = a.z > near_z ? b : a;
    const Vec &out = a.z > near_z ? a : b;
    const double k = (near_z - in.z) / (out.z - in.z);
    const Vec cut = Add(in, Scale(Add(out, Scale(in, -1)), k));
    (a.z > near_z ? a : b) = cut;
  }
  const double f = 1 / std::tan(scene::kFieldOfView / 2 * 3.14159265358979 / 180);
  auto project = [&](Vec p, double *x, double *y) {
    *x = width / 2.0 + p.x / -p.z * f * height / 2;
    *y = height / 2.0 + p.y / -p.z * f * height / 2;
  };
  double x0, y0, x1, y1;
  project(a, &x0, &y0);
  project(b, &x1, &y1);
  // Liang-Barsky against the window's rectangle.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {x0, width - x0, y0, height - y0};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0) {
      if (q[i] < 0) return 0;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  return t1 > t0 ? (t1 - t0) * std::sqrt(dx * dx + dy * dy) : 0;
}

// Every drawn object at every orbit angle, tilted and turned at random:
// each face edge covers at most bound × its length in texture coordinates
// pixels (that many texels run along it), and the largest covering comes
// within a few powers of two of the bound, which is thus not far too
// large.
TEST(TextureSideBound, NoFaceEdgeCoversMorePixelsThanTexels) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(0, 360), unit(-1, 1);
  const struct {
    int width, height;
  } windows[] = {{1024, 768}, {1920, 1080}, {152, 112}, {800, 1280}};
  for (const auto &w : windows) {
    for (int count : {2, 5, 6}) {
      for (int distance = 0; distance < content::kDistanceCount; distance++) {
        for (int motion = 0; motion < 4; motion++) {
          const content::SceneSettings s = Settings(count, distance, motion & 1, motion >> 1 ? 2 : 0);
          const int32_t bound = TextureSideBound(s, w.width, w.height);
          const scene::Shape shape = scene::ShapeOf(s.PictureCount);
          double worst = 0;
          for (int sample = 0; sample < 1500; sample++) {
            const int object = sample % scene::ObjectsDrawn(s.ExtraCopies);
            const scene::ObjectPlacement &p = scene::kObjectPlacements[object];
            const bool orbits = p.orbits_always || s.MainOrbits;
            const Mat turn = Rotation(angle(random), {unit(random), unit(random), unit(random) + 1e-3});
            Mat place = Rotation(0, {0, 0, 1});
            Vec centre = {0, 0, scene::SceneDistance(s.DistanceIndex)};
            if (orbits) {
              place = Rotation(angle(random), {0, 0, 1}) *
                      Rotation(sample * 360.0 / 1500, {p.orbit_axis[0], p.orbit_axis[1], p.orbit_axis[2]});
              centre = Add(centre, place * Vec{p.offset[0], p.offset[1], p.offset[2]});
            }
            const Mat all = place * turn;
            for (int f = 0; f < shape.face_count; f++) {
              const scene::Face &face = shape.faces[f];
              for (int v = 0; v < face.vertex_count; v++) {
                const scene::FaceVertex &a = face.vertices[v];
                const scene::FaceVertex &b = face.vertices[(v + 1) % face.vertex_count];
                const double texels = bound * std::hypot(b.s - a.s, b.t - a.t);
                const double pixels =
                    CoveredPixels(Add(centre, all * Vec{a.x, a.y, a.z}),
                                  Add(centre, all * Vec{b.x, b.y, b.z}), w.width, w.height);
                worst = std::max(worst, pixels / std::hypot(b.s - a.s, b.t - a.t));
                ASSERT_LE(pixels, texels) << w.width << " x " << w.height << ", count " << count
                                          << ", distance " << distance << ", motion " << motion;
              }
            }
          }
          EXPECT_GT(worst * 8, bound) << w.width << " x " << w.height << ", count " << count
                                      << ", distance " << distance << ", motion " << motion;
        }
      }
    }
  }
}

}  // namespace
