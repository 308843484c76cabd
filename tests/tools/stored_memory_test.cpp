// A progressive photograph costs the saver's extraction about twice the
// memory of its rows, since the library keeps every coefficient until the
// last scan; stored by makesaver as a baseline stream, it is decoded a row
// at a time and the peak comes back near the rows. Measured in a child
// process by the kernel's peak resident size around the real extraction.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "content_reader.h"
#include "jpeg_extract.h"
#include "jpeg_fixture.h"
#include "maker_runner.h"
#include "saver_writer.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVELL_UNDER_ASAN 1
#endif
#endif

namespace {

long StatusKiB(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, strlen(field), field) == 0) return atol(line.c_str() + strlen(field) + 1);
  return -1;
}

void *Allocate(uint32_t size) { return malloc(size); }

// Bytes the extraction of the stream at offset adds to the peak resident
// size; -1 when it failed.
long ExtractionPeak(const std::string &data, int32_t offset) {
  int result[2];
  if (pipe(result) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long before = StatusKiB("VmRSS:");
    long peak = -1;
    void *picture = ExtractJpegToDib(data.c_str(), offset, 0, {Allocate, free});
    if (picture) peak = (StatusKiB("VmHWM:") - before) * 1024;
    free(picture);
    if (write(result[1], &peak, sizeof peak) != sizeof peak) _exit(1);
    _exit(0);
  }
  long peak = -1;
  if (child > 0 && read(result[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(result[0]);
  close(result[1]);
  if (child > 0) waitpid(child, nullptr, 0);
  return peak;
}

TEST(StoredStreamMemory, ProgressivePhotographDecodesNearItsRows) {
#ifdef ORVELL_UNDER_ASAN
  GTEST_SKIP() << "the sanitizer's own memory hides the extraction's";
#endif
  maker_test::Scratch dir("memory");
  constexpr int kWidth = 2000, kHeight = 1500;
  fixture::JpegOptions camera;  // 4:2:0, as cameras write
  camera.full_chroma = false;
  camera.progressive = true;
  camera.quality = 90;
  const std::string photo = dir / "progressive.jpg", data = dir / "x.dat";
  writer::WriteFileBytes(photo, fixture::EncodeJpeg(kWidth, kHeight, [](int x, int y) {
    return fixture::Rgb{(uint8_t)(x * 7), (uint8_t)(y * 3), (uint8_t)((x ^ y) * 5)};
  }, camera));
  const maker_test::Result made = maker_test::RunMaker({"--out", data, "--title", "T", "--picture", photo});
  ASSERT_EQ(made.status, 0) << made.output;
  std::string bytes;
  ASSERT_TRUE(writer::ReadFileBytes(data, &bytes));
  const uint32_t offset = fixture::ReadContentBytes(bytes).scene.jpeg_offsets[0];

  const double rows = (double)kWidth * 3 * kHeight;
  const long original = ExtractionPeak(photo, 0);
  const long stored = ExtractionPeak(data, (int32_t)offset);
  ASSERT_GT(original, 0);
  ASSERT_GT(stored, 0);
  EXPECT_GT(original / rows, 1.7) << "the progressive stream holds its coefficients";
  EXPECT_LT(stored / rows, 1.25) << "the stored stream is decoded a row at a time";
  printf("peak / rows: progressive %.2f, stored %.2f\n", original / rows, stored / rows);
}

}  // namespace
