// The scene window's speed under Wine, measured in the process that hosts
// it, as the saver window hosts it: its start-up, whole and by stage,
// against the floors of that work, its peak private memory during
// start-up, and its cost per frame; with --before, the start-up and memory
// of an earlier build taking turns with this one on the same content.
//
//   bench_scene [--runs N] [--part all|startup|frames|screens] [--before PROBE]
//               PHOTO_FOLDER TEMP_FOLDER
//
// PHOTO_FOLDER holds photo-<size>-<1..6>.jpg for the sizes 05mp, 2mp, 12mp,
// 24mp and 48mp (scripts/bench makes them); TEMP_FOLDER becomes the
// temporary folder, where the temporary picture file goes. The whole
// start-up and the memory are measured by bench_probe (beside this
// program; PROBE is an earlier build's), each run a fresh process, as a
// saver starts in one: the first rendering context of a process also loads
// the OpenGL driver. The content file is written beside each program under
// its name, where its scene window finds it. The tables are printed as
// Markdown.
#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bare_decode.h"
#include "decode_scale.h"
#include "palette.h"
#include "saver_data.h"
#include "saver_identity.h"
#include "saver_writer.h"
#include "scene_creation.h"
#include "scene_state.h"
#include "scene_window.h"
#include "texel_alpha.h"
#include "texture_bound.h"
#include "texture_side.h"

namespace {

constexpr size_t kMaxFields = 1024;  // in one result file
constexpr DWORD kWritePiece = 1 << 20;
constexpr int kPreviewWidth = 152, kPreviewHeight = 112;
// Fields of the floors child: bare decode, file write, file read,
// StretchDIBits, alpha pass, upload.
constexpr int kFloorCount = 6;

double NowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)f.QuadPart;
}

// CPU time of the whole process, every thread (the renderer's too).
double CpuMs() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto ms = [](const FILETIME &t) {
    return (double)(((uint64_t)t.dwHighDateTime << 32) | t.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

// ---------------------------------------------------------------------
// Windows: a host that stands for the saver window, and the scene window in
// it, full screen or in a preview pane.

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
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

void RegisterClasses() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA scene = {};
  scene.lpfnWndProc = TimedSceneProc;
  scene.hInstance = instance;
  scene.hIcon = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
  scene.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  scene.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  scene.lpszClassName = "BenchSceneWnd";
  RegisterClassA(&scene);
  WNDCLASSA host = {};
  host.lpfnWndProc = HostProc;
  host.hInstance = instance;
  host.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  host.lpszClassName = "BenchHostWnd";
  RegisterClassA(&host);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

struct Host {
  HWND top = nullptr, parent = nullptr;
  int width = 0, height = 0;
};

// Full screen: a pop-up without parent the size of the screen. The preview
// pane: a 152 x 112 pop-up with a window between it and the scene.
Host OpenHost(bool preview) {
  Host h;
  h.width = preview ? kPreviewWidth : ScreenWidth();
  h.height = preview ? kPreviewHeight : ScreenHeight();
  h.top = CreateWindowExA(0, "BenchHostWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, h.width, h.height,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  h.parent = h.top;
  if (preview)
    h.parent = CreateWindowExA(0, "BenchHostWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, h.width,
                               h.height, h.top, nullptr, GetModuleHandleA(nullptr), nullptr);
  Pump();
  return h;
}

HWND OpenChild(const Host &h, const char *window_class) {
  return CreateWindowExA(0, window_class, "",
                         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         0, 0, h.width, h.height, h.parent, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

// Waits until the renderer has finished what the window's last frame asked.
void FinishFrame(HWND window) {
  HDC dc = GetDC(window);
  wglMakeCurrent(dc, SceneStateOf(window)->SceneContext);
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

bool ReadContent(content::SceneContent *scene) {
  HFILE file = OpenSaverDataFile(DataPath().c_str());
  if (file == HFILE_ERROR) return false;
  const int ok = content::ReadSceneContent(ContentFileOf(&file), scene);
  _lclose(file);
  return ok != 0;
}

std::string TemporaryPicturePath(bool preview) {
  char folder[kPathBuffer], path[kPathBuffer];
  GetTempPathA(sizeof folder, folder);
  GetTempFileNameA(folder, preview ? "QVP" : "QVF", 1234, path);
  return path;
}

// Bytes of the rows of the temporary BMP file for a picture.
uint64_t BmpRowsBytes(uint32_t width, uint32_t height) {
  return (uint64_t)((width * 3 + 3) & ~3u) * height;
}

// ---------------------------------------------------------------------
// The children: each measures one thing and writes its numbers, one line
// of fields, into the result file.

void WriteResult(const char *path, const std::vector<double> &fields) {
  FILE *f = fopen(path, "w");
  if (!f) return;
  for (double v : fields) fprintf(f, "%.4f ", v);
  fprintf(f, "\n");
  fclose(f);
}

// The stages of the creation as the scene window runs them, then the
// first frame. Fields (ms): one per stage of kSceneCreationStages, then
// the first frame; then the texture side of slot 0.
int ChildStages(const char *result, bool preview) {
  Host host = OpenHost(preview);
  HWND scene = OpenChild(host, "BenchSceneWnd");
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

// The floors: each stage's unavoidable work done alone, in the creation's
// order on the same pictures at the same scale and side, holding what it
// holds. Per picture: the library's bare decode to memory at the scale the
// extraction uses, the writing of those bytes as a file of the BMP's size
// (by the same path, so the file is replaced as the temporary file is) and
// one read of it into fresh memory; then per picture one StretchDIBits of
// those rows into a fresh DIB section of the texture's side, one word-wide
// pass over its alpha bytes and one upload into a texture object. The
// context these need is made untimed: it is part of the scene without
// pictures. Fields (ms): kFloorCount of them.
int ChildFloors(const char *result, bool preview) {
  content::SceneContent content;
  if (!ReadContent(&content)) return 1;
  const std::string data = DataPath(), temp = TemporaryPicturePath(preview);
  const int used = content::PictureSlotsUsed(content.settings.PictureCount);
  Host host = OpenHost(preview);
  HWND stage = OpenChild(host, "BenchHostWnd");
  HDC dc = GetDC(stage);
  ChooseScenePixelFormat(dc);
  HGLRC context = wglCreateContext(dc);
  wglMakeCurrent(dc, context);
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  const int32_t bound = TextureSideBound(content.settings, host.width, host.height);
  const int32_t max_side = std::min<int32_t>(limit, bound);

  struct Picture {
    uint32_t width = 0, height = 0;  // as decoded
    BYTE *rows = nullptr;            // the file's bytes as read
    int side = 0;
    HBITMAP bitmap = nullptr;
    void *texels = nullptr;
  };
  std::vector<Picture> pictures(used);
  double bare = 0, write = 0, read = 0, stretch = 0, alpha = 0, upload = 0;
  double t;
  for (int i = 0; i < used; i++) {
    Picture &p = pictures[i];
    const int32_t offset = (int32_t)content.jpeg_offsets[i];
    uint32_t full_width = 0, full_height = 0;
    if (!offset || !JpegSize(data.c_str(), offset, &full_width, &full_height)) continue;
    const int denominator = DecodeScaleDenominator(full_width, full_height, max_side);
    p.width = ScaledSide(full_width, denominator);
    p.height = ScaledSide(full_height, denominator);
    // The file is replaced before the picture is decoded, as the
    // extraction does: the replacement waits for what the platform still
    // writes of the one before.
    const DWORD bytes = (DWORD)(54 + BmpRowsBytes(p.width, p.height));
    t = NowMs();
    HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    write += NowMs() - t;
    t = NowMs();
    unsigned char *decoded = BareDecode(data.c_str(), offset, denominator, bytes);
    bare += NowMs() - t;
    if (!decoded) {
      CloseHandle(f);
      return 1;
    }
    // The decoded rows as the file's bytes, in pieces of 1 MiB: under Wine
    // one write of the whole file is at times many times slower.
    DWORD done = 0;
    t = NowMs();
    for (DWORD at = 0; at < bytes; at += kWritePiece)
      WriteFile(f, decoded + at, std::min(kWritePiece, bytes - at), &done, nullptr);
    CloseHandle(f);
    write += NowMs() - t;
    free(decoded);
    p.rows = (BYTE *)VirtualAlloc(nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (!p.rows) return 1;
    t = NowMs();
    f = CreateFileA(temp.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ReadFile(f, p.rows, bytes, &done, nullptr);
    CloseHandle(f);
    read += NowMs() - t;
  }
  t = NowMs();
  DeleteFileA(temp.c_str());
  write += NowMs() - t;

  for (Picture &p : pictures) {
    if (!p.rows) continue;
    p.side = TextureSide((int32_t)p.width, (int32_t)p.height, max_side);
    BITMAPINFO source = {};
    source.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    source.bmiHeader.biWidth = (LONG)p.width;
    source.bmiHeader.biHeight = (LONG)p.height;
    source.bmiHeader.biPlanes = 1;
    source.bmiHeader.biBitCount = 24;
    BITMAPINFO square = {};
    square.bmiHeader = source.bmiHeader;
    square.bmiHeader.biWidth = square.bmiHeader.biHeight = p.side;
    square.bmiHeader.biBitCount = 32;
    HDC memory = CreateCompatibleDC(dc);
    p.bitmap = CreateDIBSection(memory, &square, DIB_RGB_COLORS, &p.texels, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, p.bitmap);
    SetStretchBltMode(memory, COLORONCOLOR);
    t = NowMs();
    StretchDIBits(memory, 0, 0, p.side, p.side, 0, 0, (int)p.width, (int)p.height, p.rows + 54,
                  &source, DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    stretch += NowMs() - t;
    SelectObject(memory, previous);
    DeleteDC(memory);
    VirtualFree(p.rows, 0, MEM_RELEASE);
    p.rows = nullptr;
  }
  for (Picture &p : pictures) {
    if (!p.texels) continue;
    t = NowMs();
    uint32_t *word = (uint32_t *)p.texels;
    for (size_t i = 0, n = (size_t)p.side * p.side; i < n; i++) word[i] |= 0xFF000000u;
    alpha += NowMs() - t;
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glFinish();
  t = NowMs();
  for (Picture &p : pictures) {
    if (!p.texels) continue;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, p.side, p.side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, p.texels);
  }
  glFinish();
  upload = NowMs() - t;
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  ReleaseDC(stage, dc);
  for (Picture &p : pictures)
    if (p.bitmap) DeleteObject(p.bitmap);
  WriteResult(result, {bare, write, read, stretch, alpha, upload});
  DestroyWindow(host.top);
  return 0;
}

// The frame cost in steady state, for each shape and photograph size with
// 0, 1 and 2 copies: frames drawn back to back, each after a timer tick,
// with the object at the nearest distance (the most pixels) and every
// object circling and spinning. Fields per case: texture side, shape's
// picture count, copies, wall ms and CPU ms per frame.
int ChildFrames(const char *result, const std::string &photos) {
  std::vector<double> fields;
  for (const char *size : {"05mp", "2mp", "12mp", "48mp"}) {
    for (int8_t count : {2, 5, 6}) {
      content::SceneSettings s = {};
      s.PictureCount = count;
      s.MainOrbits = 1;
      s.OrbitStep = 1;
      s.SpinStepX = 1;
      s.SpinStepY = 2;
      s.SpinStepZ = 3;
      if (!WriteContent(photos, size, count, s)) return 1;
      Host host = OpenHost(false);
      HWND scene = OpenChild(host, "BenchSceneWnd");
      if (!scene) return 1;
      UpdateWindow(scene);
      for (int8_t copies = 0; copies <= 2; copies++) {
        SceneStateOf(scene)->SceneSettings.ExtraCopies = copies;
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
        } while (frames < 10 || NowMs() - t0 < 1500);
        FinishFrame(scene);
        fields.insert(fields.end(), {(double)SceneStateOf(scene)->PictureSlots[0].side, (double)count, (double)copies,
                                     (NowMs() - t0) / frames, (CpuMs() - c0) / frames});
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

std::vector<double> RunChild(const std::string &mode, bool preview, const std::string &arg = "") {
  std::string args = "--child " + mode + (preview ? " preview" : " full");
  if (!arg.empty()) args += " \"" + arg + "\"";
  return RunProgram(ProgramPath(), args);
}

std::vector<double> RunProbe(const std::string &probe, const char *what, bool preview,
                             const std::string &monitors = "") {
  return RunProgram(probe, std::string(what) + (preview ? " preview" : " full") +
                               (monitors.empty() ? "" : " " + monitors));
}

// Field by field medians of runs of one child.
std::vector<double> Medians(const std::vector<std::vector<double>> &runs) {
  std::vector<double> m;
  if (runs.empty()) return m;
  for (size_t i = 0; i < runs[0].size(); i++) {
    std::vector<double> column;
    for (const std::vector<double> &r : runs)
      if (i < r.size()) column.push_back(r[i]);
    m.push_back(Median(column));
  }
  return m;
}

struct Config {
  const char *size;
  const char *label;
  int count;
  bool preview;
};

// The OpenGL implementation's renderer and version, from a context of a
// window of its own.
std::string Renderer() {
  Host host = OpenHost(false);
  HWND window = OpenChild(host, "BenchHostWnd");
  HDC dc = GetDC(window);
  ChooseScenePixelFormat(dc);
  HGLRC context = wglCreateContext(dc);
  wglMakeCurrent(dc, context);
  const char *renderer = (const char *)glGetString(GL_RENDERER);
  const char *version = (const char *)glGetString(GL_VERSION);
  std::string text = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  ReleaseDC(window, dc);
  DestroyWindow(host.top);
  return text;
}

int Startup(int runs, const std::string &photos, const std::string &before);
int Frames(const std::string &photos);
int Screens(int runs, const std::string &photos, const std::string &before);

int Parent(int runs, const std::string &photos, const std::string &part,
           const std::string &before) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  printf("%s; %lu processors; screen %d x %d. %d runs of each start-up, each in a fresh "
         "process; medians.\n\n",
         Renderer().c_str(), system.dwNumberOfProcessors, ScreenWidth(), ScreenHeight(), runs);
  fflush(stdout);
  content_paths.push_back(ProbeDataPath(ProbePath()));
  if (!before.empty()) content_paths.push_back(ProbeDataPath(before));

  if ((part == "all" || part == "startup") && Startup(runs, photos, before) != 0) return 1;
  if ((part == "all" || part == "frames") && Frames(photos) != 0) return 1;
  if ((part == "all" || part == "screens") && Screens(runs, photos, before) != 0) return 1;
  for (const std::string &path : content_paths) DeleteFileA(path.c_str());
  return 0;
}

const char *Label(const Config &c, char *buffer, size_t size) {
  snprintf(buffer, size, "%d x %s%s", c.count, c.label, c.preview ? ", preview" : "");
  return buffer;
}

// The start-up's tables.
int Startup(int runs, const std::string &photos, const std::string &before) {
  const Config configs[] = {{"2mp", "2 MP", 1, false},   {"2mp", "2 MP", 6, false},
                            {"12mp", "12 MP", 1, false}, {"12mp", "12 MP", 6, false},
                            {"24mp", "24 MP", 1, false}, {"24mp", "24 MP", 6, false},
                            {"48mp", "48 MP", 6, false}, {"24mp", "24 MP", 6, true}};
  const std::string probe = ProbePath();
  // A scene without pictures, full screen and in the preview: the window,
  // the context and a frame; the first run, which reads the platform's
  // files from disk, is not counted.
  if (!WriteContent(photos, "", 0, StillSettings(1))) {
    fprintf(stderr, "bench_scene: cannot write the content files\n");
    return 1;
  }
  RunProbe(probe, "startup", false);
  double empty[2] = {0, 0};
  for (int preview = 0; preview < 2; preview++) {
    std::vector<std::vector<double>> empty_runs;
    for (int r = 0; r < runs; r++) empty_runs.push_back(RunProbe(probe, "startup", preview));
    const std::vector<double> m = Medians(empty_runs);
    if (m.empty()) {
      fprintf(stderr, "bench_scene: the scene window without pictures failed\n");
      return 1;
    }
    empty[preview] = m[0];
  }

  struct Row {
    std::vector<double> whole, stages, floors, memory, whole_before, memory_before;
  };
  std::vector<Row> rows;
  char label[64];
  for (const Config &c : configs) {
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
    Row row = {Medians(whole), Medians(stages), Medians(floors), {}, Medians(whole_before), {}};
    row.memory = RunProbe(probe, "memory", c.preview);
    if (!before.empty()) row.memory_before = RunProbe(before, "memory", c.preview);
    if (row.whole.size() < 2 || row.stages.size() < (size_t)kSceneCreationStageCount + 2 ||
        row.floors.size() < (size_t)kFloorCount || row.memory.size() < 4 ||
        (!before.empty() && (row.whole_before.size() < 2 || row.memory_before.size() < 4))) {
      fprintf(stderr, "bench_scene: the start-up of %s failed\n", Label(c, label, sizeof label));
      return 1;
    }
    rows.push_back(row);
  }

  printf("Start-up, from the scene window's creation to its first drawn frame (ms), and its "
         "stages as the creation runs them:\n\n| pictures | texture | whole |");
  for (int k = 0; k < kSceneCreationStageCount; k++) printf(" %s |", kSceneCreationStages[k].name);
  printf(" first frame | rest | sum of floors | whole / floors |\n|---|---:|---:|");
  for (int k = 0; k < kSceneCreationStageCount; k++) printf("---:|");
  printf("---:|---:|---:|---:|\n");
  for (int preview = 0; preview < 2; preview++) {
    printf("| none%s | | %.0f |", preview ? ", preview" : "", empty[preview]);
    for (int k = 0; k < kSceneCreationStageCount + 2; k++) printf(" |");
    printf(" %.0f | |\n", empty[preview]);
  }
  std::vector<double> floor_sums;
  for (size_t i = 0; i < rows.size(); i++) {
    const std::vector<double> &w = rows[i].whole, &s = rows[i].stages;
    printf("| %s | %.0f | %.0f |", Label(configs[i], label, sizeof label),
           s[kSceneCreationStageCount + 1], w[0]);
    double staged = 0;
    for (int k = 0; k <= kSceneCreationStageCount; k++) {
      staged += s[k];
      printf(s[k] < 10 ? " %.1f |" : " %.0f |", s[k]);
    }
    double floors = empty[configs[i].preview];
    for (int k = 0; k < kFloorCount; k++) floors += rows[i].floors[k];
    floor_sums.push_back(floors);
    printf(" %.0f | %.0f | %.2f |\n", w[0] - staged, floors, w[0] / floors);
  }
  printf("\nFloors, each stage's unavoidable work done alone on the same pictures (ms):\n\n");
  printf("| pictures | bare decode | file write | file read | StretchDIBits | alpha pass | "
         "upload | scene without pictures | sum |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (size_t i = 0; i < rows.size(); i++) {
    const std::vector<double> &f = rows[i].floors;
    printf("| %s | %.0f | %.0f | %.0f | %.0f | %.1f | %.0f | %.0f | %.0f |\n",
           Label(configs[i], label, sizeof label), f[0], f[1], f[2], f[3], f[4], f[5],
           empty[configs[i].preview], floor_sums[i]);
  }
  printf("\nPeak private memory during start-up (MiB above the process before it):\n\n");
  printf("| pictures | peak | at (ms) | after start-up |\n|---|---:|---:|---:|\n");
  for (size_t i = 0; i < rows.size(); i++) {
    const std::vector<double> &m = rows[i].memory;
    printf("| %s | %.0f | %.0f | %.0f |\n", Label(configs[i], label, sizeof label), m[1] - m[0],
           m[3], m[2] - m[0]);
  }
  if (!before.empty()) {
    printf("\nBefore and after, taking turns on the same content files (ms; peak in MiB):\n\n");
    printf("| pictures | whole, before | whole, after | after / before | peak, before | peak, "
           "after |\n|---|---:|---:|---:|---:|---:|\n");
    for (size_t i = 0; i < rows.size(); i++) {
      const Row &r = rows[i];
      printf("| %s | %.0f | %.0f | %.2f | %.0f | %.0f |\n", Label(configs[i], label, sizeof label),
             r.whole_before[0], r.whole[0], r.whole[0] / r.whole_before[0],
             r.memory_before[1] - r.memory_before[0], r.memory[1] - r.memory[0]);
    }
  }
  fflush(stdout);
  return 0;
}

// The frame cost's table.
int Frames(const std::string &photos) {
  const std::vector<double> frames = RunChild("frames", false, photos);
  if (frames.size() < 5 * 36) {
    fprintf(stderr, "bench_scene: the frame cost failed\n");
    return 1;
  }
  printf("\nFrame cost in steady state (ms per frame: wall / CPU of all threads; frames per "
         "second against the 40 the 25 ms timer asks for):\n\n");
  printf("| shape | photographs | texture | 0 copies | fps | 1 copy | fps | 2 copies | fps |\n");
  printf("|---|---|---:|---:|---:|---:|---:|---:|---:|\n");
  const char *sizes[] = {"0.5 MP", "2 MP", "12 MP", "48 MP"};
  for (size_t i = 0; i + 15 <= frames.size(); i += 15) {
    const int count = (int)frames[i + 1];
    printf("| %s | %s | %d |", count == 5 ? "pyramid" : count == 6 ? "cube" : "panel",
           sizes[i / 45], (int)frames[i]);
    for (int c = 0; c < 3; c++) {
      const double wall = frames[i + 5 * c + 3], cpu = frames[i + 5 * c + 4];
      printf(" %.1f / %.1f | %.0f%s |", wall, cpu, 1000 / wall, 1000 / wall >= 40 ? "" : " (below 40)");
    }
    printf("\n");
  }
  return 0;
}

// The scene on screens of today's desks, each start-up and frame cost a
// fresh process of the probe: one monitor of 1024 x 768, 1920 x 1080 and
// 3840 x 2160, and two of 1920 x 1080, six 12 MP photographs on a cube
// circling near with two copies; then the peak memory of six 48 MP
// photographs so on one and two monitors of 3840 x 2160. An earlier build
// (--before) has one scene state per process, so it runs the one-monitor
// rows alone.
int Screens(int runs, const std::string &photos, const std::string &before) {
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
  } screens[] = {{"1024 x 768", "1024x768", true},
                 {"1920 x 1080", "1920x1080", true},
                 {"3840 x 2160", "3840x2160", true},
                 {"two of 1920 x 1080", "1920x1080,1920x1080", false}};
  if (!WriteContent(photos, "12mp", 6, s)) {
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
  std::vector<double> startups, frames;
  for (const Screen &screen : screens) {
    const bool with_before = !before.empty() && screen.single;
    std::vector<std::vector<double>> after_runs, before_runs;
    for (int r = 0; r < runs; r++) {
      after_runs.push_back(RunProbe(probe, "startup", false, screen.monitors));
      if (with_before) before_runs.push_back(RunProbe(before, "startup", false, screen.monitors));
    }
    const std::vector<double> after = Medians(after_runs), earlier = Medians(before_runs);
    const std::vector<double> frame = RunProbe(probe, "frames", false, screen.monitors);
    const std::vector<double> frame_before =
        with_before ? RunProbe(before, "frames", false, screen.monitors) : std::vector<double>();
    if (after.size() < 2 || frame.size() < 2 ||
        (with_before && (earlier.size() < 2 || frame_before.size() < 2))) {
      fprintf(stderr, "bench_scene: the scene on %s failed\n", screen.label);
      return 1;
    }
    startups.push_back(after[0]);
    frames.push_back(frame[0]);
    if (with_before)
      printf("| %s | %.0f | %.0f | %.2f | %.1f / %.1f | %.1f / %.1f |\n", screen.label,
             earlier[0], after[0], after[0] / earlier[0], frame_before[0], frame_before[1],
             frame[0], frame[1]);
    else
      printf("| %s | | %.0f | | | %.1f / %.1f |\n", screen.label, after[0], frame[0], frame[1]);
    fflush(stdout);
  }
  printf("\nTwo monitors of 1920 x 1080 against one: start-up %.2f times, frame %.2f times.\n",
         startups[3] / startups[1], frames[3] / frames[1]);

  if (!WriteContent(photos, "48mp", 6, s)) {
    fprintf(stderr, "bench_scene: cannot read the photographs in %s\n", photos.c_str());
    return 1;
  }
  printf("\nPeak private memory of six 48 MP photographs circling near with two copies "
         "(MiB, the whole process):\n\n| screen | peak, before | peak | after start-up |\n"
         "|---|---:|---:|---:|\n");
  for (const Screen &screen : {Screen{"3840 x 2160", "3840x2160", true},
                               Screen{"two of 3840 x 2160", "3840x2160,3840x2160", false}}) {
    const bool with_before = !before.empty() && screen.single;
    const std::vector<double> m = RunProbe(probe, "memory", false, screen.monitors);
    const std::vector<double> mb =
        with_before ? RunProbe(before, "memory", false, screen.monitors) : std::vector<double>();
    if (m.size() < 4 || (with_before && mb.size() < 4)) {
      fprintf(stderr, "bench_scene: the memory on %s failed\n", screen.label);
      return 1;
    }
    if (with_before)
      printf("| %s | %.0f | %.0f | %.0f |\n", screen.label, mb[1], m[1], m[2]);
    else
      printf("| %s | | %.0f | %.0f |\n", screen.label, m[1], m[2]);
    fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  RegisterClasses();
  content_paths = {DataPath()};
  if (argc >= 5 && strcmp(argv[1], "--child") == 0) {
    const std::string mode = argv[2];
    const bool preview = strcmp(argv[3], "preview") == 0;
    const char *result = argv[argc - 1];
    if (mode == "stages") return ChildStages(result, preview);
    if (mode == "floors") return ChildFloors(result, preview);
    if (mode == "frames" && argc > 5) return ChildFrames(result, argv[4]);
    return 2;
  }
  int runs = 3, first = 1;
  std::string part = "all", before;
  for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
    if (strcmp(argv[first], "--runs") == 0) runs = std::max(1, atoi(argv[first + 1]));
    if (strcmp(argv[first], "--part") == 0) part = argv[first + 1];
    if (strcmp(argv[first], "--before") == 0) before = argv[first + 1];
  }
  if (argc - first != 2 ||
      (part != "all" && part != "startup" && part != "frames" && part != "screens")) {
    fprintf(stderr,
            "usage: %s [--runs N] [--part all|startup|frames|screens] [--before PROBE] "
            "PHOTO_FOLDER TEMP_FOLDER\n",
            argv[0]);
    return 2;
  }
  SetEnvironmentVariableA("TMP", argv[first + 1]);
  SetEnvironmentVariableA("TEMP", argv[first + 1]);
  return Parent(runs, argv[first], part, before);
}
