// The colours of the scene's logical palette, computed from the layout of
// an 8-bit palette pixel format. No Win32 here: the layout is handed over
// as plain numbers, so the computation builds natively and is tested by
// feeding layouts directly.
#pragma once

#include <array>
#include <cstdint>

namespace scene {

// The flag of a pixel format that needs a logical palette (PFD_NEED_PALETTE).
constexpr uint32_t kNeedPaletteFlag = 0x00000080;

// The fields of a pixel-format description that decide the palette.
struct PixelLayout {
  uint32_t flags;
  uint8_t color_bits;
  uint8_t red_bits, red_shift;
  uint8_t green_bits, green_shift;
  uint8_t blue_bits, blue_shift;
};

struct PaletteColor {
  uint8_t red, green, blue;
};

constexpr int kPaletteSize = 256;
using PaletteColors = std::array<PaletteColor, kPaletteSize>;

// Channel value of each level, by the number of bits of the channel.
constexpr uint8_t kRamp1[2] = {0, 255};
constexpr uint8_t kRamp2[4] = {0, 85, 170, 255};
constexpr uint8_t kRamp3[8] = {0, 36, 73, 109, 146, 182, 219, 255};

// Twelve entries of a 3-3-2 palette replaced by fixed colours.
struct FixedColor {
  uint8_t index, red, green, blue;
};
constexpr FixedColor kFixedColors[12] = {
    {3, 128, 0, 0},       {24, 0, 128, 0},      {27, 128, 128, 0},    {64, 0, 0, 128},
    {67, 128, 0, 128},    {88, 0, 128, 128},    {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

// The value of one channel for palette index i: its level is i shifted
// right by the channel's shift, masked to the ramp's size. A bit count with
// no ramp gives 0 at every level.
uint8_t ChannelValue(uint8_t bits, uint8_t shift, int index);

// 8 colour bits, red 3 bits at shift 0, green 3 at 3, blue 2 at 6.
bool IsLayout332(const PixelLayout &layout);

// Fills the 256 colours of the palette a layout needs and returns 1; returns
// 0 and leaves colours alone when the layout needs no palette (no
// kNeedPaletteFlag) or is not an 8-bit one.
int ComputePaletteColors(const PixelLayout &layout, PaletteColors *colors);

}  // namespace scene
