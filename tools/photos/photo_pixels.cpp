// The pixels a photograph's header gives, read the way each kind's reader
// reads it, without decoding the picture.
#include <libheif/heif.h>
#include <webp/demux.h>

#include <memory>

#include "jpeg_reading.h"
#include "photo_kinds.h"

namespace maker {
namespace {

// Runs as a step inside DecodeJpeg, so a fatal library error leaves through its frame; TRUE makes
// a stream of tables without a picture such an error.
int ReadHeader(JpegDecoder *d, void *) { return jpeg_read_header(&d->cinfo, TRUE) == JPEG_HEADER_OK; }

uint64_t JpegPixels(const std::string &bytes) {
  JpegDecoder d = {};
  OpenJpegMemory(&d, bytes.data(), bytes.size());
  const int read = DecodeJpeg(&d, ReadHeader, nullptr);
  // The size is taken before the decoder closes, and any result but 1 gives 0.
  const uint64_t pixels = read == 1 ? (uint64_t)d.cinfo.image_width * d.cinfo.image_height : 0;
  CloseJpegDecoder(&d);
  return pixels;
}

// A PNG's first chunk is its IHDR: the width and height, big-endian, from
// byte 16 on.
uint64_t PngPixels(const std::string &bytes) {
  // Signature 8, chunk length 4, type 4, width 4 and height 4 make the 24 bytes needed.
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return 0;
  const auto word = [&bytes](size_t at) {
    uint32_t v = 0;
    // The cast stops bytes from 0x80 up being sign-extended over the earlier ones: 00 00 0F C0
    // gives 15 * 256 + 192 = 4032.
    for (size_t i = 0; i < 4; i++) v = v << 8 | (uint8_t)bytes[at + i];
    return (uint64_t)v;
  };
  return word(16) * word(20);
}

uint64_t WebpPixels(const std::string &bytes) {
  WebPData data = {(const uint8_t *)bytes.data(), bytes.size()};
  WebPDemuxer *demux = WebPDemux(&data);
  if (!demux) return 0;
  const uint64_t pixels = (uint64_t)WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH) *
                          WebPDemuxGetI(demux, WEBP_FF_CANVAS_HEIGHT);
  WebPDemuxDelete(demux);
  return pixels;
}

uint64_t HeicPixels(const std::string &bytes) {
  heif_context *context = heif_context_alloc();
  if (!context) return 0;
  uint64_t pixels = 0;
  heif_image_handle *handle = nullptr;
  // The context refers to the caller's bytes, which must outlive it; the handle is asked for only
  // once they parse.
  if (heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr).code ==
          heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok) {
    const int w = heif_image_handle_get_width(handle), h = heif_image_handle_get_height(handle);
    // A negative side cast to unsigned would become an enormous count.
    if (w > 0 && h > 0) pixels = (uint64_t)w * (uint64_t)h;
  }
  if (handle) heif_image_handle_release(handle);
  heif_context_free(context);
  return pixels;
}

}  // namespace

uint64_t PhotoPixelsOf(const std::string &bytes, PhotoKind kind) {
  switch (kind) {
    case PhotoKind::kJpeg: return JpegPixels(bytes);
    case PhotoKind::kHeic: return HeicPixels(bytes);
    case PhotoKind::kPng: return PngPixels(bytes);
    case PhotoKind::kWebp: return WebpPixels(bytes);
    // Leaves the switch for the 0 that means no size is known.
    case PhotoKind::kUnknown: break;
  }
  return 0;
}

}  // namespace maker
