// The scene window's speed under Wine, measured in the process that hosts
// it, as the saver window hosts it: its start-up by stage against the
// floors of that work, its peak private memory during start-up against what
// its order of work must hold at once, and its cost per frame.
//
//   bench_scene [--runs N] [--part all|startup|frames] PHOTO_FOLDER TEMP_FOLDER
//
// PHOTO_FOLDER holds photo-<size>-<1..6>.jpg for the sizes 05mp, 2mp, 12mp
// and 24mp (scripts/bench makes them); TEMP_FOLDER becomes the temporary
// folder, where the temporary picture file goes. The content file is
// written beside this program under its name, where the scene window finds
// it. Every start-up is measured in a fresh process (this program run again
// with --child), as a saver starts in one: the first rendering context of
// a process also loads the OpenGL driver. The tables are printed as
// Markdown.
#include <windows.h>
#include <GL/gl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "animation.h"
#include "bare_decode.h"
#include "geometry.h"
#include "jpeg_extract.h"
#include "packed_dib.h"
#include "palette.h"
#include "saver_data.h"
#include "saver_identity.h"
#include "saver_writer.h"
#include "scene_creation.h"
#include "scene_state.h"
#include "scene_window.h"
#include "texel_alpha.h"
#include "texture.h"

namespace {

constexpr size_t kMaxFields = 1024;  // in one result file
constexpr DWORD kWritePiece = 1 << 20;
constexpr int kFloorCount = 7;  // fields of the floors child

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

// Private memory of the process: under Wine the anonymous resident pages.
// (Wine reports PeakPagefileUsage as the current value, so peaks are
// sampled; the _EX form of the counters fails there.)
double PrivateMiB() {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PagefileUsage / 1048576.0;
}

double PeakWorkingSetMiB() {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PeakWorkingSetSize / 1048576.0;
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

// ---------------------------------------------------------------------
// Windows: a host that stands for the saver window, and the scene window in
// it.

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TimedSceneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

void RegisterClasses() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // As the saver window registers the scene's class.
  WNDCLASSA scene = {};
  scene.lpfnWndProc = SceneWindowProc;
  scene.hInstance = instance;
  scene.hIcon = LoadIconA(nullptr, (LPCSTR)IDI_APPLICATION);
  scene.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
  scene.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  scene.lpszClassName = "3DOpenGLWnd";
  RegisterClassA(&scene);
  WNDCLASSA stage = scene;
  stage.lpfnWndProc = TimedSceneProc;
  stage.lpszClassName = "BenchStageWnd";
  RegisterClassA(&stage);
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

// The full-screen host: a pop-up without parent, so the scene runs full
// screen.
HWND OpenHost() {
  HWND host = CreateWindowExA(0, "BenchHostWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, ScreenWidth(),
                              ScreenHeight(), nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  Pump();
  return host;
}

HWND OpenChild(HWND host, const char *window_class) {
  return CreateWindowExA(0, window_class, "",
                         WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                         0, 0, ScreenWidth(), ScreenHeight(), host, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Waits until the renderer has finished what the window's last frame asked.
void FinishFrame(HWND window) {
  HDC dc = GetDC(window);
  wglMakeCurrent(dc, SceneContext);
  glFinish();
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(window, dc);
}

// ---------------------------------------------------------------------
// Content files and the pictures in them.

std::string PhotoPath(const std::string &folder, const std::string &size, int i) {
  return folder + "\\photo-" + size + "-" + std::to_string(i) + ".jpg";
}

// A content file of count pictures of the size given (none: one slot
// without a picture) and the scene settings; returns 0 when a photograph
// cannot be read or the file not written.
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
  return writer::WriteFileBytes(DataPath(), writer::LayOutSaverData(c));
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

std::string TemporaryPicturePath() {
  char folder[kPathBuffer], path[kPathBuffer];
  GetTempPathA(sizeof folder, folder);
  GetTempFileNameA(folder, "QVF", 1234, path);
  return path;
}

// Bytes of the temporary BMP file and of its rows for a picture.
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

// The whole start-up: from the scene window's creation until its first
// frame has been drawn. Fields: whole, creation, first frame, CPU (ms).
int ChildStartup(const char *result) {
  HWND host = OpenHost();
  const double t0 = NowMs(), c0 = CpuMs();
  HWND scene = OpenChild(host, "3DOpenGLWnd");
  const double t1 = NowMs();
  if (!scene) return 1;
  UpdateWindow(scene);
  FinishFrame(scene);
  const double t2 = NowMs(), c2 = CpuMs();
  WriteResult(result, {t2 - t0, t1 - t0, t2 - t1, c2 - c0});
  DestroyWindow(host);
  return 0;
}

// Samples the private memory every millisecond on a thread of its own.
struct MemorySampler {
  volatile LONG stop = 0;
  double peak = 0;
  double peak_at = 0;  // ms after start
  double start = 0;
};

DWORD WINAPI SampleMemory(void *arg) {
  MemorySampler *s = (MemorySampler *)arg;
  while (!s->stop) {
    const double now = PrivateMiB();
    if (now > s->peak) {
      s->peak = now;
      s->peak_at = NowMs() - s->start;
    }
    Sleep(1);
  }
  return 0;
}

// What the order of work must hold at once, in MiB, for the pictures of
// the content file and the texture sides the window made; fixed is what a
// scene without pictures holds (its context and buffers). *with_platform
// adds the two images Wine's StretchDIBits makes of its own while it
// stretches one picture: the picture converted to 32 bits, and the
// stretched square before it is copied into the DIB section.
double RequiredMiB(const content::SceneContent &scene, double fixed, double *with_platform) {
  const int used = content::PictureSlotsUsed(scene.settings.PictureCount);
  std::vector<double> dib(used, 0), rows(used, 0), tex(used, 0), converted(used, 0);
  for (int i = 0; i < used; i++) {
    uint32_t w = 0, h = 0;
    if (scene.jpeg_offsets[i] && JpegSize(DataPath().c_str(), (int32_t)scene.jpeg_offsets[i], &w, &h)) {
      rows[i] = BmpRowsBytes(w, h) / 1048576.0;
      dib[i] = rows[i] + 40 / 1048576.0;
      converted[i] = 4.0 * w * h / 1048576.0;
    }
    tex[i] = (double)PictureSlots[i].side * PictureSlots[i].side * 4 / 1048576.0;
  }
  double need = 0, platform = 0, held = 0;
  for (int k = 0; k < used; k++) {  // decoding picture k, then its block
    need = std::max(need, held + rows[k]);
    held += dib[k];
    need = std::max(need, held);
  }
  double textures = 0, largest = 0;
  for (int i = 0; i < used; i++) {  // picture i becomes a texture
    textures += tex[i];
    largest = std::max(largest, tex[i]);
    held -= dib[i];
    need = std::max(need, fixed + held + dib[i] + textures);
    platform = std::max(platform, fixed + held + dib[i] + textures + converted[i] + tex[i]);
  }
  // The list's copy of every texture, and while a frame is drawn the one
  // texture image the context holds.
  need = std::max(need, fixed + 2 * textures + largest);
  *with_platform = std::max(need, platform);
  return need;
}

// The start-up's private memory. Fields: before, peak and after (MiB, the
// peak sampled during the start-up), when the peak came (ms), what the
// order of work must hold (MiB), the peak working set growth (MiB), and
// what it must hold with the platform's own copies (MiB).
int ChildMemory(const char *result, double fixed) {
  HWND host = OpenHost();
  MemorySampler sampler;
  const double before = PrivateMiB();
  const double working_before = PeakWorkingSetMiB();
  sampler.peak = before;
  sampler.start = NowMs();
  HANDLE thread = CreateThread(nullptr, 0, SampleMemory, &sampler, 0, nullptr);
  HWND scene = OpenChild(host, "3DOpenGLWnd");
  if (!scene) return 1;
  UpdateWindow(scene);
  FinishFrame(scene);
  Sleep(20);
  sampler.stop = 1;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  const double after = PrivateMiB();
  content::SceneContent content;
  if (!ReadContent(&content)) return 1;
  double with_platform = 0;
  const double required = RequiredMiB(content, fixed, &with_platform);
  WriteResult(result, {before, std::max(sampler.peak, after), after, sampler.peak_at, required,
                       PeakWorkingSetMiB() - working_before, with_platform});
  DestroyWindow(host);
  return 0;
}

// The stages of the creation, timed apart: a scene window whose creation
// runs the scene's own stages with a clock read after each. Fields (ms):
// one per stage of kSceneCreationStages, then the first frame.
std::vector<double> stage_ends;

void StageEnded(int, void *) { stage_ends.push_back(NowMs()); }

LRESULT CALLBACK TimedSceneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_CREATE) return SceneWindowProc(hwnd, msg, wp, lp);
  stage_ends.assign(1, NowMs());
  return CreateScene(hwnd, StageEnded, nullptr);
}

int ChildStages(const char *result) {
  HWND host = OpenHost();
  HWND scene = OpenChild(host, "BenchStageWnd");
  if (!scene || (int)stage_ends.size() != kSceneCreationStageCount + 1) return 1;
  std::vector<double> fields;
  for (int i = 0; i < kSceneCreationStageCount; i++)
    fields.push_back(stage_ends[i + 1] - stage_ends[i]);
  const double t = NowMs();
  UpdateWindow(scene);
  FinishFrame(scene);
  fields.push_back(NowMs() - t);
  WriteResult(result, fields);
  DestroyWindow(host);
  return 0;
}

// The floors: each stage's unavoidable work done alone, in the creation's
// order on the same pictures, holding what it holds. Per picture: the
// library's bare decode to memory, the writing of those bytes as a file of
// the BMP's size (by the same path, so the file is replaced as the
// temporary file is) and one read of it into fresh memory; then per picture one StretchDIBits of
// those rows into a fresh DIB section of the texture's side and one
// word-wide pass over its alpha bytes; then one list compile of the
// textures and the uploads of one call of it. The context these need is
// made untimed: it is part of the scene without pictures. Fields (ms):
// decode, write, read, stretch, alpha, list, uploads.
int ChildFloors(const char *result) {
  content::SceneContent content;
  if (!ReadContent(&content)) return 1;
  const std::string data = DataPath(), temp = TemporaryPicturePath();
  const int used = content::PictureSlotsUsed(content.settings.PictureCount);
  HWND host = OpenHost();
  HWND stage = OpenChild(host, "BenchStageWnd");

  struct Picture {
    uint32_t width = 0, height = 0;
    BYTE *rows = nullptr;  // the file's bytes as read
    int side = 0;
    HBITMAP bitmap = nullptr;
    void *texels = nullptr;
  };
  std::vector<Picture> pictures(used);
  double bare = 0, write = 0, read = 0, stretch = 0, alpha = 0;
  double t;
  for (int i = 0; i < used; i++) {
    Picture &p = pictures[i];
    const int32_t offset = (int32_t)content.jpeg_offsets[i];
    if (!offset || !JpegSize(data.c_str(), offset, &p.width, &p.height)) continue;
    // The file is replaced before the picture is decoded, as the
    // extraction does: the replacement waits for what the platform still
    // writes of the one before.
    const DWORD bytes = (DWORD)(54 + BmpRowsBytes(p.width, p.height));
    t = NowMs();
    HANDLE f = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    write += NowMs() - t;
    t = NowMs();
    unsigned char *decoded = BareDecode(data.c_str(), offset, bytes);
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

  HDC dc = GetDC(stage);
  ChooseScenePixelFormat(dc);
  HGLRC context = wglCreateContext(dc);
  wglMakeCurrent(dc, context);
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  for (Picture &p : pictures) {
    if (!p.rows) continue;
    p.side = TextureSide((int32_t)p.width, (int32_t)p.height, limit);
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
  auto specify_all = [&pictures] {
    for (const Picture &p : pictures)
      if (p.texels)
        glTexImage2D(GL_TEXTURE_2D, 0, 4, p.side, p.side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     p.texels);
  };
  glEnable(GL_TEXTURE_2D);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  t = NowMs();
  glNewList(kObjectList, GL_COMPILE);
  specify_all();
  glEndList();
  const double list = NowMs() - t;
  glFinish();
  t = NowMs();
  specify_all();
  glFinish();
  const double uploads = NowMs() - t;
  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
  ReleaseDC(stage, dc);
  for (Picture &p : pictures)
    if (p.bitmap) DeleteObject(p.bitmap);
  WriteResult(result, {bare, write, read, stretch, alpha, list, uploads});
  DestroyWindow(host);
  return 0;
}

// The frame cost in steady state, for each shape and texture size with 0,
// 1 and 2 copies: frames drawn back to back, each after a timer tick, with
// the object at the nearest distance (the most pixels) and every object
// circling and spinning. Fields per case: texture side, shape's picture
// count, copies, wall ms and CPU ms per frame.
int ChildFrames(const char *result, const std::string &photos) {
  std::vector<double> fields;
  for (const char *size : {"05mp", "2mp", "12mp"}) {
    for (int8_t count : {2, 5, 6}) {
      content::SceneSettings s = {};
      s.PictureCount = count;
      s.MainOrbits = 1;
      s.OrbitStep = 1;
      s.SpinStepX = 1;
      s.SpinStepY = 2;
      s.SpinStepZ = 3;
      if (!WriteContent(photos, size, count, s)) return 1;
      HWND host = OpenHost();
      HWND scene = OpenChild(host, "3DOpenGLWnd");
      if (!scene) return 1;
      UpdateWindow(scene);
      for (int8_t copies = 0; copies <= 2; copies++) {
        SceneSettings.ExtraCopies = copies;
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
        fields.insert(fields.end(), {(double)PictureSlots[0].side, (double)count, (double)copies,
                                     (NowMs() - t0) / frames, (CpuMs() - c0) / frames});
      }
      DestroyWindow(host);
      Pump();
    }
  }
  WriteResult(result, fields);
  return 0;
}

// ---------------------------------------------------------------------
// The parent: runs the children and prints the tables.

std::vector<double> RunChild(const std::string &mode, const std::string &arg = "") {
  char folder[kPathBuffer];
  GetTempPathA(sizeof folder, folder);
  const std::string result = std::string(folder) + "bench-result.txt";
  DeleteFileA(result.c_str());
  std::string command = "\"" + ProgramPath() + "\" --child " + mode + " \"" + result + "\"";
  if (!arg.empty()) command += " \"" + arg + "\"";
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
};

int Startup(int runs, const std::string &photos);
int Frames(const std::string &photos);

// The OpenGL implementation's renderer and version, from a context of a
// window of its own.
std::string Renderer() {
  HWND host = OpenHost();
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
  DestroyWindow(host);
  return text;
}

int Parent(int runs, const std::string &photos, const std::string &part) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  printf("%s; %lu processors; screen %d x %d. %d runs of each start-up, each in a fresh "
         "process; medians.\n\n",
         Renderer().c_str(), system.dwNumberOfProcessors, ScreenWidth(), ScreenHeight(), runs);
  fflush(stdout);

  if (part != "frames" && Startup(runs, photos) != 0) return 1;
  if (part != "startup" && Frames(photos) != 0) return 1;
  DeleteFileA(DataPath().c_str());
  return 0;
}

// The start-up's tables.
int Startup(int runs, const std::string &photos) {
  const Config configs[] = {{"2mp", "2 MP", 1},  {"2mp", "2 MP", 6},  {"12mp", "12 MP", 1},
                            {"12mp", "12 MP", 6}, {"24mp", "24 MP", 1}, {"24mp", "24 MP", 6}};
  // A scene without pictures: the window, the context and a frame; its
  // first run, which reads the platform's files from disk, is not counted.
  if (!WriteContent(photos, "", 0, StillSettings(1))) {
    fprintf(stderr, "bench_scene: cannot write the content file beside the program\n");
    return 1;
  }
  RunChild("startup");
  std::vector<std::vector<double>> empty_runs;
  for (int r = 0; r < runs; r++) empty_runs.push_back(RunChild("startup"));
  const std::vector<double> empty = Medians(empty_runs);
  const std::vector<double> empty_memory = RunChild("memory", "0");
  if (empty.size() < 4 || empty_memory.size() < 6) {
    fprintf(stderr, "bench_scene: the scene window without pictures failed\n");
    return 1;
  }
  const double fixed_mib = empty_memory[1] - empty_memory[0];

  struct Row {
    std::vector<double> whole, stages, floors, memory;
  };
  std::vector<Row> rows;
  for (const Config &c : configs) {
    if (!WriteContent(photos, c.size, c.count, StillSettings((int8_t)c.count))) {
      fprintf(stderr, "bench_scene: cannot read the photographs in %s\n", photos.c_str());
      return 1;
    }
    std::vector<std::vector<double>> whole, stages, floors;
    for (int r = 0; r < runs; r++) {
      whole.push_back(RunChild("startup"));
      stages.push_back(RunChild("stages"));
      floors.push_back(RunChild("floors"));
    }
    char fixed[32];
    snprintf(fixed, sizeof fixed, "%.3f", fixed_mib);
    rows.push_back({Medians(whole), Medians(stages), Medians(floors), RunChild("memory", fixed)});
    if (rows.back().whole.size() < 4 || rows.back().stages.size() < (size_t)kSceneCreationStageCount + 1 ||
        rows.back().floors.size() < (size_t)kFloorCount || rows.back().memory.size() < 7) {
      fprintf(stderr, "bench_scene: the start-up of %d x %s failed\n", c.count, c.label);
      return 1;
    }
  }

  printf("Start-up, from the scene window's creation to its first drawn frame (ms), and its "
         "stages as the creation runs them:\n\n| pictures | whole |");
  for (int k = 0; k < kSceneCreationStageCount; k++) printf(" %s |", kSceneCreationStages[k].name);
  printf(" first frame | rest | sum of floors | whole / floors |\n|---|---:|");
  for (int k = 0; k < kSceneCreationStageCount; k++) printf("---:|");
  printf("---:|---:|---:|---:|\n| none | %.0f |", empty[0]);
  for (int k = 0; k < kSceneCreationStageCount + 2; k++) printf(" |");
  printf(" %.0f | |\n", empty[0]);
  auto sum_of_floors = [&empty](const std::vector<double> &f) {
    double sum = empty[0];
    for (int k = 0; k < kFloorCount; k++) sum += f[k];
    return sum;
  };
  for (size_t i = 0; i < rows.size(); i++) {
    const std::vector<double> &w = rows[i].whole, &s = rows[i].stages;
    printf("| %d x %s | %.0f |", configs[i].count, configs[i].label, w[0]);
    double staged = 0;
    for (int k = 0; k <= kSceneCreationStageCount; k++) {
      staged += s[k];
      printf(s[k] < 10 ? " %.1f |" : " %.0f |", s[k]);
    }
    const double floors = sum_of_floors(rows[i].floors);
    printf(" %.0f | %.0f | %.2f |\n", w[0] - staged, floors, w[0] / floors);
  }
  printf("\nFloors, each stage's unavoidable work done alone on the same pictures (ms):\n\n");
  printf("| pictures | bare decode | file write | file read | StretchDIBits | alpha pass | "
         "list compile | uploads of one frame | scene without pictures | sum |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  for (size_t i = 0; i < rows.size(); i++) {
    const std::vector<double> &f = rows[i].floors;
    printf("| %d x %s | %.0f | %.0f | %.0f | %.0f | %.1f | %.0f | %.0f | %.0f | %.0f |\n",
           configs[i].count, configs[i].label, f[0], f[1], f[2], f[3], f[4], f[5], f[6], empty[0],
           sum_of_floors(f));
  }
  printf("\nPeak private memory during start-up (MiB above the process before it), against "
         "what the order of work must hold at once (the scene without pictures holds %.0f MiB):\n\n",
         fixed_mib);
  printf("| pictures | peak | at (ms) | must hold | peak / must hold | with StretchDIBits' own "
         "copies | peak / that | after start-up |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (size_t i = 0; i < rows.size(); i++) {
    const std::vector<double> &m = rows[i].memory;
    const double peak = m[1] - m[0];
    printf("| %d x %s | %.0f | %.0f | %.0f | %.2f | %.0f | %.2f | %.0f |\n", configs[i].count,
           configs[i].label, peak, m[3], m[4], peak / m[4], m[6], peak / m[6], m[2] - m[0]);
  }
  fflush(stdout);
  return 0;
}

// The frame cost's table.
int Frames(const std::string &photos) {
  const std::vector<double> frames = RunChild("frames", photos);
  if (frames.size() < 5 * 27) {
    fprintf(stderr, "bench_scene: the frame cost failed\n");
    return 1;
  }
  printf("\nFrame cost in steady state (ms per frame: wall / CPU of all threads; frames per "
         "second against the 40 the 25 ms timer asks for):\n\n");
  printf("| shape | texture | 0 copies | fps | 1 copy | fps | 2 copies | fps |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  for (size_t i = 0; i + 15 <= frames.size(); i += 15) {
    const int count = (int)frames[i + 1];
    printf("| %s | %d |", count == 5 ? "pyramid" : count == 6 ? "cube" : "panel", (int)frames[i]);
    for (int c = 0; c < 3; c++) {
      const double wall = frames[i + 5 * c + 3], cpu = frames[i + 5 * c + 4];
      printf(" %.1f / %.1f | %.0f%s |", wall, cpu, 1000 / wall, 1000 / wall >= 40 ? "" : " (below 40)");
    }
    printf("\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  RegisterClasses();
  if (argc >= 4 && strcmp(argv[1], "--child") == 0) {
    const std::string mode = argv[2];
    if (mode == "startup") return ChildStartup(argv[3]);
    if (mode == "memory") return ChildMemory(argv[3], argc > 4 ? atof(argv[4]) : 0);
    if (mode == "stages") return ChildStages(argv[3]);
    if (mode == "floors") return ChildFloors(argv[3]);
    if (mode == "frames" && argc > 4) return ChildFrames(argv[3], argv[4]);
    return 2;
  }
  int runs = 3, first = 1;
  std::string part = "all";
  for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
    if (strcmp(argv[first], "--runs") == 0) runs = std::max(1, atoi(argv[first + 1]));
    if (strcmp(argv[first], "--part") == 0) part = argv[first + 1];
  }
  if (argc - first != 2 || (part != "all" && part != "startup" && part != "frames")) {
    fprintf(stderr, "usage: %s [--runs N] [--part all|startup|frames] PHOTO_FOLDER TEMP_FOLDER\n",
            argv[0]);
    return 2;
  }
  SetEnvironmentVariableA("TMP", argv[first + 1]);
  SetEnvironmentVariableA("TEMP", argv[first + 1]);
  return Parent(runs, argv[first], part);
}
