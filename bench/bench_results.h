// The results a measuring process leaves for the benchmark that started
// it, one line of numbers in a file. Each kind of result is a struct of
// doubles alone, written and read whole, so that the report reads its
// figures by name.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

namespace bench {

// One start-up of the scene window: from its creation to the first drawn
// frame, and the CPU time of all threads over it (ms).
struct StartupTime {
  double whole, cpu;
};

// Private memory around one start-up (MiB), and when the peak came (ms
// after the creation began); the peak is sampled every millisecond.
struct StartupMemory {
  double before, peak, after, peak_at;
};

// Each stage's unavoidable work done alone on a start-up's pictures (ms):
// the bare decodes one after another, and the slowest of them alone; the
// averaging stretches, the levels and the uploads.
struct FloorTimes {
  double bare_decode, slowest_decode, stretch, levels, upload;
};

// The steady cost of one frame of a scene (ms), with the texture side its
// pictures got, its picture count and its extra copies.
struct FrameCost {
  double side, picture_count, copies, wall, cpu;
};

// The steady cost of one timer tick that draws every scene of a host (ms).
struct TickCost {
  double wall, cpu;
};

template <class T>
constexpr size_t kFieldCount = sizeof(T) / sizeof(double);

template <class T>
std::vector<double> ToFields(const T &result) {
  static_assert(std::is_trivially_copyable<T>::value && sizeof(T) % sizeof(double) == 0,
                "a result holds doubles alone");
  std::vector<double> fields(kFieldCount<T>);
  memcpy(fields.data(), &result, sizeof(T));
  return fields;
}

// The whole results the fields hold, one after another; a part of one at
// the end is left out.
template <class T>
std::vector<T> FromFields(const std::vector<double> &fields) {
  std::vector<T> results(fields.size() / kFieldCount<T>);
  if (!results.empty()) memcpy(results.data(), fields.data(), results.size() * sizeof(T));
  return results;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Field by field medians of runs of one measurement.
inline std::vector<double> Medians(const std::vector<std::vector<double>> &runs) {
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

// The field by field medians of the runs that gave a whole result; false
// when none did.
template <class T>
bool MedianResult(const std::vector<std::vector<double>> &runs, T *median) {
  std::vector<std::vector<double>> whole;
  for (const std::vector<double> &r : runs)
    if (r.size() >= kFieldCount<T>) whole.push_back(r);
  const std::vector<T> m = FromFields<T>(Medians(whole));
  if (m.empty()) return false;
  *median = m[0];
  return true;
}

}  // namespace bench
