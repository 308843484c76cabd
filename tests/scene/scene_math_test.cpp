// The scene's motion and camera arithmetic.
#include "scene_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct AngleCase {
  uint32_t angle;
  int step;
  uint32_t expected;
};

TEST(SceneMath, AdvanceAngleWrapsIntoWholeCircle) {
  const AngleCase cases[] = {
      {45, 0, 45},    {0, 0, 0},        {300, 127, 67}, {100, -128, 332}, {0, -1, 359},
      {350, 20, 10},  {3, -5, 358},     {359, 1, 0},    {359, 127, 126},  {0, -128, 232},
      {128, -128, 0}, {127, -128, 359}, {5, -5, 0},     {232, 127, 359},  {10, -3, 7},
  };
  for (const AngleCase &c : cases) {
    EXPECT_EQ(scene::AdvanceAngle(c.angle, (int8_t)c.step), c.expected)
        << c.angle << " + " << c.step;
  }
}

TEST(SceneMath, EveryAngleAndStepStaysInCircle) {
  for (uint32_t angle = 0; angle < 360; ++angle) {
    for (int step = -128; step <= 127; ++step) {
      const uint32_t next = scene::AdvanceAngle(angle, (int8_t)step);
      ASSERT_LT(next, 360u) << angle << " + " << step;
      ASSERT_EQ((int)next, ((int)angle + step + 360) % 360) << angle << " + " << step;
    }
  }
}

TEST(SceneMath, DistanceByIndexKeepsToTableEnds) {
  const struct {
    int index;
    double distance;
  } cases[] = {{0, -12},  {1, -22},    {2, -26}, {3, -32},
               {-1, -12}, {-128, -12}, {4, -32}, {127, -32}};
  for (const auto &c : cases)
    EXPECT_EQ(scene::SceneDistance((int8_t)c.index), c.distance) << c.index;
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
