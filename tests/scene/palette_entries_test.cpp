// The colours of the scene's palette, from pixel-format layouts fed directly.
#include "palette_entries.h"

#include <gtest/gtest.h>

namespace {

using scene::kNeedPaletteFlag;
using scene::PaletteColors;
using scene::PixelLayout;

// flags, colour bits, red bits/shift, green bits/shift, blue bits/shift
constexpr PixelLayout kLayout332 = {kNeedPaletteFlag | 0x25, 8, 3, 0, 3, 3, 2, 6};
constexpr PixelLayout kLayout233 = {kNeedPaletteFlag | 0x25, 8, 3, 5, 3, 2, 2, 0};

struct Entry {
  int index;
  int red, green, blue;
};

void ExpectEntries(const PaletteColors &colors, std::initializer_list<Entry> entries) {
  for (const Entry &e : entries) {
    const scene::PaletteColor &c = colors[e.index];
    EXPECT_EQ(c.red, e.red) << "entry " << e.index;
    EXPECT_EQ(c.green, e.green) << "entry " << e.index;
    EXPECT_EQ(c.blue, e.blue) << "entry " << e.index;
  }
}

TEST(PaletteEntries, Layout332HasRampsAndFixedColours) {
  PaletteColors colors;
  ASSERT_EQ(scene::ComputePaletteColors(kLayout332, &colors), 1);
  ExpectEntries(colors, {
                            {0, 0, 0, 0},         {255, 255, 255, 255}, {7, 255, 0, 0},
                            {56, 0, 255, 0},      {192, 0, 0, 255},     {1, 36, 0, 0},
                            {8, 0, 36, 0},        {128, 0, 0, 170},     {174, 219, 182, 170},
                            {3, 128, 0, 0},       {24, 0, 128, 0},      {27, 128, 128, 0},
                            {64, 0, 0, 128},      {67, 128, 0, 128},    {88, 0, 128, 128},
                            {173, 192, 192, 192}, {181, 192, 220, 192}, {236, 166, 202, 240},
                            {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
                        });
  // The fixed colours are the only entries off the ramps.
  int off_ramp = 0;
  for (int i = 0; i < scene::kPaletteSize; ++i) {
    const scene::PaletteColor &c = colors[i];
    off_ramp += c.red != scene::kRamp3[i & 7] || c.green != scene::kRamp3[(i >> 3) & 7] ||
                c.blue != scene::kRamp2[i >> 6];
  }
  EXPECT_EQ(off_ramp, 12);
}

TEST(PaletteEntries, OtherEightBitLayoutsFollowRampsAlone) {
  PaletteColors colors;
  ASSERT_EQ(scene::ComputePaletteColors(kLayout233, &colors), 1);
  // 3, 24, 91 and 164 carry fixed colours only in the 3-3-2 layout.
  ExpectEntries(colors, {{0, 0, 0, 0},
                         {255, 255, 255, 255},
                         {3, 0, 0, 255},
                         {24, 0, 219, 0},
                         {91, 73, 219, 255},
                         {164, 182, 36, 0},
                         {224, 255, 0, 0}});

  // The 3-3-2 bit counts with another channel order.
  const PixelLayout shifted = {kNeedPaletteFlag, 8, 3, 1, 3, 4, 2, 6};
  ASSERT_EQ(scene::ComputePaletteColors(shifted, &colors), 1);
  ExpectEntries(colors, {{3, 36, 0, 0}, {91, 182, 182, 85}, {247, 109, 255, 255}});

  // Channels of one bit, and of four bits, which have no ramp.
  const PixelLayout one_bit = {kNeedPaletteFlag, 8, 1, 0, 1, 1, 1, 2};
  ASSERT_EQ(scene::ComputePaletteColors(one_bit, &colors), 1);
  ExpectEntries(colors, {{5, 255, 0, 255}, {7, 255, 255, 255}, {8, 0, 0, 0}});
  const PixelLayout four_bit = {kNeedPaletteFlag, 8, 4, 0, 4, 4, 0, 0};
  ASSERT_EQ(scene::ComputePaletteColors(four_bit, &colors), 1);
  ExpectEntries(colors, {{255, 0, 0, 0}, {17, 0, 0, 0}});

  // A shift past the index's eight bits leaves level 0.
  const PixelLayout far_shift = {kNeedPaletteFlag, 8, 3, 200, 3, 8, 2, 6};
  ASSERT_EQ(scene::ComputePaletteColors(far_shift, &colors), 1);
  ExpectEntries(colors, {{255, 0, 0, 255}});
}

TEST(PaletteEntries, NoPaletteWithoutEightBitPaletteFormat) {
  const PixelLayout layouts[] = {
      {0x25, 8, 3, 0, 3, 3, 2, 6},                // 3-3-2, but no palette needed
      {kNeedPaletteFlag, 16, 5, 11, 6, 5, 5, 0},  // 16 bits
      {kNeedPaletteFlag, 24, 8, 16, 8, 8, 8, 0},  // 24 bits
      {kNeedPaletteFlag, 32, 8, 16, 8, 8, 8, 0},  // 32 bits
      {kNeedPaletteFlag, 4, 1, 0, 2, 1, 1, 3},    // a palette format of 4 bits
      {0x25, 32, 8, 16, 8, 8, 8, 0},
  };
  for (const PixelLayout &layout : layouts) {
    PaletteColors colors;
    colors.fill({1, 2, 3});
    EXPECT_EQ(scene::ComputePaletteColors(layout, &colors), 0) << (int)layout.color_bits;
    EXPECT_EQ(colors[0].red, 1);
    EXPECT_EQ(colors[255].blue, 3);
  }
}

}  // namespace
