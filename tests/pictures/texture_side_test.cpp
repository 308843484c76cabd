// The side of a texture image. Runs in both trees.
#include <gtest/gtest.h>

#include <climits>

#include "texture_side.h"

namespace {

TEST(TextureSide, FloorPowerOfTwo) {
  const int32_t cases[][2] = {{0, 0},           {1, 1},         {2, 2},         {3, 2},
                              {560, 512},       {1023, 512},    {1024, 1024},   {32767, 16384},
                              {32768, 32768},   {40000, 32768}, {INT_MAX, 32768},
                              {-1, 0},          {-100, 0},      {INT_MIN, 0}};
  for (const auto &c : cases) EXPECT_EQ(FloorPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(TextureSide, MeanOfWidthAndHeightWithinTheLimit) {
  struct Case {
    int32_t width, height, limit, side;
  } cases[] = {
      {640, 480, 16384, 512},   {1600, 1200, 16384, 1024}, {300, 200, 16384, 128},
      {1, 1, 16384, 1},         {2000, 10, 16384, 512},    {1600, 1200, 256, 256},
      {1024, 1024, 1024, 1024}, {0, 0, 16384, 0},          {1, 0, 16384, 0},
      {640, 480, 0, 0},  // no limit could be read
      {640, -480, 16384, 512},  // a top-down picture counts its height's magnitude
      {INT_MAX, INT_MAX, 16384, 16384}, {INT_MAX, INT_MIN, 65536, 32768},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextureSide(c.width, c.height, c.limit), c.side)
        << c.width << " x " << c.height << " within " << c.limit;
}

}  // namespace
