// How far the pointer may drift before a full-screen saver ends.
#include <gtest/gtest.h>

#include "input_rules.h"

namespace {

TEST(PointerSlack, MoreThanFourPixelsAwayEndsTheSaver) {
  struct Row {
    long long dx, dy;
    int ends;
  } rows[] = {
      {0, 0, 0},   {4, 0, 0},  {0, -4, 0}, {2, 2, 0},      {3, 2, 0},
      {5, 0, 1},   {0, 5, 1},  {-5, 0, 1}, {3, 3, 1},      {3, 4, 1},
      {-65536, 0, 1},  // a jump across a wide desktop does not overflow
      {70000, 70000, 1},
  };
  for (const Row &row : rows)
    EXPECT_EQ(MovedBeyondSlack(row.dx, row.dy), row.ends) << row.dx << ", " << row.dy;
}

}  // namespace
