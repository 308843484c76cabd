#include "area_average.h"

#include <memory>
#include <new>

namespace {

// Fixed-point weights: across a row they sum to 1 << kRowShift, down the
// rows to 1 << kColumnShift. A row's sums (at most 255 << 15) are kept as
// eight bits and eight of fraction (at most 255 << 8), and their weighted
// sum down the rows (at most 255 << 24, plus the rounding) fits 32 bits.
constexpr int kRowShift = 15;
constexpr int kColumnShift = 16;
constexpr int kRowFraction = 8;

// The source pixels each pixel of the result covers and their weights,
// along one direction: result pixel t covers the stretch of the picture
// from t * length / side to (t + 1) * length / side, and each source pixel
// in it weighs as much as it lies inside.
struct Spans {
  std::unique_ptr<int32_t[]> first;    // first source pixel of each result pixel
  std::unique_ptr<int32_t[]> count;    // how many source pixels
  std::unique_ptr<int32_t[]> offset;   // where its weights begin in weight
  std::unique_ptr<uint32_t[]> weight;  // summing to 1 << shift for each result pixel
};

int MakeSpans(int32_t length, int32_t side, int shift, Spans *spans) {
  // A result pixel covers length / side source pixels: at most that, rounded up, plus one.
  const int64_t most = ((int64_t)length + side - 1) / side + 1;
  spans->first.reset(new (std::nothrow) int32_t[side]);
  spans->count.reset(new (std::nothrow) int32_t[side]);
  spans->offset.reset(new (std::nothrow) int32_t[side]);
  spans->weight.reset(new (std::nothrow) uint32_t[(size_t)(most * side)]);
  if (!spans->first || !spans->count || !spans->offset || !spans->weight) return 0;
  const uint32_t whole = 1u << shift;
  int32_t at = 0;
  for (int32_t t = 0; t < side; t++) {
    // In units of 1 / side of a source pixel: result pixel t spans [begin, end).
    const int64_t begin = (int64_t)t * length, end = begin + length;
    const int32_t first = (int32_t)(begin / side), last = (int32_t)((end - 1) / side);
    spans->first[t] = first;
    spans->count[t] = last - first + 1;
    spans->offset[t] = at;
    uint32_t sum = 0;
    int32_t heaviest = at;
    for (int32_t i = first; i <= last; i++) {
      const int64_t from = (int64_t)i * side > begin ? (int64_t)i * side : begin;
      const int64_t to = (int64_t)(i + 1) * side < end ? (int64_t)(i + 1) * side : end;
      const uint32_t w = (uint32_t)(((to - from) * whole + length / 2) / length);
      spans->weight[at] = w;
      if (w > spans->weight[heaviest]) heaviest = at;
      sum += w;
      at++;
    }
    // The rounding's remainder goes to the heaviest pixel, so that a
    // picture of one colour stays exactly that colour.
    spans->weight[heaviest] += whole - sum;
  }
  return 1;
}

// One source row averaged across into side pixels of three channels, each
// with kRowFraction bits of fraction.
void AverageRow(const uint8_t *row, const Spans &across, int32_t side, uint16_t *out) {
  constexpr uint32_t half = 1u << (kRowShift - kRowFraction - 1);
  for (int32_t t = 0; t < side; t++) {
    const uint8_t *pixel = row + (size_t)across.first[t] * 3;
    const uint32_t *w = &across.weight[across.offset[t]];
    uint32_t b = 0, g = 0, r = 0;
    for (int32_t k = 0; k < across.count[t]; k++, pixel += 3) {
      b += w[k] * pixel[0];
      g += w[k] * pixel[1];
      r += w[k] * pixel[2];
    }
    out[3 * t] = (uint16_t)((b + half) >> (kRowShift - kRowFraction));
    out[3 * t + 1] = (uint16_t)((g + half) >> (kRowShift - kRowFraction));
    out[3 * t + 2] = (uint16_t)((r + half) >> (kRowShift - kRowFraction));
  }
}

}  // namespace

int AverageArea(const PictureRows &picture, const AveragedRows &out) {
  const int32_t width = out.width, height = out.height;
  if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
      (out.pixel_bytes != 3 && out.pixel_bytes != 4))
    return 0;
  Spans across, down;
  if (!MakeSpans(picture.width, width, kRowShift, &across) ||
      !MakeSpans(picture.height, height, kColumnShift, &down))
    return 0;
  // Rows count from the picture's bottom, in both. The two rows averaged
  // across last: consecutive rows of out share at most the source row where
  // one ends and the next begins.
  const size_t row_values = (size_t)width * 3;
  std::unique_ptr<uint16_t[]> cached(new (std::nothrow) uint16_t[2 * row_values]);
  std::unique_ptr<uint32_t[]> sums(new (std::nothrow) uint32_t[row_values]);
  if (!cached || !sums) return 0;
  int32_t cached_row[2] = {-1, -1};
  auto averaged = [&](int32_t row) -> const uint16_t * {
    for (int k = 0; k < 2; k++)
      if (cached_row[k] == row) return &cached[k * row_values];
    // Rows are asked for in rising order: the lower one is not needed again.
    const int k = cached_row[0] < cached_row[1] ? 0 : 1;
    const int32_t stored = picture.top_down ? picture.height - 1 - row : row;
    AverageRow(picture.first + (size_t)stored * picture.stride, across, width,
               &cached[k * row_values]);
    cached_row[k] = row;
    return &cached[k * row_values];
  };
  constexpr uint32_t half = 1u << (kColumnShift + kRowFraction - 1);
  constexpr int shift = kColumnShift + kRowFraction;
  for (int32_t y = 0; y < height; y++) {
    for (size_t v = 0; v < row_values; v++) sums[v] = 0;
    const uint32_t *w = &down.weight[down.offset[y]];
    for (int32_t k = 0; k < down.count[y]; k++) {
      const uint16_t *row = averaged(down.first[y] + k);
      for (size_t v = 0; v < row_values; v++) sums[v] += w[k] * row[v];
    }
    uint8_t *pixel = out.first + (size_t)(out.top_down ? height - 1 - y : y) * out.stride;
    for (int32_t x = 0; x < width; x++, pixel += out.pixel_bytes) {
      for (int c = 0; c < 3; c++) pixel[c] = (uint8_t)((sums[3 * x + c] + half) >> shift);
      if (out.pixel_bytes == 4) pixel[3] = 255;
    }
  }
  return 1;
}
