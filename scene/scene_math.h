// The arithmetic of the scene's motion and camera: how an angle moves on a
// tick, how far away the scene stands, the aspect of the view, and where
// each drawn object is placed. No Win32 and no OpenGL here, so it builds
// natively for quick tests.
#pragma once

#include <cstdint>

#include "saver_data.h"

namespace scene {

// Turns an angle of whole degrees (0..359) on by a step of −128..127 and
// gives the result in 0..359, counted in unsigned 32 bits: a forward step
// that passes 359 wraps on from 0, a backward step that passes 0 wraps on
// from 359.
uint32_t AdvanceAngle(uint32_t angle, int8_t step);

// The scene timer's period in milliseconds: a tick every 25 ms, or every
// 1200 ms when SlowTimer is set. The scene, the look inside a saver and the
// maker's help all say it from here.
constexpr int kTickMs = 25, kSlowTickMs = 1200;
constexpr int TickPeriodMs(int8_t slow_timer) { return slow_timer ? kSlowTickMs : kTickMs; }

// Where the scene's centre lies on the viewing axis, by DistanceIndex; the
// viewer looks along −z, hence negative.
constexpr double kDistanceTable[content::kDistanceCount] = {-12, -22, -26, -32};

// The table entry for a DistanceIndex; an index outside 0..3 keeps to the
// nearest end of the table.
double SceneDistance(int8_t distance_index);

// The camera: vertical field of view in degrees, near and far planes.
constexpr double kFieldOfView = 55;
constexpr double kNearPlane = 1;
constexpr double kFarPlane = 50;

// Width over height of a client area. A height of 0 (a window shrunk to
// nothing) counts as 1, so the projection stays finite and the rest of the
// view set-up still happens; nothing of such a view is visible anyway.
double ViewAspect(int width, int height);

// Light 0 sits 10 units out along the z axis of each placed object.
constexpr float kLightPosition[4] = {0, 0, 10, 1};

// Radius of every orbit around the scene's centre.
constexpr double kOrbitRadius = 7;

// How one drawn object is placed: turned about the viewing axis by
// TiltAngle, carried round its orbit by OrbitAngle about orbit_axis from the
// start point offset, and turned once more by turn_angle about turn_axis (0:
// no turn) before it spins.
struct ObjectPlacement {
  bool orbits_always;  // false for the main object: it orbits only with MainOrbits
  double orbit_axis[3];
  double offset[3];
  double turn_angle;
  double turn_axis[3];
};

// The main object, then copy 1 (orbits in the x-z plane, shows its back),
// then copy 2 (orbits in the plane of the screen, turned about the diagonal).
constexpr ObjectPlacement kObjectPlacements[3] = {
    {false, {1, 0, 0}, {0, -kOrbitRadius, 0}, 0, {0, 0, 0}},
    {true, {0, 1, 0}, {0, 0, -kOrbitRadius}, 180, {0, 1, 0}},
    {true, {0, 0, 1}, {-kOrbitRadius, 0, 0}, 180, {1, 1, 1}},
};

// How many of those objects a frame draws: the main object and up to two
// copies (ExtraCopies of 0 or below: none; 2 or more: both).
constexpr int ObjectsDrawn(int8_t extra_copies) {
  return 1 + (extra_copies <= 0 ? 0 : (extra_copies >= 2 ? 2 : extra_copies));
}

}  // namespace scene
