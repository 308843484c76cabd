#include "scene_math.h"

namespace scene {

uint32_t AdvanceAngle(uint32_t angle, int8_t step) {
  // A whole turn more keeps the sum of an angle of 0..359 and a step of
  // -128..127 above zero.
  return (angle + 360u + (uint32_t)(int32_t)step) % 360u;
}

double SceneDistance(int8_t distance_index) {
  return kDistanceTable[content::ClampDistanceIndex(distance_index)];
}

double ViewAspect(int width, int height) {
  return (double)width / (double)(height == 0 ? 1 : height);
}

}  // namespace scene
