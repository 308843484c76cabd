// The scene's motion and camera arithmetic.
#include "scene_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every angle by every step: the angle moves by the step and wraps into
// the whole circle.
TEST(SceneMath, EveryAngleAndStepStaysInCircle) {
  for (uint32_t angle = 0; angle < 360; ++angle) {
    for (int step = -128; step <= 127; ++step) {
      const uint32_t next = scene::AdvanceAngle(angle, (int8_t)step);
      ASSERT_LT(next, 360u) << angle << " + " << step;
      ASSERT_EQ((int)next, ((int)angle + step + 360) % 360) << angle << " + " << step;
    }
  }
}

// Each DistanceIndex moves the object farther away than the one before;
// one outside 0 to 3 keeps to the nearest end.
TEST(SceneMath, DistanceByIndexKeepsToTableEnds) {
  for (int index = 1; index < content::kDistanceCount; ++index)
    EXPECT_LT(scene::SceneDistance((int8_t)index), scene::SceneDistance((int8_t)(index - 1)))
        << index;
  EXPECT_LT(scene::SceneDistance(0), 0.0) << "in front of the camera";
  const double nearest = scene::SceneDistance(0), farthest = scene::SceneDistance(3);
  for (int index : {-1, -2, -128}) EXPECT_EQ(scene::SceneDistance((int8_t)index), nearest) << index;
  for (int index : {4, 5, 127}) EXPECT_EQ(scene::SceneDistance((int8_t)index), farthest) << index;
}

TEST(SceneMath, AspectOfClientArea) {
  EXPECT_DOUBLE_EQ(scene::ViewAspect(800, 600), 800.0 / 600.0);
  EXPECT_DOUBLE_EQ(scene::ViewAspect(1280, 1024), 1.25);
  EXPECT_DOUBLE_EQ(scene::ViewAspect(152, 112), 152.0 / 112.0);
  // A height of 0 must not divide by zero.
  EXPECT_DOUBLE_EQ(scene::ViewAspect(640, 0), 640.0);
  EXPECT_DOUBLE_EQ(scene::ViewAspect(0, 0), 0.0);
}

TEST(SceneMath, ObjectsDrawnByExtraCopies) {
  const struct {
    int extra;
    int drawn;
  } cases[] = {{-128, 1}, {-1, 1}, {0, 1}, {1, 2}, {2, 3}, {3, 3}, {127, 3}};
  for (const auto &c : cases) EXPECT_EQ(scene::ObjectsDrawn((int8_t)c.extra), c.drawn) << c.extra;
}

// Every orbit is a circle of radius 7 about its axis, and every object, at
// any distance and any point of its orbit, stays between the near and the
// far plane (the object reaches at most 2·√3 from its centre).
TEST(SceneMath, OrbitsStayInsideViewDepth) {
  const double reach = 2 * std::sqrt(3.0);
  for (const scene::ObjectPlacement &p : scene::kObjectPlacements) {
    const double *o = p.offset, *a = p.orbit_axis;
    EXPECT_DOUBLE_EQ(std::sqrt(o[0] * o[0] + o[1] * o[1] + o[2] * o[2]), scene::kOrbitRadius);
    EXPECT_DOUBLE_EQ(o[0] * a[0] + o[1] * a[1] + o[2] * a[2], 0.0);
  }
  for (double d : scene::kDistanceTable) {
    EXPECT_LT(-d + scene::kOrbitRadius + reach, scene::kFarPlane) << d;
    EXPECT_GT(-d - scene::kOrbitRadius - reach, scene::kNearPlane) << d;
  }
}

}  // namespace
