#include "picture_info.h"

#include <cstdio>
#include <memory>

#include <jerror.h>

#include "bmp_layout.h"
#include "jpeg_reading.h"
#include "reduced_mark.h"
#include "texture_budget.h"
#include "texture_side.h"

namespace info {
namespace {

struct Decoding {
  PictureInfo *info;
  const JpegContentSource *src;
  uint32_t start;  // the stream's offset
  uint64_t memory_limit;
  int32_t max_side;  // the largest texture side it may get; 0: decoded at full size
};

struct SpaceName {
  J_COLOR_SPACE space;
  const char *name;
};
constexpr SpaceName kSpaceNames[] = {
    {JCS_GRAYSCALE, "grayscale"}, {JCS_RGB, "RGB"},   {JCS_YCbCr, "YCbCr"},
    {JCS_CMYK, "CMYK"},           {JCS_YCCK, "YCCK"},
};

const char *NameOf(J_COLOR_SPACE space) {
  for (const SpaceName &s : kSpaceNames)
    if (s.space == space) return s.name;
  return "unknown colour space";
}

// The library calls, each of which may leave through the reading layer's
// FatalExit. Returns 1 when the stream was decoded to its end or to the end
// of the file, 0 when it is refused for its size.
int DecodeSteps(JpegDecoder *decoder, void *context) {
  const Decoding *d = (const Decoding *)context;
  j_decompress_ptr cinfo = &decoder->cinfo;
  PictureInfo *info = d->info;
  jpeg_save_markers(cinfo, JPEG_COM, 64);
  jpeg_read_header(cinfo, TRUE);
  info->header_read = true;
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
    if (m->marker == JPEG_COM &&
        ReadReducedMark(m->data, m->data_length, &info->reduced_from_width, &info->reduced_from_height))
      break;
  info->width = (int)cinfo->image_width;
  info->height = (int)cinfo->image_height;
  info->components = cinfo->num_components;
  info->precision = cinfo->data_precision;
  info->progressive = cinfo->progressive_mode != FALSE;
  info->arithmetic = cinfo->arith_code != FALSE;
  info->colour_space = NameOf(cinfo->jpeg_color_space);
  // The saver refuses a picture whose full-size BMP would pass 4 GiB at any
  // scale, and decodes the others at the scale their texture needs.
  char text[160];
  if (!BmpFitsSizeField(cinfo->image_width, cinfo->image_height)) {
    snprintf(text, sizeof text, "%u x %u pixels are too many for the saver's 4 GiB picture file",
             cinfo->image_width, cinfo->image_height);
    info->problem = text;
    return 0;
  }
  ChooseJpegScale(cinfo, d->max_side);
  // Any output the saver's decoder does not turn into blue, green, red it
  // refuses.
  JSAMPARRAY samples = ChooseBgrOutput(cinfo);
  const uint64_t picture = kBmpInfoHeaderSize + BmpRowSize(cinfo->output_width) * cinfo->output_height;
  // While decoding, the saver holds what its extraction counts; while it
  // makes the texture, the picture and the texture image.
  const uint64_t during_decode = JpegDecodingBytes(cinfo, picture);
  const uint64_t during_texture =
      picture + TextureBytes(TextureSide((int32_t)cinfo->output_width,
                                         (int32_t)cinfo->output_height, d->max_side));
  const uint64_t need = during_decode > during_texture ? during_decode : during_texture;
  if (need > d->memory_limit) {
    snprintf(text, sizeof text, "%u x %u pixels need about %u MiB in the saver, more than its %u",
             cinfo->output_width, cinfo->output_height, (unsigned)((need + (1 << 19)) >> 20),
             (unsigned)(d->memory_limit >> 20));
    info->problem = text;
    return 0;
  }
  cinfo->mem->max_memory_to_use =
      (long)(d->memory_limit > 0x7FFFFFFF ? 0x7FFFFFFF : d->memory_limit);
  jpeg_start_decompress(cinfo);
  // One row, decoded and converted as the saver's extraction does, over and
  // over: the picture is never held.
  JSAMPARRAY row =
      (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE, cinfo->output_width * 3, 1);
  // Once the file has ended, the rest of the picture is filled in grey and
  // nothing more can fail: decoding it would only cost time.
  while (!d->src->ran_out && cinfo->output_scanline < cinfo->output_height)
    ReadBgrRow(cinfo, samples, row[0]);
  if (!d->src->ran_out) jpeg_finish_decompress(cinfo);
  if (!d->src->ran_out) info->length = JpegContentBytesRead(*d->src, d->start);
  return 1;
}

// A readable reason for the library's fatal errors a user meets most.
std::string Reason(const JpegErrors &err) {
  switch (err.code) {
    case JERR_BAD_PRECISION:
      return std::string("a stream of more than 8 bits per sample (") + err.message + ")";
    case JERR_SOF_UNSUPPORTED:
      return std::string("a lossless or hierarchical stream (") + err.message + ")";
    default:
      return err.message;
  }
}

}  // namespace

PictureInfo ReadPictureInfo(const content::ContentFile &f, uint32_t offset, uint32_t file_size,
                            int32_t max_side, uint64_t memory_limit) {
  PictureInfo info;
  unsigned char start[2] = {0, 0};
  char text[96];
  if (offset >= file_size) {
    snprintf(text, sizeof text, "the offset lies past the file's end at %u", file_size);
    info.outcome = PictureInfo::kNoStream, info.problem = text;
    return info;
  }
  if (f.read_at(f.file, offset, start, 2) != 2 || start[0] != 0xFF || start[1] != 0xD8) {
    snprintf(text, sizeof text, "no JPEG stream starts there (its bytes are %02X %02X, not FF D8)",
             start[0], start[1]);
    info.outcome = PictureInfo::kNoStream, info.problem = text;
    return info;
  }

  std::unique_ptr<JpegContentSource> source(new JpegContentSource);
  JpegDecoder decoder;
  OpenJpegContent(&decoder, f, offset, source.get());
  const Decoding d = {&info, source.get(), offset, memory_limit, max_side};
  const int decoded = DecodeJpeg(&decoder, DecodeSteps, (void *)&d);
  if (decoded == kJpegStepsFailed) {
    info.outcome = PictureInfo::kFails, info.problem = Reason(decoder.errors);
  } else if (decoded == 0) {
    info.outcome = PictureInfo::kFails;
  } else if (source->ran_out) {
    info.outcome = PictureInfo::kDamaged;
    info.problem =
        "the file ends before the stream's end marker: the rest of the picture shows grey";
  } else if (decoder.errors.pub.num_warnings > 0) {
    info.outcome = PictureInfo::kDamaged;
    info.problem = std::string("the stream is damaged (") + decoder.errors.message + ")";
  } else {
    info.outcome = PictureInfo::kShows;
  }
  CloseJpegDecoder(&decoder);
  return info;
}

}  // namespace info
