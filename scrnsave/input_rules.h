// What counts as the user moving the mouse while a saver runs full screen.
#pragma once

// Pixels the pointer may drift from where it was when the saver started
// before the saver ends: a nudged desk or a shaky hand does not end it.
constexpr int kPointerSlack = 4;

// 1 when a pointer dx, dy away from its starting point has moved more than
// kPointerSlack pixels (straight-line distance, in whole pixels).
constexpr int MovedBeyondSlack(long long dx, long long dy) {
  return dx * dx + dy * dy > (long long)kPointerSlack * kPointerSlack;
}
