// The side of a texture image. Runs in both trees.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "texture_budget.h"
#include "texture_side.h"

namespace {

TEST(TextureSide, FloorPowerOfTwo) {
  // Each pair is an input and the largest power of two not above it. The result stops at 32768,
  // even for INT_MAX, and anything below 1 gives 0.
  const int32_t cases[][2] = {{0, 0},           {1, 1},         {2, 2},         {3, 2},
                              {560, 512},       {1023, 512},    {1024, 1024},   {32767, 16384},
                              {32768, 32768},   {40000, 32768}, {INT_MAX, 32768},
                              {-1, 0},          {-100, 0},      {INT_MIN, 0}};
  for (const auto &c : cases) EXPECT_EQ(FloorPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(TextureSide, MeanOfWidthAndHeightWithinTheLimit) {
  // 640 x 480 has a mean of 560, which goes down to 512; 2000 x 10 has 1005 and also gives 512.
  // For 1 x 0 the mean of one half is cut to 0, so there is no side. The rows with INT_MAX and
  // INT_MIN need a sum wider than 32 bits, and the last one meets the cap of 32768 before its
  // limit of 65536.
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

namespace {

using Sides = std::array<int32_t, content::kPictureSlots>;

// The sum over the slots stays within the budget: the largest side drops
// first, one power of two at a time, picture by picture, and never to 0.
TEST(TextureBudget, LargestSidesDropUntilTheSumFits) {
  constexpr uint64_t kMiB = 1 << 20;
  struct Case {
    const char *what;
    Sides sides;
    uint64_t budget;
    Sides fitted;
  } cases[] = {
      {"six at 8192 on a 4K monitor", {8192, 8192, 8192, 8192, 8192, 8192}, kTextureBudgetBytes,
       {2048, 2048, 2048, 2048, 2048, 2048}},
      {"one at 4096 and two at 2048 fit as they are", {2048, 4096, 2048, 0, 0, 0},
       kTextureBudgetBytes, {2048, 4096, 2048, 0, 0, 0}},
      {"two at 4096 do not, with their levels", {4096, 4096, 0, 0, 0, 0}, kTextureBudgetBytes,
       {2048, 4096, 0, 0, 0, 0}},
      {"small pictures leave room for a large one", {16384, 256, 256, 512, 0, 0},
       kTextureBudgetBytes, {4096, 256, 256, 512, 0, 0}},
      {"the first of equal sides drops first", {4096, 4096, 4096, 0, 0, 0}, 128 * kMiB,
       {2048, 2048, 4096, 0, 0, 0}},
      {"a budget of nothing leaves every side at 1", {64, 8, 1, 0, 0, 0}, 0, {1, 1, 1, 0, 0, 0}},
      {"a side that is no power of two drops to one", {3000, 0, 0, 0, 0, 0}, 24 * kMiB,
       {2048, 0, 0, 0, 0, 0}},
      {"no pictures", {0, 0, 0, 0, 0, 0}, kTextureBudgetBytes, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Sides sides = c.sides;
    FitTextureBudget(&sides, c.budget);
    EXPECT_EQ(sides, c.fitted);
  }
  // Every level counts: 2 x 2 and 1 x 1, 4 x 4 and the two below it.
  EXPECT_EQ(TextureBytes(1), 4u);
  EXPECT_EQ(TextureBytes(2), 20u);
  EXPECT_EQ(TextureBytes(4), 84u);
  EXPECT_GT(TextureBytes(2048) * 6, 96 * kMiB) << "six pictures of a cube at 2048";
  EXPECT_LE(TextureBytes(2048) * 6, kTextureBudgetBytes);
}

}  // namespace
