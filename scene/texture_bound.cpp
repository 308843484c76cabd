#include "texture_bound.h"

#include <algorithm>
#include <cmath>

#include "face_tables.h"
#include "scene_math.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
  double x, y, z;
};
Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Scaled(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec At(const scene::FaceVertex &v) { return {v.x, v.y, v.z}; }

// Units of the object per unit of texture coordinate along the face's most
// stretched direction: the larger singular value of the map from (s, t) to
// the face's points, found from three of its corners.
double FaceStretch(const scene::Face &face) {
  const scene::FaceVertex &a = face.vertices[0], &b = face.vertices[1], &c = face.vertices[2];
  const double ds1 = b.s - a.s, dt1 = b.t - a.t, ds2 = c.s - a.s, dt2 = c.t - a.t;
  const double det = ds1 * dt2 - ds2 * dt1;
  const Vec e1 = Minus(At(b), At(a)), e2 = Minus(At(c), At(a));
  // Position per unit of s and per unit of t.
  const Vec ps = Scaled(Minus(Scaled(e1, dt2), Scaled(e2, dt1)), 1 / det);
  const Vec pt = Scaled(Minus(Scaled(e2, ds1), Scaled(e1, ds2)), 1 / det);
  const double p = Dot(ps, ps), q = Dot(pt, pt), r = Dot(ps, pt);
  return std::sqrt((p + q) / 2 + std::sqrt((p - q) * (p - q) / 4 + r * r));
}

// How far towards the viewer (+z) an object's orbit carries its centre: the
// start point turned about the orbit's axis; the tilt turns about z and
// keeps z as it is.
double OrbitApproach(const scene::ObjectPlacement &p) {
  const Vec axis = {p.orbit_axis[0], p.orbit_axis[1], p.orbit_axis[2]};
  const Vec k = Scaled(axis, 1 / std::sqrt(Dot(axis, axis)));
  const Vec offset = {p.offset[0], p.offset[1], p.offset[2]};
  const Vec along = Scaled(k, Dot(offset, k));
  const Vec across = Minus(offset, along);
  return along.z + std::sqrt(Dot(across, across)) * std::sqrt(std::max(0.0, 1 - k.z * k.z));
}

}  // namespace

int32_t TextureSideBound(const content::SceneSettings &settings, int32_t client_width,
                         int32_t client_height) {
  if (client_width <= 0 || client_height <= 0) return 1;  // nothing of the object shows
  const int32_t width = client_width, height = client_height;
  const scene::Shape shape = scene::ShapeOf(settings.PictureCount);
  double stretch = 0, radius = 0;
  for (int i = 0; i < shape.face_count; i++) {
    stretch = std::max(stretch, FaceStretch(shape.faces[i]));
    for (int v = 0; v < shape.faces[i].vertex_count; v++) {
      const Vec corner = At(shape.faces[i].vertices[v]);
      radius = std::max(radius, std::sqrt(Dot(corner, corner)));
    }
  }
  double approach = 0;
  for (int i = 0; i < scene::ObjectsDrawn(settings.ExtraCopies); i++) {
    const scene::ObjectPlacement &p = scene::kObjectPlacements[i];
    if (p.orbits_always || settings.MainOrbits != 0) approach = std::max(approach, OrbitApproach(p));
  }
  // Nothing nearer than the near plane is drawn.
  const double nearest = std::max(-scene::SceneDistance(settings.DistanceIndex) - approach - radius,
                                  scene::kNearPlane);
  // Pixels per unit at depth 1 on the viewing axis; off the axis a length
  // at the same depth can cover more, up to the factor at the corners.
  const double half_tan = std::tan(scene::kFieldOfView / 2 * kPi / 180);
  const double per_unit = height / 2.0 / half_tan;
  const double aspect = scene::ViewAspect(width, height);
  const double off_axis = std::sqrt(1 + half_tan * half_tan * (1 + aspect * aspect));
  double pixels = stretch * per_unit * off_axis / nearest;
  pixels = std::min(pixels, std::sqrt((double)width * width + (double)height * height));
  int32_t side = 1;
  while (side < pixels && side < (1 << 15)) side <<= 1;
  return side;
}
