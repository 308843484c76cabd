// Any bytes as a photograph of one kind (PHOTO_KIND: HEIC, PNG, WebP, or a
// JPEG of other colours than sRGB's: its ICC profile, EXIF's Adobe RGB)
// through the maker's whole conversion, from reading it to the JPEG it
// writes, with and without its metadata kept (the first input byte chooses).
// A conversion that succeeds must give one JPEG stream the reading layer
// decodes back whole, within the readers' bound of pixels and of 8192 a
// side; one that fails must say why and give nothing.
//
// Decoding costs time in proportion to the picture's size, which the
// fuzzer soon learns to raise: a picture claiming more than kMaxPixels goes
// no further, told by the same libraries' own header readers. Every
// decoding path is reached by small pictures as well as by large ones.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <libheif/heif.h>
#include <png.h>
#include <webp/demux.h>

#include "decoded_photo.h"
#include "jpeg_reading.h"
#include "photo_conversion.h"

namespace {

constexpr uint64_t kMaxPixels = 512 * 512;

uint32_t BE32(const uint8_t *p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// A JPEG's sides from its first frame header; none found, it is refused
// the same way by the conversion.
bool SmallJpeg(const uint8_t *data, size_t size) {
  for (size_t i = 2; i + 9 <= size; i++) {
    const uint8_t m = data[i + 1];
    if (data[i] != 0xFF || m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    const uint64_t height = (uint64_t)data[i + 5] << 8 | data[i + 6];
    const uint64_t width = (uint64_t)data[i + 7] << 8 | data[i + 8];
    return width * height <= kMaxPixels;
  }
  return true;
}

bool Small(const uint8_t *data, size_t size) {
  const maker::PhotoKind kind = maker::PhotoKind::PHOTO_KIND;
  if (kind == maker::PhotoKind::kJpeg) return SmallJpeg(data, size);
  if (kind == maker::PhotoKind::kPng)  // the IHDR chunk's sides, right after the signature
    return size >= 24 && (uint64_t)BE32(data + 16) * BE32(data + 20) <= kMaxPixels;
  if (kind == maker::PhotoKind::kWebp) {
    WebPData webp = {data, size};
    WebPDemuxer *demux = WebPDemux(&webp);
    if (!demux) return true;  // refused the same way by the conversion
    const uint64_t pixels = (uint64_t)WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH) *
                            WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
    WebPDemuxDelete(demux);
    return pixels <= kMaxPixels;
  }
  heif_context *context = heif_context_alloc();
  bool small = true;
  heif_image_handle *handle = nullptr;
  if (heif_context_read_from_memory_without_copy(context, data, size, nullptr).code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
    small = (uint64_t)heif_image_handle_get_width(handle) * heif_image_handle_get_height(handle) <=
            kMaxPixels;
    heif_image_handle_release(handle);
  }
  heif_context_free(context);
  return small;
}

// The reading layer decodes the whole stream back, as the saver reads it.
int ReadBackSteps(JpegDecoder *d, void *context) {
  jpeg_read_header(&d->cinfo, TRUE);
  JSAMPARRAY samples = ChooseBgrOutput(&d->cinfo);
  jpeg_start_decompress(&d->cinfo);
  unsigned char *row = (unsigned char *)context;
  if ((uint64_t)d->cinfo.output_width * d->cinfo.output_height > maker::kMaxDecodedPixels ||
      d->cinfo.output_width > 8192)
    return 0;
  while (d->cinfo.output_scanline < d->cinfo.output_height) ReadBgrRow(&d->cinfo, samples, row);
  jpeg_finish_decompress(&d->cinfo);
  return 1;
}

bool ReadsBack(const std::string &jpeg) {
  static unsigned char row[8192 * 3];
  JpegDecoder d = {};
  OpenJpegMemory(&d, jpeg.data(), jpeg.size());
  const int done = DecodeJpeg(&d, ReadBackSteps, row);
  CloseJpegDecoder(&d);
  return done == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || !Small(data + 1, size - 1)) return 0;
  const bool keep = data[0] & 1;
  const std::string photo((const char *)data + 1, size - 1);
  std::string jpeg, refusal;
  if (maker::ConvertPhotoToJpeg(photo, maker::PhotoKind::PHOTO_KIND, keep, &jpeg, &refusal)) {
    if (!ReadsBack(jpeg)) abort();
  } else if (refusal.empty() || !jpeg.empty()) {
    abort();
  }
  return 0;
}
