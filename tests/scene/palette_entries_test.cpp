// The colours of the scene's palette, from pixel-format layouts fed directly.
#include "palette_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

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

// The colours Windows keeps in every palette (its twenty static colours):
// with each of them in the scene's palette, the desktop around the saver
// keeps its colours on an 8-bit display.
constexpr scene::PaletteColor kSystemColours[20] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

bool Same(const scene::PaletteColor &a, const scene::PaletteColor &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Level l of a channel of n bits, evenly spread over 0 to 255.
int RampLevel(int level, int bits) { return (level * 255 + ((1 << bits) - 1) / 2) / ((1 << bits) - 1); }

// The 3-3-2 palette is the even colour cube but where it holds a system
// colour the cube lacks: there, and only there, that colour stands in for
// the cube's nearby one, so every system colour is in the palette.
TEST(PaletteEntries, Layout332HoldsTheCubeAndEverySystemColour) {
  PaletteColors colors;
  ASSERT_EQ(scene::ComputePaletteColors(kLayout332, &colors), 1);
  int replaced = 0;
  for (int i = 0; i < scene::kPaletteSize; ++i) {
    const scene::PaletteColor cube = {(uint8_t)RampLevel(i & 7, 3),
                                      (uint8_t)RampLevel((i >> 3) & 7, 3),
                                      (uint8_t)RampLevel(i >> 6, 2)};
    if (Same(colors[i], cube)) continue;
    replaced++;
    SCOPED_TRACE(testing::Message() << "entry " << i);
    EXPECT_TRUE(std::any_of(std::begin(kSystemColours), std::end(kSystemColours),
                            [&](const scene::PaletteColor &c) { return Same(c, colors[i]); }))
        << "only system colours replace the cube's";
    EXPECT_LE(std::abs(colors[i].red - cube.red), 40);
    EXPECT_LE(std::abs(colors[i].green - cube.green), 40);
    EXPECT_LE(std::abs(colors[i].blue - cube.blue), 64) << "near the colour it replaces";
  }
  EXPECT_EQ(replaced, 12) << "the twelve system colours that the cube lacks";
  for (const scene::PaletteColor &system : kSystemColours) {
    EXPECT_TRUE(std::any_of(colors.begin(), colors.end(),
                            [&](const scene::PaletteColor &c) { return Same(c, system); }))
        << (int)system.red << "," << (int)system.green << "," << (int)system.blue;
  }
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
