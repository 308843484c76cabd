// The scene benchmark's tables, printed as Markdown from the named results.
#pragma once

#include <string>
#include <vector>

#include "bench_quality.h"
#include "bench_results.h"

namespace bench {

// One start-up as the scene's creation runs it: each stage's time in the
// order of kSceneCreationStages, the first frame (ms), and the texture
// side the first picture got.
struct StageTimes {
  std::vector<double> stages;
  double first_frame = 0, side = 0;
};

// One row of the start-up tables: medians of its runs, and the memory of
// one run; the earlier build's too when there is one.
struct StartupRow {
  std::string label;
  bool preview = false;
  StartupTime whole = {};
  StageTimes stages;
  FloorTimes floors = {};
  StartupMemory memory = {};
  StartupTime whole_before = {};
  StartupMemory memory_before = {};
};

// The scene window without pictures, full screen and in the preview pane
// (ms): the window, its context and a frame.
struct EmptyStartup {
  double full = 0, preview = 0;
  double Of(bool in_preview) const { return in_preview ? preview : full; }
};

// The start-up, floors and memory tables, then, with an earlier build,
// the before-and-after table.
void PrintStartupTables(const EmptyStartup &empty, const std::vector<StartupRow> &rows,
                        bool with_before);

// One row of the frame table: a shape on one size of photograph, with 0, 1
// and 2 extra copies.
struct FrameRow {
  const char *shape;
  const char *photographs;
  FrameCost by_copies[3];
};

void PrintFrameTable(const std::vector<FrameRow> &rows);

// One distance of the quality table: every variant's figures there.
struct QualityRow {
  const char *distance;
  std::vector<QualityFigures> by_variant;  // in QualityVariant order
};
void PrintQualityTable(const std::vector<QualityRow> &rows, int width, int height);

// One size of photograph at one distance: the reduced saver's frames
// against the full-size saver's.
struct DifferenceRow {
  const char *photographs, *distance;
  FrameDifference difference;
};
void PrintDifferenceTable(const std::vector<DifferenceRow> &rows, int width, int height);

}  // namespace bench
