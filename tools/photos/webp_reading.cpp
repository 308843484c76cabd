// WebP through libwebp: lossy or lossless, with or without alpha, and of an
// animation its first frame on the whole canvas; with its ICC profile and
// its EXIF orientation.
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

#include "decoded_photo.h"
#include "exif_orientation.h"

namespace maker {
namespace {

struct DemuxerDeleter {
  void operator()(WebPDemuxer *d) const { WebPDemuxDelete(d); }
};
struct AnimDecoderDeleter {
  void operator()(WebPAnimDecoder *d) const { WebPAnimDecoderDelete(d); }
};

std::string Chunk(WebPDemuxer *demux, const char *fourcc) {
  WebPChunkIterator chunk;
  std::string bytes;
  if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk))
    bytes.assign((const char *)chunk.chunk.bytes, chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
  return bytes;
}

}  // namespace

int ReadWebp(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal) {
  WebPData data = {(const uint8_t *)bytes.data(), bytes.size()};
  std::unique_ptr<WebPDemuxer, DemuxerDeleter> demux(WebPDemux(&data));
  if (!demux) {
    *refusal = "cannot be read as a WebP: the file is damaged or cut";
    return 0;
  }
  const uint32_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const uint32_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if ((uint64_t)width * height > kMaxDecodedPixels) {
    *refusal = TooManyPixels(width, height);
    return 0;
  }
  WebPAnimDecoderOptions options;
  WebPAnimDecoderOptionsInit(&options);
  options.color_mode = MODE_RGBA;
  options.use_threads = 0;
  std::unique_ptr<WebPAnimDecoder, AnimDecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
  uint8_t *canvas = nullptr;
  int timestamp = 0;
  if (!decoder || !WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || !canvas) {
    *refusal = "cannot be read as a WebP: its first picture does not decode";
    return 0;
  }
  photo->width = (int)width;
  photo->height = (int)height;
  photo->bits = 8;
  photo->rgba8.assign(canvas, canvas + (size_t)width * height * 4);
  photo->icc = Chunk(demux.get(), "ICCP");
  const std::string exif = Chunk(demux.get(), "EXIF");
  if (!exif.empty()) {
    const std::string payload = ExifPayloadOf(exif);
    photo->orientation = ReadExifOrientation((const unsigned char *)payload.data(), payload.size());
    if (keep_exif) photo->exif = payload;
  }
  return 1;
}

}  // namespace maker
