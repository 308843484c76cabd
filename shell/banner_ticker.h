// The banner's scrolling: where the text's left edge lies, relative to the
// right edge of the screen, tick by tick.
#pragma once

#include <cstdint>

// TickerOffset before the first tick: far enough left that the first tick
// wraps at once for any banner narrower than about 30000 pixels, so that the
// text always enters from the right.
constexpr int32_t kTickerStart = -30000;
// Pixels the banner moves left on each tick.
constexpr int32_t kTickerStep = 4;

// One tick: moves *offset kTickerStep to the left; once the text has left
// the screen (the offset below -span, span being the screen's width plus
// the text's), starts it again just beyond the right edge. Returns 1 when
// it started again, which is when the band is cleared.
int StepTicker(int32_t *offset, int32_t span);
