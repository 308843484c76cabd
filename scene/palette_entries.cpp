#include "palette_entries.h"

namespace scene {

uint8_t ChannelValue(uint8_t bits, uint8_t shift, int index) {
  // Shifting an 8-bit index by 8 or more leaves level 0; spelt out, since a
  // shift past the width of int is undefined.
  const int level = shift >= 8 ? 0 : index >> shift;
  switch (bits) {
    case 1:
      return kRamp1[level & 1];
    case 2:
      return kRamp2[level & 3];
    case 3:
      return kRamp3[level & 7];
    default:
      return 0;
  }
}

bool IsLayout332(const PixelLayout &l) {
  return l.color_bits == 8 && l.red_bits == 3 && l.red_shift == 0 && l.green_bits == 3 &&
         l.green_shift == 3 && l.blue_bits == 2 && l.blue_shift == 6;
}

int ComputePaletteColors(const PixelLayout &layout, PaletteColors *colors) {
  if (!(layout.flags & kNeedPaletteFlag) || layout.color_bits != 8) return 0;
  for (int i = 0; i < kPaletteSize; ++i) {
    (*colors)[i] = {ChannelValue(layout.red_bits, layout.red_shift, i),
                    ChannelValue(layout.green_bits, layout.green_shift, i),
                    ChannelValue(layout.blue_bits, layout.blue_shift, i)};
  }
  if (IsLayout332(layout)) {
    for (const FixedColor &f : kFixedColors) (*colors)[f.index] = {f.red, f.green, f.blue};
  }
  return 1;
}

}  // namespace scene
