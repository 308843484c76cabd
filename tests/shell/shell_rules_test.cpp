// The saver shell's rules without Win32: the banner's steps and the
// Windows versions that may open the exit web address.
#include <gtest/gtest.h>

#include "banner_ticker.h"
#include "exit_web_rule.h"

namespace {

TEST(BannerTicker, FirstTickWrapsThenStepsFourPixels) {
  const int32_t span = 1024 + 300;
  int32_t offset = kTickerStart;
  EXPECT_EQ(StepTicker(&offset, span), 1);
  EXPECT_EQ(offset, 0) << "the text starts just beyond the right edge";
  EXPECT_EQ(StepTicker(&offset, span), 0);
  EXPECT_EQ(offset, -4);
  // It runs on until the text's right end has left on the left ...
  int ticks = 1;
  while (!StepTicker(&offset, span)) ticks++;
  EXPECT_EQ(ticks, span / 4) << "offsets -4 to -span are drawn";
  // ... and the tick after that is the next start.
  EXPECT_EQ(offset, 0);
}

TEST(BannerTicker, SpanOfThirtyThousandAndFourDoesNotWrapAtFirst) {
  struct Row {
    int32_t span;
    int wraps;
    int32_t offset;
  } rows[] = {
      {30003, 1, 0},
      {30004, 0, -30004},
      {40000, 0, -30004},
  };
  for (const Row &row : rows) {
    int32_t offset = kTickerStart;
    EXPECT_EQ(StepTicker(&offset, row.span), row.wraps) << row.span;
    EXPECT_EQ(offset, row.offset) << row.span;
  }
}

TEST(ExitWebRule, ByWindowsVersion) {
  struct Row {
    uint32_t platform, major, minor;
    ExitWebRule rule;
  } rows[] = {
      {1, 4, 0, ExitWebRule::Open},   // Windows 95
      {1, 4, 10, ExitWebRule::Open},  // Windows 98
      {1, 4, 90, ExitWebRule::Open},  // Windows Me
      {2, 4, 0, ExitWebRule::Never},  // NT 4
      {2, 5, 0, ExitWebRule::Never},  // 2000
      {2, 5, 1, ExitWebRule::OpenIfNotSecure},  // XP
      {2, 5, 2, ExitWebRule::OpenIfNotSecure},
      {2, 6, 0, ExitWebRule::OpenIfNotSecure},
      {2, 10, 0, ExitWebRule::OpenIfNotSecure},
      {0, 3, 10, ExitWebRule::Never},  // Win32s
  };
  for (const Row &row : rows)
    EXPECT_EQ(ExitWebRuleFor(row.platform, row.major, row.minor), row.rule)
        << row.platform << " " << row.major << "." << row.minor;
}

}  // namespace
