/*
 * Prints finished measurements to standard output as Markdown tables, one function for each group:
 * start-up, frame cost, texture quality and reduced pictures. Nothing is measured here; the rows
 * arrive filled in, and only sums, differences, ratios and frame rates are worked out while
 * printing. A heading, its separator line and its rows are printed apart, so a column added to one
 * must be added to the others. Each function flushes the output when it is done.
 */
#include "bench_report.h"

#include <cstdio>

#include "scene_creation.h"
#include "scene_math.h"

namespace bench {

void PrintStartupTables(const EmptyStartup &empty, const std::vector<StartupRow> &rows,
                        bool with_before) {
  printf("Start-up, from the scene window's creation to its first drawn frame (ms), and its "
         "stages as the creation runs them:\n\n| pictures | texture | whole |");
  for (int k = 0; k < kSceneCreationStageCount; k++) printf(" %s |", kSceneCreationStages[k].name);
  printf(" first frame | rest | floor | whole / floor | whole / floor and uploads |\n|---|---:|---:|");
  // One separator cell for each stage, as in the heading above; with a differing count the
  // Markdown table would not render.
  for (int k = 0; k < kSceneCreationStageCount; k++) printf("---:|");
  printf("---:|---:|---:|---:|---:|\n");
  for (bool preview : {false, true}) {
    printf("| none%s | | %.0f |", preview ? ", preview" : "", empty.Of(preview));
    // The blanks cover the stages, the first frame and the rest, hence the 2 extra; without
    // pictures the whole time is itself the floor.
    for (int k = 0; k < kSceneCreationStageCount + 2; k++) printf(" |");
    printf(" %.0f | | |\n", empty.Of(preview));
  }
  // The floor: the scene without pictures and the slowest single
  // picture's decode, which no number of processors makes shorter.
  auto floor_of = [&empty](const StartupRow &r) {
    // With 120 ms for the empty scene and 200 ms for the slowest decode the floor is 320 ms, so a
    // whole of 400 ms prints 1.25; with 60 ms of uploads the floor is 380 ms and the ratio 1.05.
    return empty.Of(r.preview) + r.floors.slowest_decode;
  };
  // The uploads too: one context takes them one after another, which at
  // the largest textures outweighs the slowest decode.
  auto with_uploads = [&floor_of](const StartupRow &r) { return floor_of(r) + r.floors.upload; };
  for (const StartupRow &r : rows) {
    printf("| %s | %.0f | %.0f |", r.label.c_str(), r.stages.side, r.whole.whole);
    double staged = 0;
    // The row prints as many cells as the vector holds, so it must have kSceneCreationStageCount
    // entries to line up with the heading.
    for (double stage : r.stages.stages) {
      staged += stage;
      printf(stage < 10 ? " %.1f |" : " %.0f |", stage);
    }
    // What the stages and the first frame leave of the whole is the rest: 400 ms less 350 and 30
    // leaves 20. The row holds medians, which need not add up, so the rest can fall below zero.
    staged += r.stages.first_frame;
    printf(r.stages.first_frame < 10 ? " %.1f |" : " %.0f |", r.stages.first_frame);
    const double floors = floor_of(r);
    printf(" %.0f | %.0f | %.2f | %.2f |\n", r.whole.whole - staged, floors, r.whole.whole / floors,
           r.whole.whole / with_uploads(r));
  }

  printf("\nFloors, each stage's unavoidable work done alone on the same pictures (ms); the "
         "floor is the scene without pictures and the slowest decode:\n\n");
  printf("| pictures | bare decodes, one after another | slowest decode | averaging stretch | "
         "levels | upload | scene without pictures | floor | floor and uploads |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const StartupRow &r : rows) {
    const FloorTimes &f = r.floors;
    printf("| %s | %.0f | %.0f | %.0f | %.1f | %.0f | %.0f | %.0f | %.0f |\n", r.label.c_str(),
           f.bare_decode, f.slowest_decode, f.stretch, f.levels, f.upload, empty.Of(r.preview),
           floor_of(r), with_uploads(r));
  }

  printf("\nPeak private memory during start-up (MiB above the process before it):\n\n");
  printf("| pictures | peak | at (ms) | after start-up |\n|---|---:|---:|---:|\n");
  // Peak and final memory are printed less what the process held before: 320 MiB over 20 prints
  // 300.
  for (const StartupRow &r : rows) {
    const StartupMemory &m = r.memory;
    printf("| %s | %.0f | %.0f | %.0f |\n", r.label.c_str(), m.peak - m.before, m.peak_at,
           m.after - m.before);
  }

  // Without an earlier build the before fields keep their zero defaults, and the ratio below would
  // divide by zero. A ratio under 1 means the start-up became shorter.
  if (with_before) {
    printf("\nBefore and after, taking turns on the same content files (ms; peak in MiB):\n\n");
    printf("| pictures | whole, before | whole, after | after / before | peak, before | peak, "
           "after |\n|---|---:|---:|---:|---:|---:|\n");
    for (const StartupRow &r : rows)
      printf("| %s | %.0f | %.0f | %.2f | %.0f | %.0f |\n", r.label.c_str(), r.whole_before.whole,
             r.whole.whole, r.whole.whole / r.whole_before.whole,
             r.memory_before.peak - r.memory_before.before, r.memory.peak - r.memory.before);
  }
  fflush(stdout);
}

void PrintFrameTable(const std::vector<FrameRow> &rows) {
  constexpr int asked = 1000 / scene::kTickMs;  // frames a second the timer asks for
  printf("\nFrame cost in steady state (ms per frame: wall / CPU of all threads; frames per "
         "second against the %d the %d ms timer asks for):\n\n",
         asked, scene::kTickMs);
  printf("| shape | photographs | texture | 0 copies | fps | 1 copy | fps | 2 copies | fps |\n");
  printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const FrameRow &r : rows) {
    // The texture side is read from the cost without copies and printed once for the whole row.
    printf("| %s | %s | %d |", r.shape, r.photographs, (int)r.by_copies[0].side);
    // The position in by_copies is the number of copies the heading names; the copies field itself
    // is not read.
    for (const FrameCost &c : r.by_copies) {
      const double fps = 1000 / c.wall;
      char below[24] = "";
      // The unrounded rate is compared: with 40 asked for, a frame of 25.1 ms makes 39.8 a second
      // and prints as 40 (below 40).
      if (fps < asked) snprintf(below, sizeof below, " (below %d)", asked);
      printf(" %.1f / %.1f | %.0f%s |", c.wall, c.cpu, fps, below);
    }
    printf("\n");
  }
  fflush(stdout);
}

void PrintQualityTable(const std::vector<QualityRow> &rows, int width, int height) {
  printf("\nTexture quality: six 12 MP photographs on a cube circling with two copies at %d x %d, "
         "each frame against the same frame drawn at 4 x 4 the size and scaled down (PSNR in "
         "dB and mean error per channel over the object's pixels; also as a display of 256 "
         "colours shows it), the pixels that change between frames 0.2 s apart (the "
         "reference's own change beside) and those whose change departs from the reference's "
         "(flicker), and the frame cost (ms, wall / CPU of all threads):\n\n",
         width, height);
  printf("| distance | textures | PSNR | mean error | PSNR, 256 colours | mean error, 256 colours "
         "| pixels changed | reference changed | flicker | frame |\n");
  printf("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (const QualityRow &r : rows)
    for (size_t v = 0; v < r.by_variant.size(); v++) {
      // v picks both the figures and the variant's name, so by_variant must be in QualityVariant
      // order and no longer than the list of names.
      const QualityFigures &q = r.by_variant[v];
      printf("| %s | %s | %.1f | %.1f | %.1f | %.1f | %.0f | %.0f | %.0f | %.1f / %.1f |\n",
             r.distance, kQualityVariantNames[v], q.psnr, q.mean_error, q.psnr_256,
             q.mean_error_256, q.changed, q.reference_changed, q.flickered, q.frame_ms,
             q.frame_cpu);
    }
  fflush(stdout);
}

void PrintDifferenceTable(const std::vector<DifferenceRow> &rows, int width, int height) {
  printf("\nThe frames of a saver whose pictures are stored reduced against those of today's "
         "full-size saver of the same six photographs, circling with two copies at %d x %d, the "
         "same frames from the same angles (PSNR in dB and mean error per channel over the "
         "object's pixels):\n\n",
         width, height);
  printf("| photographs | distance | texture, full size | texture, reduced | PSNR | mean error |\n");
  printf("|---|---|---:|---:|---:|---:|\n");
  for (const DifferenceRow &r : rows) {
    // Before is printed as the full-size saver and after as the reduced one, so the measurement
    // must have been given its content files in that order.
    const FrameDifference &d = r.difference;
    printf("| 6 x %s | %s | %.0f | %.0f | %.1f | %.2f |\n", r.photographs, r.distance,
           d.side_before, d.side_after, d.psnr, d.mean_error);
  }
  fflush(stdout);
}

}  // namespace bench
