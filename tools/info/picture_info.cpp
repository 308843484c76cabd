#include "picture_info.h"

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "bmp_layout.h"
#include "colour_spaces.h"
#include "decode_scale.h"

namespace info {
namespace {

// The file is read in pieces of this size, as far as the decoder wants it:
// like the saver's decoder, it reads on past a stream that lacks its end
// marker into whatever follows it.
constexpr uint32_t kPiece = 64 * 1024;

struct StreamSource {
  jpeg_source_mgr pub;
  const content::ContentFile *file;
  uint32_t next;  // file offset of the next piece
  bool ran_out;   // the file ended before the stream did
  std::vector<JOCTET> *piece;
};

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf resume;
  int code;                       // the fatal error's message code
  char message[JMSG_LENGTH_MAX];  // the fatal error's text, else the first warning's
};

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  StreamSource src;
  PictureInfo *info;
  uint32_t start;  // the stream's offset
  uint64_t memory_limit;
  int32_t max_side;  // the largest texture side it may get; 0: decoded at full size
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// At the file's end the decoder gets an end marker and a warning, as the
// library's own file source gives it.
boolean FillInput(j_decompress_ptr cinfo) {
  StreamSource *s = (StreamSource *)cinfo->src;
  JOCTET *buffer = s->piece->data();
  uint32_t n = s->file->read_at(s->file->file, s->next, buffer, kPiece);
  if (n == 0) {
    if (!s->ran_out) WARNMS(cinfo, JWRN_JPEG_EOF);
    s->ran_out = true;
    buffer[0] = 0xFF;
    buffer[1] = JPEG_EOI;
    n = 2;
  } else {
    s->next += n;
  }
  s->pub.next_input_byte = buffer;
  s->pub.bytes_in_buffer = n;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  while ((size_t)count > cinfo->src->bytes_in_buffer) {
    count -= (long)cinfo->src->bytes_in_buffer;
    FillInput(cinfo);
  }
  cinfo->src->next_input_byte += count;
  cinfo->src->bytes_in_buffer -= (size_t)count;
}

void ErrorExit(j_common_ptr cinfo) {
  ErrorManager *err = (ErrorManager *)cinfo->err;
  err->code = err->pub.msg_code;
  (*err->pub.format_message)(cinfo, err->message);
  longjmp(err->resume, 1);
}

// Keeps the first warning's text; nothing is printed.
void EmitMessage(j_common_ptr cinfo, int level) {
  ErrorManager *err = (ErrorManager *)cinfo->err;
  if (level >= 0) return;
  if (err->pub.num_warnings++ == 0) (*err->pub.format_message)(cinfo, err->message);
}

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

// Coefficient memory the library holds for a stream of several scans.
uint64_t CoefficientBytes(j_decompress_ptr cinfo) {
  if (!jpeg_has_multiple_scans(cinfo)) return 0;
  uint64_t blocks = 0;
  for (int c = 0; c < cinfo->num_components; c++) {
    const jpeg_component_info &comp = cinfo->comp_info[c];
    const uint64_t h = comp.h_samp_factor ? comp.h_samp_factor : 1;
    const uint64_t v = comp.v_samp_factor ? comp.v_samp_factor : 1;
    blocks += (comp.width_in_blocks + h - 1) / h * h * ((comp.height_in_blocks + v - 1) / v * v);
  }
  return blocks * sizeof(JBLOCK);
}

// The library calls, each of which may leave through ErrorExit. Returns 1
// when the stream was decoded to its end or to the end of the file, 0 when
// it is refused for its size.
int DecodeSteps(Decoder *d) {
  j_decompress_ptr cinfo = &d->cinfo;
  PictureInfo *info = d->info;
  jpeg_read_header(cinfo, TRUE);
  info->header_read = true;
  info->width = (int)cinfo->image_width;
  info->height = (int)cinfo->image_height;
  info->components = cinfo->num_components;
  info->precision = cinfo->data_precision;
  info->progressive = cinfo->progressive_mode != FALSE;
  info->arithmetic = cinfo->arith_code != FALSE;
  info->colour_space = NameOf(cinfo->jpeg_color_space);
  // Any output the saver's decoder does not turn into its BMP it refuses.
  if (!IsShownColourSpace(cinfo->out_color_space)) ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  // The saver refuses a picture whose full-size BMP would pass 4 GiB at any
  // scale, and decodes the others at the scale their texture needs.
  char text[160];
  if (!BmpFitsSizeField(cinfo->image_width, cinfo->image_height)) {
    snprintf(text, sizeof text, "%u x %u pixels are too many for the saver's 4 GiB picture file",
             cinfo->image_width, cinfo->image_height);
    info->problem = text;
    return 0;
  }
  cinfo->scale_num =
      (unsigned)DecodeScaleEighths(cinfo->image_width, cinfo->image_height, d->max_side);
  cinfo->scale_denom = kDecodeScaleDenominator;
  jpeg_calc_output_dimensions(cinfo);
  const uint64_t rows = BmpRowSize(cinfo->output_width) * cinfo->output_height;
  // While decoding, the saver holds the whole picture (and the coefficients
  // of a stream of several scans); while it makes the texture, the loaded
  // picture and its 32-bit copy, four thirds as large.
  const uint64_t during_decode = rows + CoefficientBytes(cinfo);
  const uint64_t during_texture = rows + rows * 4 / 3;
  const uint64_t need = during_decode > during_texture ? during_decode : during_texture;
  if (need > d->memory_limit) {
    snprintf(text, sizeof text, "%u x %u pixels need about %u MiB in the saver, more than its %u",
             cinfo->output_width, cinfo->output_height, (unsigned)(need >> 20),
             (unsigned)(d->memory_limit >> 20));
    info->problem = text;
    return 0;
  }
  cinfo->mem->max_memory_to_use =
      (long)(d->memory_limit > 0x7FFFFFFF ? 0x7FFFFFFF : d->memory_limit);
  jpeg_start_decompress(cinfo);
  JSAMPARRAY row =
      (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE,
                                  cinfo->output_width * (JDIMENSION)cinfo->output_components, 1);
  // Once the file has ended, the rest of the picture is filled in grey and
  // nothing more can fail: decoding it would only cost time.
  while (!d->src.ran_out && cinfo->output_scanline < cinfo->output_height)
    jpeg_read_scanlines(cinfo, row, 1);
  if (!d->src.ran_out) jpeg_finish_decompress(cinfo);
  if (!d->src.ran_out)
    info->length = d->src.next - (uint32_t)cinfo->src->bytes_in_buffer - d->start;
  return 1;
}

// The one frame that returns to from the library's error exit.
int Decode(Decoder *d) {
  if (setjmp(d->err.resume)) return -1;
  return DecodeSteps(d);
}

// A readable reason for the library's fatal errors a user meets most.
std::string Reason(const ErrorManager &err) {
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

  std::vector<JOCTET> piece(kPiece);
  Decoder d;
  d.info = &info;
  d.start = offset;
  d.memory_limit = memory_limit;
  d.max_side = max_side;
  d.cinfo.err = jpeg_std_error(&d.err.pub);
  d.err.pub.error_exit = ErrorExit;
  d.err.pub.emit_message = EmitMessage;
  d.err.code = 0;
  d.err.message[0] = '\0';
  jpeg_create_decompress(&d.cinfo);
  d.src.pub.init_source = InitSource;
  d.src.pub.fill_input_buffer = FillInput;
  d.src.pub.skip_input_data = SkipInput;
  d.src.pub.resync_to_restart = jpeg_resync_to_restart;
  d.src.pub.term_source = TermSource;
  d.src.pub.next_input_byte = nullptr;
  d.src.pub.bytes_in_buffer = 0;
  d.src.file = &f;
  d.src.next = offset;
  d.src.ran_out = false;
  d.src.piece = &piece;
  d.cinfo.src = &d.src.pub;

  const int decoded = Decode(&d);
  if (decoded < 0) {
    info.outcome = PictureInfo::kFails, info.problem = Reason(d.err);
  } else if (decoded == 0) {
    info.outcome = PictureInfo::kFails;
  } else if (d.src.ran_out) {
    info.outcome = PictureInfo::kDamaged;
    info.problem =
        "the file ends before the stream's end marker: the rest of the picture shows grey";
  } else if (d.err.pub.num_warnings > 0) {
    info.outcome = PictureInfo::kDamaged;
    info.problem = std::string("the stream is damaged (") + d.err.message + ")";
  } else {
    info.outcome = PictureInfo::kShows;
  }
  jpeg_destroy_decompress(&d.cinfo);
  return info;
}

}  // namespace info
