// How the scene's textures look on faces drawn smaller than them, and what
// their filters cost: frames of a cube and its copies read back and
// compared with the same frames drawn at 4 x 4 the size and scaled down,
// for the textures as the scene makes them and as it made them before (a
// GDI stretch that drops rows and columns, sampled texel by texel).
#pragma once

#include <string>

#include "bench_host.h"

namespace bench {

// The ways of texturing compared, in the order of their results.
enum QualityVariant { kBeforeTexels, kMipmapNearest, kMipmapLinear, kQualityVariants };
extern const char *const kQualityVariantNames[kQualityVariants];

// One variant's figures over the frames: against the reference, the peak
// signal-to-noise ratio (dB) and the mean error per channel over the
// object's pixels, both also as a display of 256 colours (the scene's
// palette) shows them; the pixels that change between frames 0.2 s apart
// (a channel by more than 16), with the reference's own change for
// comparison, and those whose change departs from the reference's by as
// much (the flicker beyond the motion); and the cost of a frame at the
// scene's distance (ms, wall and CPU of all threads).
struct QualityFigures {
  double psnr, mean_error, psnr_256, mean_error_256, changed, reference_changed, flickered,
      frame_ms, frame_cpu;
};

// Measures every variant on scene windows of scene_class over the content
// file at data_path (where they find it), in a window of width x height
// and the reference in one of 4 x 4 the size; writes kQualityVariants
// QualityFigures into the result file. Returns 0, or 1 when a window or a
// picture fails.
int MeasureQuality(const char *scene_class, const std::string &data_path, int width, int height,
                   const char *result);

// How far the frames of one saver's scene lie from another's made of the
// same photographs (the pictures stored reduced against at full size): the
// PSNR (dB) and the mean error per channel over the pixels either shows
// something on, and the texture side each gave its first picture.
struct FrameDifference {
  double psnr, mean_error, side_before, side_after;
};

// Writes each content file in turn to data_path, where scene windows of
// scene_class find it, and draws the same frames from the same angles in a
// window of width x height; writes one FrameDifference into the result
// file. Returns 0, or 1 when a file or a window fails.
int MeasureFrameDifference(const char *scene_class, const std::string &data_path,
                           const std::string &content_before, const std::string &content_after,
                           int width, int height, const char *result);

}  // namespace bench
