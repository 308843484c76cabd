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
    int denominator;
  } cases[] = {
      {8000, 6000, 512, 8},    // 48 MP at rest, full screen: 1000 x 750
      {8000, 6000, 2048, 2},   // circling near: 4000 x 3000
      {8000, 6000, 4096, 1},   // 1920 x 1080 circling near: 1/2 would give 3000 rows
      {8000, 6000, 128, 8},    // the preview pane
      {4000, 3000, 512, 4},    // 12 MP: 1/8 would give 500 x 375
      {6000, 4000, 512, 4},    // 24 MP: 1/8 gives 750 x 500
      {6000, 4000, 256, 8},
      {1920, 1080, 512, 2},    // 2 MP: 960 x 540
      {1920, 1080, 2048, 1},   // its own side, 1024, is below the bound
      {800, 600, 512, 1},
      {4001, 2999, 512, 4},    // odd sizes round up: 1001 x 750
      {3000, 4000, 512, 4},    // portrait
      {1, 5000, 512, 1},       // 1 x N: no scaling keeps a column of 512
      {5000, 1, 64, 1},
      {65500, 65500, 16384, 2},
      {8000, 6000, 0, 1},      // no bound given: full size
      {8000, 6000, -5, 1},
      {0, 0, 512, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DecodeScaleDenominator(c.width, c.height, c.max_side), c.denominator)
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
        const int d = DecodeScaleDenominator(w, h, max_side);
        const int32_t side = TextureSide((int32_t)w, (int32_t)h, max_side);
        const int32_t sw = (int32_t)ScaledSide(w, d), sh = (int32_t)ScaledSide(h, d);
        ASSERT_EQ(TextureSide(sw, sh, max_side), side) << w << " x " << h << " within " << max_side;
        if (d > 1) {
          ASSERT_GE(sw, side) << w << " x " << h << " within " << max_side;
          ASSERT_GE(sh, side) << w << " x " << h << " within " << max_side;
        }
        if (d < 8) {  // the next smaller scaling loses pixels or the side
          const int32_t nw = (int32_t)ScaledSide(w, 2 * d), nh = (int32_t)ScaledSide(h, 2 * d);
          ASSERT_TRUE(nw < side || nh < side || TextureSide(nw, nh, max_side) != side)
              << w << " x " << h << " within " << max_side << " could go to 1/" << 2 * d;
        }
      }
    }
  }
}

}  // namespace
