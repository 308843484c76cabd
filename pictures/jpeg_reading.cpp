#include "jpeg_reading.h"

#include <cstring>

#include <jerror.h>

#include "colour_spaces.h"
#include "decode_scale.h"

namespace {

// The run-time's buffer for the file source. The library's source asks the
// run-time for 4 KiB at a time; a buffer larger than the run-time's few KiB
// moves the file in fewer reads. Without the memory for one the stream
// keeps its own.
constexpr size_t kFileBufferSize = 64 * 1024;

// What a decoder holds besides its picture and whole-stream coefficients:
// its tables, the MCU rows of samples it upsamples from, and the run-time's
// file buffer.
constexpr uint64_t kDecoderBytes = 1024 * 1024;

void FatalExit(j_common_ptr cinfo) {
  JpegErrors *errors = (JpegErrors *)cinfo->err;
  errors->code = errors->pub.msg_code;
  (*errors->pub.format_message)(cinfo, errors->message);
  longjmp(errors->resume, 1);
}

// Warnings (a corrupt marker or data the library steps over) are counted,
// the first one's words kept; trace messages are dropped.
void KeepFirstWarning(j_common_ptr cinfo, int level) {
  JpegErrors *errors = (JpegErrors *)cinfo->err;
  if (level >= 0) return;
  if (errors->pub.num_warnings++ == 0 && errors->code == 0)
    (*errors->pub.format_message)(cinfo, errors->message);
}

void Silent(j_common_ptr) {}

void InitContentSource(j_decompress_ptr) {}
void TermContentSource(j_decompress_ptr) {}

boolean FillContentInput(j_decompress_ptr cinfo) {
  JpegContentSource *s = (JpegContentSource *)cinfo->src;
  uint32_t n = s->file->read_at(s->file->file, s->next, s->piece, sizeof s->piece);
  if (n == 0) {
    if (!s->ran_out) WARNMS(cinfo, JWRN_JPEG_EOF);
    s->ran_out = true;
    s->piece[0] = 0xFF;
    s->piece[1] = JPEG_EOI;
    n = 2;
  } else {
    s->next += n;
  }
  s->pub.next_input_byte = s->piece;
  s->pub.bytes_in_buffer = n;
  return TRUE;
}

void SkipContentInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  while ((size_t)count > cinfo->src->bytes_in_buffer) {
    count -= (long)cinfo->src->bytes_in_buffer;
    FillContentInput(cinfo);
  }
  cinfo->src->next_input_byte += count;
  cinfo->src->bytes_in_buffer -= (size_t)count;
}

struct Decoding {
  JpegDecoder *d;
  int (*steps)(JpegDecoder *, void *);
  void *context;
};

int CreateAndRun(void *context) {
  Decoding *run = (Decoding *)context;
  JpegDecoder *d = run->d;
  jpeg_create_decompress(&d->cinfo);
  if (d->file)
    jpeg_stdio_src(&d->cinfo, d->file);
  else if (d->content)
    d->cinfo.src = &d->content->pub;
  else
    jpeg_mem_src(&d->cinfo, d->bytes, (unsigned long)d->size);
  return run->steps(d, run->context);
}

// Ink and black of one channel to its light: Adobe's files (APP14 marker)
// store CMYK inverted, 255 meaning no ink; other files store ink itself.
inline JSAMPLE InkToLight(unsigned ink, unsigned black, bool inverted) {
  if (!inverted) ink = 255 - ink, black = 255 - black;
  return (JSAMPLE)((ink * black + 127) / 255);
}

}  // namespace

jpeg_error_mgr *UseJpegErrors(JpegErrors *errors) {
  jpeg_std_error(&errors->pub);
  errors->pub.error_exit = FatalExit;
  errors->pub.emit_message = KeepFirstWarning;
  errors->pub.output_message = Silent;
  errors->code = 0;
  errors->message[0] = '\0';
  return &errors->pub;
}

int RunJpegSteps(JpegErrors *errors, int (*steps)(void *context), void *context) {
  if (setjmp(errors->resume)) return kJpegStepsFailed;
  return steps(context);
}

void StopJpegSteps(j_common_ptr cinfo) { longjmp(((JpegErrors *)cinfo->err)->resume, 1); }

uint32_t JpegContentBytesRead(const JpegContentSource &source, uint32_t start) {
  return source.next - (uint32_t)source.pub.bytes_in_buffer - start;
}

int OpenJpegFile(JpegDecoder *d, const char *path, int32_t offset) {
  *d = {};
  if (offset < 0) return 0;
  FILE *file = fopen(path, "rb");
  if (!file) return 0;
  setvbuf(file, nullptr, _IOFBF, kFileBufferSize);
  if (fseek(file, offset, SEEK_SET) != 0) {
    fclose(file);
    return 0;
  }
  d->file = file;
  return 1;
}

void OpenJpegMemory(JpegDecoder *d, const void *bytes, size_t size) {
  *d = {};
  d->bytes = (const unsigned char *)bytes;
  d->size = size;
}

void OpenJpegContent(JpegDecoder *d, const content::ContentFile &f, uint32_t offset,
                     JpegContentSource *source) {
  *d = {};
  source->pub.init_source = InitContentSource;
  source->pub.fill_input_buffer = FillContentInput;
  source->pub.skip_input_data = SkipContentInput;
  source->pub.resync_to_restart = jpeg_resync_to_restart;
  source->pub.term_source = TermContentSource;
  source->pub.next_input_byte = nullptr;
  source->pub.bytes_in_buffer = 0;
  source->file = &f;
  source->next = offset;
  source->ran_out = false;
  d->content = source;
}

int DecodeJpeg(JpegDecoder *d, int (*steps)(JpegDecoder *d, void *context), void *context) {
  // The decompressor's record was zeroed by the open, so that closing one
  // whose creation failed destroys nothing; creating it keeps err and
  // client_data.
  d->cinfo.err = UseJpegErrors(&d->errors);
  Decoding run = {d, steps, context};
  return RunJpegSteps(&d->errors, CreateAndRun, &run);
}

void CloseJpegDecoder(JpegDecoder *d) {
  jpeg_destroy_decompress(&d->cinfo);
  if (d->file) fclose(d->file);
  d->file = nullptr;
}

void ChooseJpegScale(j_decompress_ptr cinfo, int32_t max_side) {
  cinfo->scale_num = (unsigned)DecodeScaleEighths(cinfo->image_width, cinfo->image_height, max_side);
  cinfo->scale_denom = kDecodeScaleDenominator;
  jpeg_calc_output_dimensions(cinfo);
}

JSAMPARRAY ChooseBgrOutput(j_decompress_ptr cinfo) {
  if (!IsShownColourSpace(cinfo->out_color_space)) ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  // The same samples in the picture's order, straight into its rows.
  if (cinfo->out_color_space == JCS_RGB) cinfo->out_color_space = JCS_EXT_BGR;
  jpeg_calc_output_dimensions(cinfo);
  switch (cinfo->out_color_space) {
    case JCS_EXT_BGR: return nullptr;
    case JCS_GRAYSCALE:
    case JCS_CMYK:
      return (*cinfo->mem->alloc_sarray)(
          (j_common_ptr)cinfo, JPOOL_IMAGE,
          cinfo->output_width * (JDIMENSION)cinfo->output_components, 1);
    // Reached only by a space the shown spaces name and no case here turns.
    default: ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  }
  return nullptr;
}

void ReadBgrRow(j_decompress_ptr cinfo, JSAMPARRAY samples, unsigned char *out) {
  if (!samples) {
    jpeg_read_scanlines(cinfo, &out, 1);
    return;
  }
  if (jpeg_read_scanlines(cinfo, samples, 1) != 1) return;
  const JSAMPLE *in = samples[0];
  if (cinfo->out_color_space == JCS_GRAYSCALE) {
    for (JDIMENSION x = cinfo->output_width; x > 0; x--, in++, out += 3)
      out[0] = out[1] = out[2] = in[0];
    return;
  }
  const bool inverted = cinfo->saw_Adobe_marker != FALSE;
  for (JDIMENSION x = cinfo->output_width; x > 0; x--, in += 4, out += 3) {
    out[0] = InkToLight(in[2], in[3], inverted);
    out[1] = InkToLight(in[1], in[3], inverted);
    out[2] = InkToLight(in[0], in[3], inverted);
  }
}

uint64_t JpegDecodingBytes(j_decompress_ptr cinfo, uint64_t picture_bytes) {
  uint64_t bytes = picture_bytes + kDecoderBytes;
  if (!jpeg_has_multiple_scans(cinfo)) return bytes;
  int max_h = 1, max_v = 1;
  for (int i = 0; i < cinfo->num_components; i++) {
    if (cinfo->comp_info[i].h_samp_factor > max_h) max_h = cinfo->comp_info[i].h_samp_factor;
    if (cinfo->comp_info[i].v_samp_factor > max_v) max_v = cinfo->comp_info[i].v_samp_factor;
  }
  const uint64_t mcu_columns = (cinfo->image_width + 8u * max_h - 1) / (8u * max_h);
  const uint64_t mcu_rows = (cinfo->image_height + 8u * max_v - 1) / (8u * max_v);
  for (int i = 0; i < cinfo->num_components; i++) {
    const jpeg_component_info &c = cinfo->comp_info[i];
    bytes += mcu_columns * c.h_samp_factor * mcu_rows * c.v_samp_factor * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}
