// The screens part's tables, printed as Markdown: the scene's start-up and
// frame cost on each screen, and its peak memory by photograph size and
// screen, each with an earlier build's beside where it ran.
#pragma once

#include <vector>

#include "bench_results.h"

namespace bench {

// One screen's start-up and frame cost (medians), and the earlier build's
// when with_before.
struct ScreenRow {
  const char *screen;
  bool with_before;
  StartupTime startup, startup_before;
  TickCost tick, tick_before;
};

// The start-up and frame table; with the rows of two monitors of
// 1920 x 1080 and of one, the line comparing them.
void PrintScreenTable(const std::vector<ScreenRow> &rows, const ScreenRow *two,
                      const ScreenRow *one);

// One size of photograph on one screen: its memory, and the earlier
// build's when with_before.
struct ScreenMemoryRow {
  const char *photographs, *screen;
  bool with_before;
  StartupMemory memory, memory_before;
};

void PrintScreenMemoryTable(const std::vector<ScreenMemoryRow> &rows);

}  // namespace bench
