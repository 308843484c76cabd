// Times ExtractJpegToDib against the JPEG library's djpeg -bmp on the same
// photographs and compares their peak memory with the picture's BMP rows
// (row size × height), the one copy of the picture an extraction holds.
// The extraction's picture is written out as a BMP file (its file header,
// and biSizeImage 0 as djpeg leaves it) only to be compared.
//
//   bench_extract [--runs N] DJPEG WORK_FOLDER PHOTO...
//
// Each run is a fresh process for both (this program with --extract, and
// djpeg), alternated on one processor, so that both pay the same start-up,
// cache and clock. Times are medians of N runs and the ratio the median of
// the N pairs; the peak is the highest of the runs. Both write their BMP
// file into WORK_FOLDER, and the two files are compared byte for byte.
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "jpeg_extract.h"
#include "jpeg_reading.h"

namespace {

// The runs of one program on one photo.
struct Runs {
  std::vector<double> wall_ms, cpu_ms;
  long peak_kib = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs argv as a child process; returns false when it did not exit with 0.
bool Measure(const std::vector<std::string> &args, Runs *runs) {
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  const double start = Now();
  // fork rather than a spawn that borrows this process's memory until the
  // exec: the child's peak must not include this process's own.
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  const double wall = Now() - start;
  const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  runs->wall_ms.push_back(wall);
  runs->cpu_ms.push_back(cpu);
  runs->peak_kib = std::max(runs->peak_kib, usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct PhotoHeader {
  unsigned width, height;
  bool progressive;
};

int ReadPhotoHeader(JpegDecoder *d, void *context) {
  PhotoHeader *h = (PhotoHeader *)context;
  jpeg_read_header(&d->cinfo, TRUE);
  *h = {d->cinfo.image_width, d->cinfo.image_height, d->cinfo.progressive_mode != FALSE};
  return 1;
}

// The photo's size and coding, read through the reading layer; false for a
// file that cannot be read as a JPEG.
bool PhotoSize(const std::string &path, unsigned *width, unsigned *height, bool *progressive) {
  JpegDecoder d;
  if (!OpenJpegFile(&d, path.c_str(), 0)) return false;
  PhotoHeader h = {0, 0, false};
  const int read = DecodeJpeg(&d, ReadPhotoHeader, &h);
  CloseJpegDecoder(&d);
  *width = h.width;
  *height = h.height;
  *progressive = h.progressive;
  return read == 1;
}

// Compares two files a block at a time, keeping this process small.
bool SameFiles(const std::string &a, const std::string &b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::vector<char> ba(1 << 16), bb(1 << 16);
  for (;;) {
    fa.read(ba.data(), (std::streamsize)ba.size());
    fb.read(bb.data(), (std::streamsize)bb.size());
    if (fa.gcount() != fb.gcount() || memcmp(ba.data(), bb.data(), (size_t)fa.gcount()) != 0)
      return false;
    if (fa.gcount() == 0) return true;
  }
}

std::string SelfPath() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  return path;
}



void *Allocate(uint32_t size) { return malloc(size); }

// The picture in data_path as a BMP file at bmp_path.
int ExtractToFile(const char *data_path, const char *bmp_path) {
  unsigned char *block = (unsigned char *)ExtractJpegToDib(data_path, 0, 0, {Allocate, free});
  if (!block) return 1;
  uint32_t rows;
  memcpy(&rows, block + 20, 4);
  memset(block + 20, 0, 4);
  const uint32_t size = 14 + 40 + rows;
  const unsigned char header[14] = {'B', 'M', (unsigned char)size, (unsigned char)(size >> 8),
                                    (unsigned char)(size >> 16), (unsigned char)(size >> 24),
                                    0, 0, 0, 0, 54, 0, 0, 0};
  FILE *bmp = fopen(bmp_path, "wb");
  const bool written = bmp && fwrite(header, 1, 14, bmp) == 14 &&
                       fwrite(block, 1, 40 + (size_t)rows, bmp) == 40 + (size_t)rows;
  if (bmp && fclose(bmp) != 0) return 1;
  free(block);
  return written ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "--extract") == 0) return ExtractToFile(argv[2], argv[3]);

  int runs = 5;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--runs") == 0) {
    runs = std::max(1, atoi(argv[2]));
    first = 3;
  }
  if (argc - first < 3) {
    fprintf(stderr, "usage: %s [--runs N] DJPEG WORK_FOLDER PHOTO...\n", argv[0]);
    return 2;
  }
  // One processor for every run, so that both programs meet the same cache
  // and clock; the children inherit it.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  const std::string djpeg = argv[first], work = argv[first + 1], self = SelfPath();
  const std::string ours_bmp = work + "/ours.bmp", djpeg_bmp = work + "/djpeg.bmp";

  printf("%-38s %10s %5s  %8s %8s %6s  %8s %8s %6s  %8s %8s %8s %9s  %s\n", "photo", "size", "MP",
         "ours ms", "djpeg ms", "ratio", "ours cpu", "djpeg cpu", "ratio", "rows MiB", "ours MiB",
         "djpeg MiB", "peak/rows", "output");
  std::vector<double> all_ratios;
  bool all_ok = true;
  for (int i = first + 2; i < argc; i++) {
    const std::string photo = argv[i];
    unsigned width = 0, height = 0;
    bool progressive = false;
    if (!PhotoSize(photo, &width, &height, &progressive)) {
      fprintf(stderr, "cannot read %s\n", photo.c_str());
      return 1;
    }
    Runs ours, theirs;
    bool ok = true;
    std::vector<double> wall_ratios, cpu_ratios;
    for (int r = 0; r < runs; r++) {
      ok &= Measure({self, "--extract", photo, ours_bmp}, &ours);
      ok &= Measure({djpeg, "-bmp", "-outfile", djpeg_bmp, photo}, &theirs);
      wall_ratios.push_back(ours.wall_ms.back() / theirs.wall_ms.back());
      cpu_ratios.push_back(ours.cpu_ms.back() / theirs.cpu_ms.back());
    }
    const bool same = ok && SameFiles(ours_bmp, djpeg_bmp);
    all_ok &= same;
    const double rows_mib = ((width * 3.0 + 3) / 4 * 4) * height / (1024.0 * 1024.0);
    std::string name = photo.substr(photo.find_last_of('/') + 1);
    if (progressive) name += " (progressive)";
    char size[32];
    snprintf(size, sizeof size, "%ux%u", width, height);
    printf("%-38s %10s %5.1f  %8.1f %8.1f %6.3f  %8.1f %8.1f %6.3f  %8.1f %8.1f %8.1f %9.2f  %s\n",
           name.c_str(), size, width * (double)height / 1e6, Median(ours.wall_ms),
           Median(theirs.wall_ms), Median(wall_ratios), Median(ours.cpu_ms), Median(theirs.cpu_ms),
           Median(cpu_ratios),
           rows_mib, ours.peak_kib / 1024.0, theirs.peak_kib / 1024.0,
           ours.peak_kib / 1024.0 / rows_mib, !ok ? "FAILED" : same ? "identical" : "DIFFERENT");
    all_ratios.insert(all_ratios.end(), wall_ratios.begin(), wall_ratios.end());
  }
  remove(ours_bmp.c_str());
  remove(djpeg_bmp.c_str());
  printf("time ratio, median over all photos and runs (%d runs each): %.3f (goal: at most 1.05)\n",
         runs, Median(all_ratios));
  return all_ok ? 0 : 1;
}
