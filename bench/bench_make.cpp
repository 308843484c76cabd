// The making of a saver's pictures from photographs of two kinds, natively:
// six JPEGs and six HEICs of the same scenes, each stored as makesaver
// stores it by default (StorePhoto, a fill square), against each kind's decoder alone (the JPEG
// library's full decode; libheif with libde265 through the maker's reader),
// and for the converted kind the stored size (of the square) and, stored
// whole, its PSNR against the HEIC's own decode. Prints one table; the median of RUNS runs.
//
//   bench_make RUNS JPEG... -- HEIC...
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "decoded_photo.h"
#include "jpeg_reading.h"
#include "make_saver.h"
#include "saver_writer.h"

namespace {

double Seconds(const std::function<void()> &work, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; i++) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The whole picture as RGB, top row first, through the reading layer.
struct Decoding {
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
};

int DecodeSteps(JpegDecoder *d, void *context) {
  Decoding *out = (Decoding *)context;
  jpeg_read_header(&d->cinfo, TRUE);
  JSAMPARRAY samples = ChooseBgrOutput(&d->cinfo);
  jpeg_start_decompress(&d->cinfo);
  out->width = (int)d->cinfo.output_width;
  out->height = (int)d->cinfo.output_height;
  out->rgb.resize((size_t)out->width * out->height * 3);
  while (d->cinfo.output_scanline < d->cinfo.output_height) {
    uint8_t *row = &out->rgb[(size_t)d->cinfo.output_scanline * out->width * 3];
    ReadBgrRow(&d->cinfo, samples, row);
    for (int x = 0; x < out->width; x++) std::swap(row[x * 3], row[x * 3 + 2]);
  }
  jpeg_finish_decompress(&d->cinfo);
  return 1;
}

std::vector<uint8_t> DecodeJpegRgb(const std::string &jpeg, int *width, int *height) {
  Decoding out;
  JpegDecoder d = {};
  OpenJpegMemory(&d, jpeg.data(), jpeg.size());
  if (DecodeJpeg(&d, DecodeSteps, &out) != 1) out = Decoding();
  CloseJpegDecoder(&d);
  *width = out.width;
  *height = out.height;
  return out.rgb;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: bench_make RUNS JPEG... -- HEIC...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  std::vector<std::string> jpegs, heics;
  bool second = false;
  for (int i = 2; i < argc; i++) {
    if (!strcmp(argv[i], "--")) second = true;
    else (second ? heics : jpegs).push_back(argv[i]);
  }
  std::vector<std::string> jpeg_bytes(jpegs.size()), heic_bytes(heics.size());
  for (size_t i = 0; i < jpegs.size(); i++) writer::ReadFileBytes(jpegs[i], &jpeg_bytes[i]);
  for (size_t i = 0; i < heics.size(); i++) writer::ReadFileBytes(heics[i], &heic_bytes[i]);

  const auto store_all = [](const std::vector<std::string> &photos, size_t *stored) {
    *stored = 0;
    for (const std::string &p : photos) {
      std::string stream, refusal;
      if (!maker::StorePhoto(p, maker::StoringChoice(), maker::PictureSquare(), &stream, &refusal)) {
        fprintf(stderr, "bench_make: %s\n", refusal.c_str());
        exit(1);
      }
      *stored += stream.size();
    }
  };
  size_t jpeg_stored = 0, heic_stored = 0;
  const double jpeg_store = Seconds([&] { store_all(jpeg_bytes, &jpeg_stored); }, runs);
  const double heic_store = Seconds([&] { store_all(heic_bytes, &heic_stored); }, runs);
  const double jpeg_decode = Seconds([&] {
    for (const std::string &p : jpeg_bytes) {
      int w, h;
      DecodeJpegRgb(p, &w, &h);
    }
  }, runs);
  const double heic_decode = Seconds([&] {
    for (const std::string &p : heic_bytes) {
      maker::DecodedPhoto d;
      std::string refusal;
      maker::ReadHeic(p, false, &d, &refusal);
    }
  }, runs);

  // The stored JPEG against the HEIC's own decode, over all six.
  double squared = 0, samples = 0;
  uint64_t pixels = 0;
  size_t sources = 0;
  for (const std::string &p : heic_bytes) {
    maker::DecodedPhoto d;
    std::string refusal, stream;
    maker::ReadHeic(p, false, &d, &refusal);
    maker::PictureSquare whole;  // the whole picture, to set against the decode
    whole.fit = maker::SquareFit::kStretch;
    maker::StoringChoice full;  // at its own size, as the decode is
    full.full_size = true;
    maker::StorePhoto(p, full, whole, &stream, &refusal);
    int w = 0, h = 0;
    const std::vector<uint8_t> rgb = DecodeJpegRgb(stream, &w, &h);
    if (w != d.width || h != d.height || d.bits != 8) continue;
    for (size_t i = 0; i < (size_t)w * h; i++)
      for (int c = 0; c < 3; c++) {
        const double e = (double)rgb[i * 3 + c] - d.rgba8[i * 4 + c];
        squared += e * e;
        samples++;
      }
    pixels += (uint64_t)w * h;
    sources += p.size();
  }
  const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / samples));

  printf("| six photographs | stored by the maker | decoded alone | source bytes | stored bytes |\n");
  printf("|---|---|---|---|---|\n");
  size_t jpeg_sources = 0;
  for (const std::string &p : jpeg_bytes) jpeg_sources += p.size();
  printf("| JPEG | %.2f s | %.2f s (libjpeg-turbo) | %.1f MB | %.1f MB |\n", jpeg_store, jpeg_decode,
         jpeg_sources / 1e6, jpeg_stored / 1e6);
  printf("| HEIC | %.2f s | %.2f s (libheif, libde265) | %.1f MB | %.1f MB |\n", heic_store,
         heic_decode, sources / 1e6, heic_stored / 1e6);
  printf("\nconverted HEIC: %.2f bytes a pixel, %.2f dB PSNR against the HEIC's own decode\n",
         (double)heic_stored / (double)pixels, psnr);
  return 0;
}
