/*
 * Turns finished measurements into two Markdown tables on standard output; nothing is measured
 * here. Both functions print rows in the order given, and each row's own with_before decides
 * whether the earlier build's cells are filled or left blank. Each flushes at its end, so its
 * table is out even when output is buffered.
 */
#include "bench_screens_report.h"

#include <cstdio>

namespace bench {

void PrintScreenTable(const std::vector<ScreenRow> &rows, const ScreenRow *two,
                      const ScreenRow *one) {
  printf("\nBy screen: six 12 MP photographs on a cube circling near with two copies; "
         "start-up from the first scene window's creation to every scene's first frame, and "
         "the frame cost of one timer tick drawing every scene (ms; wall / CPU of all "
         "threads):\n\n");
  printf("| screen | start-up, before | start-up | after / before | frame, before | frame |\n");
  printf("|---|---:|---:|---:|---:|---:|\n");
  for (const ScreenRow &r : rows) {
    // Blank cells keep the row at six columns. The ratio is this build over the earlier one: 300
    // ms against 400 prints 0.75, so below 1 is faster.
    if (r.with_before)
      printf("| %s | %.0f | %.0f | %.2f | %.1f / %.1f | %.1f / %.1f |\n", r.screen,
             r.startup_before.whole, r.startup.whole, r.startup.whole / r.startup_before.whole,
             r.tick_before.wall, r.tick_before.cpu, r.tick.wall, r.tick.cpu);
    else
      printf("| %s | | %.0f | | | %.1f / %.1f |\n", r.screen, r.startup.whole, r.tick.wall,
             r.tick.cpu);
  }
  // A null for either row leaves the comparison out. Both ratios use wall time.
  if (two && one)
    printf("\nTwo monitors of 1920 x 1080 against one: start-up %.2f times, frame %.2f times.\n",
           two->startup.whole / one->startup.whole, two->tick.wall / one->tick.wall);
  fflush(stdout);
}

void PrintScreenMemoryTable(const std::vector<ScreenMemoryRow> &rows) {
  printf("\nPeak private memory of six photographs of each size circling near with two copies "
         "(MiB, the whole process):\n\n| photographs | screen | peak, before | peak | after "
         "start-up |\n|---|---|---:|---:|---:|\n");
  for (const ScreenMemoryRow &r : rows) {
    // The last column is this build's figure alone; memory_before gives only its peak.
    if (r.with_before)
      printf("| %s | %s | %.0f | %.0f | %.0f |\n", r.photographs, r.screen, r.memory_before.peak,
             r.memory.peak, r.memory.after);
    else
      printf("| %s | %s | | %.0f | %.0f |\n", r.photographs, r.screen, r.memory.peak,
             r.memory.after);
  }
  fflush(stdout);
}

}  // namespace bench
