// The decoding scale: for photographs of every common size and shape and
// the texture sides the saver's windows allow, the scaled picture gets the
// texture side the full one gets, with at least that many pixels each way,
// and no smaller scaling would do.
#include "decode_scale.h"

#include <gtest/gtest.h>

#include "texture_side.h"

namespace {

TEST(DecodeScale, CamerasAndPhonesAtTheWindowsSides) {
  const struct {
    uint32_t width, height;
    int32_t max_side;
    int eighths;
  } cases[] = {
      {8000, 6000, 512, 1},   // 48 MP at rest, full screen: 1000 x 750
      {8000, 6000, 2048, 3},  // circling near: 3000 x 2250, not 4000 x 3000
      {8000, 6000, 4096, 6},  // 1920 x 1080 circling near: 6000 x 4500, not full size
      {8000, 6000, 128, 1},   // the preview pane
      {6000, 4000, 2048, 5},  // 24 MP circling near: 3750 x 2500; 1/2 gives 2000 rows
      {6000, 4000, 1024, 3},  // at rest: 2250 x 1500, not 3000 x 2000
      {6000, 4000, 512, 2},   // 1/8 gives 750 x 500
      {6000, 4000, 256, 1},
      {4000, 3000, 2048, 6},  // 12 MP circling near: 3000 x 2250, not full size
      {4000, 3000, 1024, 3},  // 1500 x 1125
      {4000, 3000, 512, 2},   // 1/8 would give 500 x 375
      {1920, 1080, 512, 4},   // 2 MP: 960 x 540
      {1920, 1080, 2048, 8},  // its own side, 1024, asks for 1080 rows
      {800, 600, 512, 7},     // 700 x 525
      {4001, 2999, 512, 2},   // odd sizes round up: 1001 x 750
      {3000, 4000, 512, 2},   // portrait
      {1, 5000, 512, 8},      // 1 x N: no scaling keeps a column of 512
      {5000, 1, 64, 8},
      {65500, 65500, 16384, 3},
      {8000, 6000, 0, 8},     // no bound given: full size
      {8000, 6000, -5, 8},
      {0, 0, 512, 8},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DecodeScaleEighths(c.width, c.height, c.max_side), c.eighths)
        << c.width << " x " << c.height << " within " << c.max_side;
  }
}

TEST(DecodeScale, ScaledPictureKeepsItsSideOverSizesAndWindows) {
  const uint32_t sides[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 255, 256, 257, 511, 512, 513,
                            600, 750, 999, 1000, 1023, 1024, 1025, 1080, 1500, 1920, 2047, 2048,
                            2049, 3000, 3172, 4000, 4095, 4096, 4097, 5640, 6000, 8000, 8191, 12000};
  const int32_t bounds[] = {1, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 600};
  for (uint32_t w : sides) {
    for (uint32_t h : sides) {
      for (int32_t max_side : bounds) {
        const int e = DecodeScaleEighths(w, h, max_side);
        ASSERT_GE(e, 1);
        ASSERT_LE(e, kDecodeScaleDenominator);
        const int32_t side = TextureSide((int32_t)w, (int32_t)h, max_side);
        const int32_t sw = (int32_t)ScaledSide(w, e), sh = (int32_t)ScaledSide(h, e);
        ASSERT_EQ(TextureSide(sw, sh, max_side), side) << w << " x " << h << " within " << max_side;
        if (e < kDecodeScaleDenominator) {
          ASSERT_GE(sw, side) << w << " x " << h << " within " << max_side;
          ASSERT_GE(sh, side) << w << " x " << h << " within " << max_side;
        }
        if (e > 1) {  // the next smaller scaling loses pixels or the side
          const int32_t nw = (int32_t)ScaledSide(w, e - 1), nh = (int32_t)ScaledSide(h, e - 1);
          ASSERT_TRUE(nw < side || nh < side || TextureSide(nw, nh, max_side) != side)
              << w << " x " << h << " within " << max_side << " could go to " << e - 1 << "/8";
        }
      }
    }
  }
}

// The library's own output sizes: each side times eighths / 8, rounded up.
TEST(DecodeScale, ScaledSidesRoundUp) {
  const struct {
    uint32_t full;
    int eighths;
    uint32_t scaled;
  } cases[] = {{6000, 5, 3750}, {4000, 5, 2500}, {3000, 6, 2250}, {4001, 2, 1001},
               {1, 1, 1},       {9, 1, 2},       {4000, 8, 4000}, {0xFFFFFFFFu, 8, 0xFFFFFFFFu}};
  for (const auto &c : cases)
    EXPECT_EQ(ScaledSide(c.full, c.eighths), c.scaled) << c.full << " at " << c.eighths << "/8";
}

}  // namespace
