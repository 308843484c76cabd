#include "scene_math.h"

namespace scene {

uint32_t AdvanceAngle(uint32_t angle, int8_t step) {
  const uint32_t sum = angle + (uint32_t)(int32_t)step;
  if (step >= 0) return sum % 360u;
  // A backward step went below zero exactly when it was larger than the
  // angle; the unsigned sum then wrapped, and adding 360 wraps it back.
  return (uint32_t)(-(int32_t)step) > angle ? sum + 360u : sum;
}

double SceneDistance(int8_t distance_index) {
  return kDistanceTable[content::ClampDistanceIndex(distance_index)];
}

double ViewAspect(int width, int height) {
  return (double)width / (double)(height == 0 ? 1 : height);
}

}  // namespace scene
