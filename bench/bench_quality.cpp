// The textures' quality and the filters' cost, measured on the real scene
// window.
#include "bench_quality.h"

#include <windows.h>
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "animation.h"
#include "bench_floors.h"
#include "bench_results.h"
#include "dib_drawing.h"
#include "packed_dib.h"
#include "palette_entries.h"
#include "saver_data.h"
#include "scene_state.h"

namespace bench {

const char *const kQualityVariantNames[kQualityVariants] = {
    "before: GDI stretch, texel by texel", "levels, GL_LINEAR_MIPMAP_NEAREST",
    "levels, GL_LINEAR_MIPMAP_LINEAR"};

namespace {

constexpr int kScale = 4;         // the reference's size, in each direction
constexpr int kFrames = 8;        // compared, 0.2 s of the scene's ticks apart
constexpr int kTicksApart = 8;    // 8 ticks of 25 ms
constexpr int kChangeAbove = 16;  // a channel changing by more counts as a change
constexpr double kLeastFrameMs = 2000;

using Frame = std::vector<uint8_t>;  // red, green, blue; rows bottom-up

void MakeCurrent(HWND scene, HDC *dc) {
  *dc = GetDC(scene);
  wglMakeCurrent(*dc, SceneStateOf(scene)->Context);
}
void ReleaseCurrent(HWND scene, HDC dc) {
  wglMakeCurrent(nullptr, nullptr);
  ReleaseDC(scene, dc);
}

Frame Draw(HWND scene, int width, int height) {
  HDC dc;
  MakeCurrent(scene, &dc);
  DrawSceneObjects(*SceneStateOf(scene));
  glFinish();
  Frame rgb((size_t)width * height * 3);
  glReadBuffer(GL_BACK);
  // Rows in the vector have no padding. With the default alignment of 4, a width of 101 would take
  // 304 bytes a row instead of 303 and run past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  ReleaseCurrent(scene, dc);
  return rgb;
}

// Averages each block of kScale x kScale pixels, so big must be exactly that many times wider and
// higher. Pixel (1, 0) takes columns 4 to 7 of rows 0 to 3.
Frame ScaledDown(const Frame &big, int width, int height) {
  Frame small((size_t)width * height * 3);
  const int wide = width * kScale;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int c = 0; c < 3; c++) {
        int sum = 0;
        for (int j = 0; j < kScale; j++)
          for (int i = 0; i < kScale; i++)
            sum += big[((size_t)(y * kScale + j) * wide + x * kScale + i) * 3 + c];
        // Half the divisor is added to round to nearest: a sum of 24 over the 16 samples gives 2,
        // a sum of 23 gives 1.
        small[((size_t)y * width + x) * 3 + c] = (uint8_t)((sum + kScale * kScale / 2) / (kScale * kScale));
      }
  return small;
}

// The frame as a display of 256 colours shows it: each pixel the scene
// palette's entry its channels' top bits (3, 3 and 2) name.
Frame OnPalette(const Frame &frame) {
  scene::PaletteColors colours;
  scene::ComputePaletteColors({scene::kNeedPaletteFlag, 8, 3, 0, 3, 3, 2, 6}, &colours);
  Frame out(frame.size());
  for (size_t p = 0; p < frame.size(); p += 3) {
    // Red fills index bits 0 to 2, green 3 to 5, blue 6 and 7, matching the shifts asked for
    // above. (255, 128, 64) gives 7 + 32 + 64 = entry 103.
    const scene::PaletteColor &c =
        colours[(frame[p] >> 5) | (frame[p + 1] >> 5) << 3 | (frame[p + 2] >> 6) << 6];
    out[p] = c.red, out[p + 1] = c.green, out[p + 2] = c.blue;
  }
  return out;
}

// Squared and absolute error per channel over the pixels either frame
// shows something on.
void AddError(const Frame &frame, const Frame &reference, double *squares, double *errors,
              double *channels) {
  for (size_t p = 0; p < frame.size(); p += 3) {
    // Background black in both frames would add channels without error and raise the PSNR; a pixel
    // black in just one still counts.
    if (!(frame[p] | frame[p + 1] | frame[p + 2] | reference[p] | reference[p + 1] | reference[p + 2]))
      continue;
    for (int c = 0; c < 3; c++) {
      const double d = (double)frame[p + c] - reference[p + c];
      *squares += d * d;
      *errors += std::fabs(d);
    }
    *channels += 3;
  }
}

// Counts pixels, not channels: the first channel over the limit ends the pixel. A change of 16
// does not count, 17 does.
double Changed(const Frame &a, const Frame &b) {
  double changed = 0;
  for (size_t p = 0; p < a.size(); p += 3)
    for (int c = 0; c < 3; c++)
      if (std::abs(a[p + c] - b[p + c]) > kChangeAbove) {
        changed++;
        break;
      }
  return changed;
}

// Pixels whose change from the frame before departs from the
// reference's change there by more than kChangeAbove in a channel: what
// flickers beyond the motion itself.
double Flickered(const Frame &a, const Frame &b, const Frame &ref_a, const Frame &ref_b) {
  // a and ref_a are the later frames. A channel going from 100 to 150 where the reference goes
  // from 100 to 130 departs by 20 and counts; against 140 it departs by 10 and does not.
  double flickered = 0;
  for (size_t p = 0; p < a.size(); p += 3)
    for (int c = 0; c < 3; c++)
      if (std::abs((a[p + c] - b[p + c]) - (ref_a[p + c] - ref_b[p + c])) > kChangeAbove) {
        flickered++;
        break;
      }
  return flickered;
}

// 255 squared over the mean square error, in dB: a mean square of 65.025 gives a ratio of 1000 and
// so 30 dB. Without any error, or without pixels to compare, the result is 99.
double Psnr(double squares, double channels) {
  return channels && squares ? 10 * std::log10(255.0 * 255.0 * channels / squares) : 99;
}

// Puts the scene's angles back to where the frames start, and turns them
// on by ticks.
struct Angles {
  uint32_t x, y, z, orbit;
};
void Restore(HWND scene, const Angles &a) {
  SceneState &s = *SceneStateOf(scene);
  s.SpinAngleX = a.x, s.SpinAngleY = a.y, s.SpinAngleZ = a.z, s.OrbitAngle = a.orbit;
}
void Tick(HWND scene, int ticks) {
  for (int i = 0; i < ticks; i++) AdvanceScene(scene, SceneStateOf(scene));
}

// The filter is stored in each texture object, so it has to be set slot by slot. The mipmap
// filters read the levels the scene uploaded, so they must be measured before UseTexturesOfBefore
// overwrites level 0.
void SetMinFilter(HWND scene, GLint filter) {
  HDC dc;
  MakeCurrent(scene, &dc);
  for (const PictureSlot &slot : SceneStateOf(scene)->PictureSlots) {
    if (!slot.texture) continue;
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  ReleaseCurrent(scene, dc);
}

// The textures as the scene made them before: each picture stretched by
// GDI with COLORONCOLOR into a 32-bit DIB section of the slot's side,
// uploaded as level 0 alone and sampled texel by texel.
int UseTexturesOfBefore(HWND scene, const std::string &data_path) {
  content::SceneContent content;
  if (!ReadBenchContent(data_path, &content)) return 0;
  HDC dc;
  MakeCurrent(scene, &dc);
  int ok = 1;
  for (int i = 0; i < content::kPictureSlots && ok; i++) {
    const PictureSlot &slot = SceneStateOf(scene)->PictureSlots[i];
    if (!slot.texture) continue;
    PackedDib picture = ExtractPackedDib(data_path.c_str(), (int32_t)content.jpeg_offsets[i], slot.side);
    BITMAPINFO square = {};
    // A positive height makes the section bottom-up, the row order glTexImage2D expects, and
    // 32-bit pixels leave no padding between rows.
    square.bmiHeader = {sizeof(BITMAPINFOHEADER), slot.side, slot.side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *texels = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(memory, &square, DIB_RGB_COLORS, &texels, nullptr, 0);
    ok = picture && bitmap;
    if (ok) {
      const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)picture;
      HGDIOBJ previous = SelectObject(memory, bitmap);
      SetStretchBltMode(memory, COLORONCOLOR);
      DrawPackedDib(memory, 0, 0, slot.side, slot.side, picture, 0, 0, info->biWidth,
                    std::abs(info->biHeight), SRCCOPY);
      // GDI may batch its drawing, so it is flushed before the texels are read straight from
      // memory.
      GdiFlush();
      SelectObject(memory, previous);
      uint32_t *word = (uint32_t *)texels;
      // A BI_RGB pixel's top byte carries no alpha, but the BGRA upload takes it as one, so it is
      // set to opaque.
      for (size_t t = 0, n = (size_t)slot.side * slot.side; t < n; t++) word[t] |= 0xFF000000u;
      glBindTexture(GL_TEXTURE_2D, slot.texture);
      // Only level 0 is replaced. GL_NEAREST, set below, samples no other level, so any left from
      // the scene have no effect.
      glTexImage2D(GL_TEXTURE_2D, 0, 4, slot.side, slot.side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                   texels);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    if (picture) FreePackedDib(picture);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  ReleaseCurrent(scene, dc);
  return ok;
}

// The steady cost of a frame as the timer draws them (ms wall, and CPU of
// all threads into *cpu).
double SteadyFrameMs(HWND scene, double *cpu) {
  // Sending the timer message runs its handler at once, and UpdateWindow paints any invalid region
  // without waiting for the message queue.
  auto frame = [scene] {
    SendMessageA(scene, WM_TIMER, 1, 0);
    UpdateWindow(scene);
  };
  // Three untimed frames and a glFinish settle the last texture or filter change before the clock
  // starts.
  for (int i = 0; i < 3; i++) frame();
  HDC dc;
  MakeCurrent(scene, &dc);
  glFinish();
  ReleaseCurrent(scene, dc);
  const double t0 = NowMs(), c0 = CpuMs();
  int frames = 0;
  // Runs for at least 10 frames and 2 s: frames of 5 ms give about 400 of them, frames of 300 ms
  // stop at 10 after 3 s.
  do {
    frame();
    frames++;
  } while (frames < 10 || NowMs() - t0 < kLeastFrameMs);
  // Work still queued belongs to the timed frames, so it is finished before the clock is read.
  MakeCurrent(scene, &dc);
  glFinish();
  ReleaseCurrent(scene, dc);
  *cpu = (CpuMs() - c0) / frames;
  return (NowMs() - t0) / frames;
}

}  // namespace

// The reference frames are drawn once and kept; each variant then draws the same frames from the
// same angles in one scene window, changing that window's textures or filters in place.
int MeasureQuality(const char *scene_class, const std::string &data_path, int width, int height,
                   const char *result) {
  Host host = OpenHost(false, {width, height});
  Host big_host = OpenHost(false, {width * kScale, height * kScale});
  HWND scene = OpenChild(host, scene_class);
  HWND reference = OpenChild(big_host, scene_class);
  if (!scene || !reference) return 1;
  Pump();
  SceneStateOf(reference)->TiltAngle = SceneStateOf(scene)->TiltAngle;
  const SceneState &start = *SceneStateOf(scene);
  const Angles first = {start.SpinAngleX, start.SpinAngleY, start.SpinAngleZ, start.OrbitAngle};

  std::vector<Frame> references;
  double reference_changed = 0;
  Restore(reference, first);
  for (int f = 0; f < kFrames; f++) {
    // Only the reduced frame is kept. At 1920 x 1080 the large one takes about 99.5 MB, the
    // reduced one 6.2 MB.
    references.push_back(ScaledDown(Draw(reference, width * kScale, height * kScale), width, height));
    if (f) reference_changed += Changed(references[f], references[f - 1]);
    Tick(reference, kTicksApart);
  }
  // Destroying the top window takes the reference scene with it, before any frame is timed.
  DestroyWindow(big_host.top);
  Pump();

  std::vector<double> fields(kQualityVariants * kFieldCount<QualityFigures>);
  for (int v = 0; v < kQualityVariants; v++) {
    // The scene's own textures first; the ones of before replace them last.
    const QualityVariant variant = (QualityVariant)((v + 1) % kQualityVariants);
    if (variant == kBeforeTexels && !UseTexturesOfBefore(scene, data_path)) return 1;
    if (variant == kMipmapNearest) SetMinFilter(scene, GL_LINEAR_MIPMAP_NEAREST);
    if (variant == kMipmapLinear) SetMinFilter(scene, GL_LINEAR_MIPMAP_LINEAR);
    double squares = 0, errors = 0, channels = 0, squares_256 = 0, errors_256 = 0,
           channels_256 = 0, changed = 0, flickered = 0;
    // The previous variant's ticks and timed frames have turned the scene on.
    Restore(scene, first);
    Frame previous;
    for (int f = 0; f < kFrames; f++) {
      const Frame frame = Draw(scene, width, height);
      AddError(frame, references[f], &squares, &errors, &channels);
      // The palette's frame is held against the full-colour reference, so its figures include the
      // colour reduction.
      AddError(OnPalette(frame), references[f], &squares_256, &errors_256, &channels_256);
      // The first frame has no predecessor, so 8 frames give 7 changes, hence the division by
      // kFrames - 1.
      if (f) changed += Changed(frame, previous);
      if (f) flickered += Flickered(frame, previous, references[f], references[f - 1]);
      previous = frame;
      Tick(scene, kTicksApart);
    }
    double frame_cpu = 0;
    const double frame_ms = SteadyFrameMs(scene, &frame_cpu);
    // The values must stand in the order of QualityFigures' fields, since ToFields copies the
    // struct as it lies.
    const QualityFigures figures = {Psnr(squares, channels),
                                    channels ? errors / channels : 0,
                                    Psnr(squares_256, channels_256),
                                    channels_256 ? errors_256 / channels_256 : 0,
                                    changed / (kFrames - 1),
                                    reference_changed / (kFrames - 1),
                                    flickered / (kFrames - 1),
                                    frame_ms,
                                    frame_cpu};
    const std::vector<double> one = ToFields(figures);
    // Placed by variant, not by v: kMipmapNearest is measured first but fills fields 9 to 17,
    // after kBeforeTexels.
    std::copy(one.begin(), one.end(), fields.begin() + (size_t)variant * one.size());
  }
  DestroyWindow(host.top);
  WriteResult(result, fields);
  return 0;
}

}  // namespace bench
