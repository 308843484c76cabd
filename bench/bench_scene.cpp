// The scene window's speed under Wine, measured in the process that hosts
// it, as the saver window hosts it: its start-up, whole and by stage,
// against the floors of that work, its peak private memory during
// start-up, and its cost per frame; with --before, the start-up and memory
// of an earlier build taking turns with this one on the same content.
//
//   bench_scene [--runs N] [--part all|startup|frames|screens|quality] [--before PROBE] [--smoke]
//               PHOTO_FOLDER TEMP_FOLDER
//
// --smoke measures only the cases of the smallest photographs, each frame
// case for its first ten frames: it shows that every part still works.
//
// PHOTO_FOLDER holds photo-<size>-<1..6>.jpg for the sizes 05mp, 2mp, 12mp,
// 24mp and 48mp (scripts/bench makes them); TEMP_FOLDER becomes the
// temporary folder (the scene writes nothing there). The whole
// start-up and the memory are measured by bench_probe (beside this
// program; PROBE is an earlier build's), each run a fresh process, as a
// saver starts in one: the first rendering context of a process also loads
// the OpenGL driver. The content file is written beside each program under
// its name, where its scene window finds it. The tables are printed as
// Markdown (bench_report.cpp); the floors are measured by bench_floors.cpp.
#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_floors.h"
#include "bench_host.h"
#include "bench_quality.h"
#include "bench_report.h"
#include "bench_results.h"
#include "saver_data.h"
#include "saver_identity.h"
#include "saver_writer.h"
#include "scene_creation.h"
#include "scene_state.h"
#include "scene_window.h"

namespace {

using namespace bench;

constexpr size_t kMaxFields = 1024;  // in one result file
constexpr char kTimedSceneClass[] = "BenchSceneWnd";

std::string ProgramPath() {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  return self;
}

std::string DataPath() {
  char path[kPathBuffer];
  return BuildSaverDataPath(GetModuleHandleA(nullptr), path) ? path : "";
}

// The probe beside this program, and the content file beside a probe.
std::string ProbePath() {
  std::string self = ProgramPath();
  return self.substr(0, self.find_last_of('\\') + 1) + "bench_probe.exe";
}
std::string ProbeDataPath(const std::string &probe) {
  return probe.substr(0, probe.size() - 4) + ".dat";
}

// A scene window whose creation runs the scene's own stages with a clock
// read after each.
std::vector<double> stage_ends;

void StageEnded(int, SceneCreation *, void *) { stage_ends.push_back(NowMs()); }

LRESULT CALLBACK TimedSceneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_CREATE) return SceneWindowProc(hwnd, msg, wp, lp);
  stage_ends.assign(1, NowMs());
  return CreateScene(hwnd, SceneStateOf(hwnd), nullptr, StageEnded, nullptr);
}

// Waits until the renderer has finished what the window's last frame asked.
void FinishFrame(HWND window) {
  HDC dc = GetDC(window);
  wglMakeCurrent(dc, SceneStateOf(window)->Context);
  glFinish();
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(window, dc);
}

// ---------------------------------------------------------------------
// Content files and the pictures in them.

// Where the content file goes: beside this program and beside each probe.
std::vector<std::string> content_paths;

std::string PhotoPath(const std::string &folder, const std::string &size, int i) {
  return folder + "\\photo-" + size + "-" + std::to_string(i) + ".jpg";
}

// A content file of count pictures of the size given (none: one slot
// without a picture) and the scene settings; returns 0 when a photograph
// cannot be read or a file not written.
int WriteContent(const std::string &folder, const std::string &size, int count,
                 const content::SceneSettings &settings) {
  writer::SaverContent c;
  c.title = "Speed";
  c.settings = settings;
  if (size.empty()) c.pictures.push_back("");
  for (int i = 1; i <= count && !size.empty(); i++) {
    std::string jpeg;
    if (!writer::ReadFileBytes(PhotoPath(folder, size, i), &jpeg)) return 0;
    c.pictures.push_back(jpeg);
  }
  const std::string bytes = writer::LayOutSaverData(c);
  for (const std::string &path : content_paths)
    if (!writer::WriteFileBytes(path, bytes)) return 0;
  return 1;
}

content::SceneSettings StillSettings(int8_t count) {
  content::SceneSettings s = {};
  s.PictureCount = count;
  return s;
}

// The frame cost's cases: every shape on each size of photograph, each
// with 0, 1 and 2 copies.
struct FrameSize {
  const char *tag, *label;
};
constexpr FrameSize kFrameSizes[] = {
    {"05mp", "0.5 MP"}, {"2mp", "2 MP"}, {"12mp", "12 MP"}, {"48mp", "48 MP"}};
struct FrameShape {
  int8_t picture_count;
  const char *name;
};
constexpr FrameShape kFrameShapes[] = {{2, "panel"}, {5, "pyramid"}, {6, "cube"}};
constexpr int kFrameCopies = 3;

// How many of the frame sizes a run measures, and for how long each case
// at least (ms).
struct FramePlan {
  size_t sizes;
  double least_ms;
};
FramePlan PlanFrames(bool smoke) {
  return smoke ? FramePlan{1, 0} : FramePlan{sizeof kFrameSizes / sizeof kFrameSizes[0], 1500};
}

// ---------------------------------------------------------------------
// The children: each measures one thing and writes its result, one line
// of numbers, into the result file.

// The stages of the creation as the scene window runs them, then the
// first frame. Fields (ms): one per stage of kSceneCreationStages, then
// the first frame; then the texture side of slot 0 (StageTimes).
int ChildStages(const char *result, bool preview) {
  Host host = OpenHost(preview);
  HWND scene = OpenChild(host, kTimedSceneClass);
  if (!scene || (int)stage_ends.size() != kSceneCreationStageCount + 1) return 1;
  std::vector<double> fields;
  for (int i = 0; i < kSceneCreationStageCount; i++)
    fields.push_back(stage_ends[i + 1] - stage_ends[i]);
  const double t = NowMs();
  UpdateWindow(scene);
  FinishFrame(scene);
  fields.push_back(NowMs() - t);
  fields.push_back(SceneStateOf(scene)->PictureSlots[0].side);
  WriteResult(result, fields);
  DestroyWindow(host.top);
  return 0;
}

bool ReadStageTimes(const std::vector<double> &fields, StageTimes *times) {
  const size_t stages = (size_t)kSceneCreationStageCount;
  if (fields.size() < stages + 2) return false;
  times->stages.assign(fields.begin(), fields.begin() + stages);
  times->first_frame = fields[stages];
  times->side = fields[stages + 1];
  return true;
}

// The frame cost in steady state, for each case of the table above:
// frames drawn back to back, each after a timer tick, with the object at
// the nearest distance (the most pixels) and every object circling and
// spinning. One FrameCost per case, in the table's order.
int ChildFrames(const char *result, const std::string &photos, bool smoke) {
  const FramePlan plan = PlanFrames(smoke);
  std::vector<double> fields;
  for (size_t z = 0; z < plan.sizes; z++) {
    const FrameSize &size = kFrameSizes[z];
    for (const FrameShape &shape : kFrameShapes) {
      content::SceneSettings s = {};
      s.PictureCount = shape.picture_count;
      s.MainOrbits = 1;
      s.OrbitStep = 1;
      s.SpinStepX = 1;
      s.SpinStepY = 2;
      s.SpinStepZ = 3;
      if (!WriteContent(photos, size.tag, shape.picture_count, s)) return 1;
      Host host = OpenHost(false);
      HWND scene = OpenChild(host, kTimedSceneClass);
      if (!scene) return 1;
      UpdateWindow(scene);
      for (int8_t copies = 0; copies < kFrameCopies; copies++) {
        SceneStateOf(scene)->Settings.ExtraCopies = copies;
        auto frame = [scene] {
          SendMessageA(scene, WM_TIMER, 1, 0);
          UpdateWindow(scene);
        };
        for (int i = 0; i < 3; i++) frame();
        FinishFrame(scene);
        const double t0 = NowMs(), c0 = CpuMs();
        int frames = 0;
        do {
          frame();
          frames++;
        } while (frames < 10 || NowMs() - t0 < plan.least_ms);
        FinishFrame(scene);
        const FrameCost cost = {(double)SceneStateOf(scene)->PictureSlots[0].side, (double)shape.picture_count,
                                (double)copies, (NowMs() - t0) / frames,
                                (CpuMs() - c0) / frames};
        const std::vector<double> one = ToFields(cost);
        fields.insert(fields.end(), one.begin(), one.end());
      }
      DestroyWindow(host.top);
      Pump();
    }
  }
  WriteResult(result, fields);
  return 0;
}

// ---------------------------------------------------------------------
// The parent: runs the children and the probes and prints the tables.

// Runs program with arguments and a result file, and reads its fields.
std::vector<double> RunProgram(const std::string &program, const std::string &args) {
  char folder[kPathBuffer];
  GetTempPathA(sizeof folder, folder);
  const std::string result = std::string(folder) + "bench-result.txt";
  DeleteFileA(result.c_str());
  std::string command = "\"" + program + "\" " + args + " \"" + result + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::vector<double> fields;
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi))
    return fields;
  WaitForSingleObject(pi.hProcess, INFINITE);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  FILE *f = fopen(result.c_str(), "r");
  if (!f) return fields;
  double v;
  while (fields.size() < kMaxFields && fscanf(f, "%lf", &v) == 1) fields.push_back(v);
  fclose(f);
  DeleteFileA(result.c_str());
  return fields;
}

std::vector<double> RunChild(const std::string &mode, bool preview,
                             const std::vector<std::string> &more = {}) {
  std::string args = "--child " + mode + (preview ? " preview" : " full");
  for (const std::string &arg : more) args += " \"" + arg + "\"";
  return RunProgram(ProgramPath(), args);
}

std::vector<double> RunProbe(const std::string &probe, const char *what, bool preview,
                             const std::string &monitors = "") {
  return RunProgram(probe, std::string(what) + (preview ? " preview" : " full") +
                               (monitors.empty() ? "" : " " + monitors));
}

// The OpenGL implementation's renderer and version, from a context of a
// window of its own.
std::string Renderer() {
  GlStage stage = OpenGlStage(false);
  const char *renderer = (const char *)glGetString(GL_RENDERER);
  const char *version = (const char *)glGetString(GL_VERSION);
  std::string text = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
  CloseGlStage(&stage);
  return text;
}

// The start-ups measured: photographs of one size, how many, and where.
struct StartupCase {
  const char *size, *label;
  int count;
  bool preview;
};
constexpr StartupCase kStartupCases[] = {
    {"2mp", "2 MP", 1, false},   {"2mp", "2 MP", 6, false},   {"12mp", "12 MP", 1, false},
    {"12mp", "12 MP", 6, false}, {"24mp", "24 MP", 1, false}, {"24mp", "24 MP", 6, false},
    {"48mp", "48 MP", 6, false}, {"24mp", "24 MP", 6, true}};

std::string Label(const StartupCase &c) {
  return std::to_string(c.count) + " x " + c.label + (c.preview ? ", preview" : "");
}

// Measures every start-up case (runs of each, the builds taking turns)
// and prints the start-up tables.
int Startup(int runs, const std::string &photos, const std::string &before, bool smoke) {
  const std::string probe = ProbePath();
  // A scene without pictures, full screen and in the preview: the window,
  // the context and a frame; the first run, which reads the platform's
  // files from disk, is not counted.
  if (!WriteContent(photos, "", 0, StillSettings(1))) {
    fprintf(stderr, "bench_scene: cannot write the content files\n");
    return 1;
  }
  RunProbe(probe, "startup", false);
  EmptyStartup empty;
  for (bool preview : {false, true}) {
    std::vector<std::vector<double>> empty_runs;
    for (int r = 0; r < runs; r++) empty_runs.push_back(RunProbe(probe, "startup", preview));
    StartupTime time;
    if (!MedianResult(empty_runs, &time)) {
      fprintf(stderr, "bench_scene: the scene window without pictures failed\n");
      return 1;
    }
    (preview ? empty.preview : empty.full) = time.whole;
  }

  std::vector<StartupRow> rows;
  for (const StartupCase &c : kStartupCases) {
    if (smoke && strcmp(c.size, kStartupCases[0].size) != 0) continue;
    if (!WriteContent(photos, c.size, c.count, StillSettings((int8_t)c.count))) {
      fprintf(stderr, "bench_scene: cannot read the photographs in %s\n", photos.c_str());
      return 1;
    }
    // The two builds take turns run by run, so load on the machine meets
    // both alike.
    std::vector<std::vector<double>> whole, stages, floors, whole_before;
    for (int r = 0; r < runs; r++) {
      whole.push_back(RunProbe(probe, "startup", c.preview));
      if (!before.empty()) whole_before.push_back(RunProbe(before, "startup", c.preview));
      stages.push_back(RunChild("stages", c.preview));
      floors.push_back(RunChild("floors", c.preview));
    }
    StartupRow row;
    row.label = Label(c);
    row.preview = c.preview;
    const std::vector<StartupMemory> memory =
        FromFields<StartupMemory>(RunProbe(probe, "memory", c.preview));
    std::vector<StartupMemory> memory_before;
    if (!before.empty())
      memory_before = FromFields<StartupMemory>(RunProbe(before, "memory", c.preview));
    bool ok = MedianResult(whole, &row.whole) && ReadStageTimes(Medians(stages), &row.stages) &&
              MedianResult(floors, &row.floors) && !memory.empty();
    if (ok) row.memory = memory[0];
    if (ok && !before.empty()) {
      ok = MedianResult(whole_before, &row.whole_before) && !memory_before.empty();
      if (ok) row.memory_before = memory_before[0];
    }
    if (!ok) {
      fprintf(stderr, "bench_scene: the start-up of %s failed\n", row.label.c_str());
      return 1;
    }
    rows.push_back(row);
  }
  PrintStartupTables(empty, rows, !before.empty());
  return 0;
}

// Measures the frame cost of every case and prints its table.
int Frames(const std::string &photos, bool smoke) {
  const std::vector<FrameCost> costs =
      FromFields<FrameCost>(RunChild("frames", false, {photos, smoke ? "smoke" : "whole"}));
  std::vector<FrameRow> rows;
  size_t next = 0;
  for (size_t z = 0; z < PlanFrames(smoke).sizes; z++)
    for (const FrameShape &shape : kFrameShapes) {
      FrameRow row = {shape.name, kFrameSizes[z].label, {}};
      for (FrameCost &by_copies : row.by_copies)
        if (next < costs.size()) by_copies = costs[next++];
      rows.push_back(row);
    }
  if (costs.size() != rows.size() * kFrameCopies) {
    fprintf(stderr, "bench_scene: the frame cost failed\n");
    return 1;
  }
  PrintFrameTable(rows);
  return 0;
}

int Screens(int runs, const std::string &photos, const std::string &before, bool smoke);

// The quality of the textures and the cost of their filters, far and near,
// each distance a child of its own, full screen.
int Quality(const std::string &photos, bool smoke) {
  struct Distance {
    const char *label;
    int8_t index;
  } distances[] = {{"far", 3}, {"near", 0}};
  std::vector<QualityRow> rows;
  for (const Distance &d : distances) {
    content::SceneSettings s = StillSettings(6);
    s.ExtraCopies = 2;
    s.MainOrbits = 1;
    s.DistanceIndex = d.index;
    s.OrbitStep = 1;
    s.SpinStepX = 1;
    s.SpinStepY = 2;
    s.SpinStepZ = 3;
    if (!WriteContent(photos, smoke ? "05mp" : "12mp", 6, s)) {
      fprintf(stderr, "bench_scene: cannot read the photographs in %s\n", photos.c_str());
      return 1;
    }
    const std::vector<QualityFigures> figures = FromFields<QualityFigures>(RunChild("quality", false));
    if (figures.size() != kQualityVariants) {
      fprintf(stderr, "bench_scene: the quality at %s failed\n", d.label);
      return 1;
    }
    rows.push_back({d.label, figures});
  }
  PrintQualityTable(rows, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return 0;
}

int Parent(int runs, const std::string &photos, const std::string &part,
           const std::string &before, bool smoke) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  printf("%s; %lu processors; screen %d x %d. %d runs of each start-up, each in a fresh "
         "process; medians.\n\n",
         Renderer().c_str(), system.dwNumberOfProcessors, GetSystemMetrics(SM_CXSCREEN),
         GetSystemMetrics(SM_CYSCREEN), runs);
  fflush(stdout);
  content_paths.push_back(ProbeDataPath(ProbePath()));
  if (!before.empty()) content_paths.push_back(ProbeDataPath(before));

  const auto runs_part = [&part](const char *name) { return part == "all" || part == name; };
  if (runs_part("startup") && Startup(runs, photos, before, smoke) != 0) return 1;
  if (runs_part("frames") && Frames(photos, smoke) != 0) return 1;
  if (runs_part("screens") && Screens(runs, photos, before, smoke) != 0) return 1;
  if (runs_part("quality") && Quality(photos, smoke) != 0) return 1;
  for (const std::string &path : content_paths) DeleteFileA(path.c_str());
  return 0;
}

// The scene on screens of today's desks, each start-up and frame cost a
// fresh process of the probe: one monitor of 1024 x 768, 1920 x 1080 and
// 3840 x 2160, and two of 1920 x 1080, six 12 MP photographs on a cube
// circling near with two copies; then the peak memory of six photographs
// of 12, 24 and 48 MP so on one monitor of 1920 x 1080 and 3840 x 2160 and
// on two of 3840 x 2160. An earlier build
// (--before) has one scene state per process, so it runs the one-monitor
// rows alone. --smoke takes the 2 MP photographs, one monitor and two.
int Screens(int runs, const std::string &photos, const std::string &before, bool smoke) {
  content::SceneSettings s = StillSettings(6);
  s.ExtraCopies = 2;
  s.MainOrbits = 1;
  s.DistanceIndex = 0;
  s.OrbitStep = 1;
  s.SpinStepX = 1;
  s.SpinStepY = 2;
  s.SpinStepZ = 3;
  struct Screen {
    const char *label, *monitors;
    bool single;
  };
  constexpr Screen kScreens[] = {{"1024 x 768", "1024x768", true},
                                 {"1920 x 1080", "1920x1080", true},
                                 {"3840 x 2160", "3840x2160", true},
                                 {"two of 1920 x 1080", "1920x1080,1920x1080", false}};
  constexpr Screen kMemoryScreens[] = {{"1920 x 1080", "1920x1080", true},
                                       {"3840 x 2160", "3840x2160", true},
                                       {"two of 3840 x 2160", "3840x2160,3840x2160", false}};
  // Every size of today's cameras and phones (the smoke run: 2 MP alone).
  struct MemorySize {
    const char *tag, *label;
  };
  constexpr MemorySize kMemorySizes[] = {
      {"2mp", "2 MP"}, {"12mp", "12 MP"}, {"24mp", "24 MP"}, {"48mp", "48 MP"}};
  constexpr size_t kOneFullHd = 1, kTwoFullHd = 3;
  if (!WriteContent(photos, smoke ? "2mp" : "12mp", 6, s)) {
    fprintf(stderr, "bench_scene: cannot read the photographs in %s\n", photos.c_str());
    return 1;
  }
  const std::string probe = ProbePath();
  RunProbe(probe, "startup", false);  // reads the platform's files from disk
  printf("\nBy screen: six 12 MP photographs on a cube circling near with two copies; "
         "start-up from the first scene window's creation to every scene's first frame, and "
         "the frame cost of one timer tick drawing every scene (ms; wall / CPU of all "
         "threads):\n\n");
  printf("| screen | start-up, before | start-up | after / before | frame, before | frame |\n");
  printf("|---|---:|---:|---:|---:|---:|\n");
  StartupTime startups[4] = {};
  TickCost ticks[4] = {};
  for (size_t i = 0; i < 4; i++) {
    const Screen &screen = kScreens[i];
    if (smoke && i != 0 && i != kTwoFullHd) continue;
    const bool with_before = !before.empty() && screen.single;
    std::vector<std::vector<double>> after_runs, before_runs;
    for (int r = 0; r < runs; r++) {
      after_runs.push_back(RunProbe(probe, "startup", false, screen.monitors));
      if (with_before) before_runs.push_back(RunProbe(before, "startup", false, screen.monitors));
    }
    StartupTime earlier = {};
    TickCost tick_before = {};
    bool ok = MedianResult(after_runs, &startups[i]) &&
              MedianResult({RunProbe(probe, "frames", false, screen.monitors)}, &ticks[i]);
    if (ok && with_before)
      ok = MedianResult(before_runs, &earlier) &&
           MedianResult({RunProbe(before, "frames", false, screen.monitors)}, &tick_before);
    if (!ok) {
      fprintf(stderr, "bench_scene: the scene on %s failed\n", screen.label);
      return 1;
    }
    if (with_before)
      printf("| %s | %.0f | %.0f | %.2f | %.1f / %.1f | %.1f / %.1f |\n", screen.label,
             earlier.whole, startups[i].whole, startups[i].whole / earlier.whole,
             tick_before.wall, tick_before.cpu, ticks[i].wall, ticks[i].cpu);
    else
      printf("| %s | | %.0f | | | %.1f / %.1f |\n", screen.label, startups[i].whole,
             ticks[i].wall, ticks[i].cpu);
    fflush(stdout);
  }
  if (!smoke)
    printf("\nTwo monitors of 1920 x 1080 against one: start-up %.2f times, frame %.2f times.\n",
           startups[kTwoFullHd].whole / startups[kOneFullHd].whole,
           ticks[kTwoFullHd].wall / ticks[kOneFullHd].wall);

  printf("\nPeak private memory of six photographs of each size circling near with two copies "
         "(MiB, the whole process):\n\n| photographs | screen | peak, before | peak | after "
         "start-up |\n|---|---|---:|---:|---:|\n");
  for (const MemorySize &size : kMemorySizes) {
    if (smoke != (strcmp(size.tag, "2mp") == 0)) continue;
    if (!WriteContent(photos, size.tag, 6, s)) {
      fprintf(stderr, "bench_scene: cannot read the photographs in %s\n", photos.c_str());
      return 1;
    }
    for (const Screen &screen : kMemoryScreens) {
      const bool with_before = !before.empty() && screen.single;
      StartupMemory m = {}, mb = {};
      bool ok = MedianResult({RunProbe(probe, "memory", false, screen.monitors)}, &m);
      if (ok && with_before)
        ok = MedianResult({RunProbe(before, "memory", false, screen.monitors)}, &mb);
      if (!ok) {
        fprintf(stderr, "bench_scene: the memory of %s on %s failed\n", size.label, screen.label);
        return 1;
      }
      if (with_before)
        printf("| %s | %s | %.0f | %.0f | %.0f |\n", size.label, screen.label, mb.peak, m.peak,
               m.after);
      else
        printf("| %s | %s | | %.0f | %.0f |\n", size.label, screen.label, m.peak, m.after);
      fflush(stdout);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  RegisterWindowClasses(TimedSceneProc, kTimedSceneClass);
  content_paths = {DataPath()};
  if (argc >= 5 && strcmp(argv[1], "--child") == 0) {
    const std::string mode = argv[2];
    const bool preview = strcmp(argv[3], "preview") == 0;
    const char *result = argv[argc - 1];
    if (mode == "stages") return ChildStages(result, preview);
    if (mode == "floors") return MeasureFloors(DataPath(), preview, result);
    if (mode == "quality")
      return MeasureQuality(kTimedSceneClass, DataPath(), GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), result);
    if (mode == "frames" && argc > 6)
      return ChildFrames(result, argv[4], strcmp(argv[5], "smoke") == 0);
    return 2;
  }
  int runs = 3, first = 1;
  std::string part = "all", before;
  bool smoke = false;
  for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
    if (strcmp(argv[first], "--smoke") == 0) {
      smoke = true;
      first--;
      continue;
    }
    if (strcmp(argv[first], "--runs") == 0) runs = std::max(1, atoi(argv[first + 1]));
    if (strcmp(argv[first], "--part") == 0) part = argv[first + 1];
    if (strcmp(argv[first], "--before") == 0) before = argv[first + 1];
  }
  if (argc - first != 2 ||
      (part != "all" && part != "startup" && part != "frames" && part != "screens" &&
       part != "quality")) {
    fprintf(stderr,
            "usage: %s [--runs N] [--part all|startup|frames|screens|quality] [--before PROBE] [--smoke] "
            "PHOTO_FOLDER TEMP_FOLDER\n",
            argv[0]);
    return 2;
  }
  SetEnvironmentVariableA("TMP", argv[first + 1]);
  SetEnvironmentVariableA("TEMP", argv[first + 1]);
  return Parent(runs, argv[first], part, before, smoke);
}
