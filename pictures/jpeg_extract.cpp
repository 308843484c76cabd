#include "jpeg_extract.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "bmp_layout.h"
#include "colour_spaces.h"
#include "decode_scale.h"

// Control leaves the library through longjmp, so nothing between setjmp and
// the library's frames may own a resource or have a destructor: the steps
// below are plain functions over the library's own records, and whatever
// the failure path releases lies in the error manager, in memory.

namespace {

// The library's standard error manager, with only error_exit replaced,
// followed by the point the error exit jumps back to and what the failure
// path must release.
struct ExtractErrorManager {
  jpeg_error_mgr pub;
  jmp_buf resume;
  unsigned char *volatile block;  // the picture being decoded into
  volatile uint64_t turn_bytes;   // 0, or the bytes begin was given
  const ExtractionTurns *turns;
};

// The library's progress monitor: called for every row it outputs and, for
// a stream of several scans, for every row of blocks it takes in before the
// first row comes out, so a stop asked meanwhile ends even a progressive
// stream's decoding soon. Stopping is no error of the stream: the failure
// path without a message.
void CheckStop(j_common_ptr cinfo) {
  ExtractErrorManager *err = (ExtractErrorManager *)cinfo->err;
  if (err->turns->stopped(err->turns->context)) longjmp(err->resume, 1);
}

void ExtractErrorExit(j_common_ptr cinfo) {
  ExtractErrorManager *err = (ExtractErrorManager *)cinfo->err;
  // The library's default writes the message to standard error only.
  (*cinfo->err->output_message)(cinfo);
  longjmp(err->resume, 1);
}

// The data file is read 4 KiB at a time by the library's source.
constexpr size_t kDataBufferSize = 64 * 1024;
// What a decoder holds besides its picture and whole-stream coefficients:
// its tables, the MCU rows of samples it upsamples from, and the run-time's
// file buffer.
constexpr uint64_t kDecoderBytes = 1024 * 1024;

void PutLE16(unsigned char *at, uint32_t value) {
  at[0] = (unsigned char)value;
  at[1] = (unsigned char)(value >> 8);
}

void PutLE32(unsigned char *at, uint32_t value) {
  PutLE16(at, value);
  PutLE16(at + 2, value >> 16);
}

// The 40-byte info header; every field not set stays 0.
void LayOutInfoHeader(j_decompress_ptr cinfo, uint32_t row_size, unsigned char *info) {
  memset(info, 0, kBmpInfoHeaderSize);
  PutLE32(info + 0, kBmpInfoHeaderSize);    // biSize
  PutLE32(info + 4, cinfo->output_width);   // biWidth
  PutLE32(info + 8, cinfo->output_height);  // biHeight: positive, bottom-up
  PutLE16(info + 12, 1);                    // biPlanes
  PutLE16(info + 14, 24);                   // biBitCount
  PutLE32(info + 20, row_size * cinfo->output_height);  // biSizeImage
  if (cinfo->density_unit == 2) {                       // dots per centimetre
    PutLE32(info + 24, cinfo->X_density * 100u);
    PutLE32(info + 28, cinfo->Y_density * 100u);
  }
}

// Bytes the decoding holds at once: the picture's block and, for a stream of
// several scans (progressive, or components in scans of their own), the
// coefficients of the whole stream at full size, two bytes each, which the
// library keeps until the last scan whatever the scale.
uint64_t ExtractionBytes(j_decompress_ptr cinfo, uint64_t block_size) {
  uint64_t bytes = block_size + kDecoderBytes;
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

// Ink and black of one channel to its light: Adobe's files (APP14 marker)
// store CMYK inverted, 255 meaning no ink; other files store ink itself.
inline JSAMPLE InkToLight(unsigned ink, unsigned black, bool inverted) {
  if (!inverted) ink = 255 - ink, black = 255 - black;
  return (JSAMPLE)((ink * black + 127) / 255);
}

// One decoded row of samples into its picture row as blue, green, red.
void ConvertRow(j_decompress_ptr cinfo, const JSAMPLE *in, unsigned char *out) {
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

// A colour stream the library would deliver as red, green, blue it delivers
// as blue, green, red, the same samples in the picture's order, straight
// into the picture's rows; grayscale and CMYK go through one row of samples.
// Returns that row, or nullptr for rows decoded in place.
JSAMPARRAY ChooseOutput(j_decompress_ptr cinfo) {
  if (!IsShownColourSpace(cinfo->out_color_space)) ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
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

}  // namespace

void *ExtractJpegToDib(const char *data_path, int32_t offset, int32_t max_side,
                       const PictureMemory &memory, const ExtractionTurns *turns) {
  FILE *data = fopen(data_path, "rb");
  if (!data) return nullptr;
  // A larger buffer than the run-time's few KiB moves the file in fewer
  // reads; without the memory for one the stream keeps its own.
  setvbuf(data, nullptr, _IOFBF, kDataBufferSize);
  // A negative offset names no stream; a failed seek would otherwise leave
  // the file at its start and decode whatever stream lies there.
  if (offset < 0 || fseek(data, offset, SEEK_SET) != 0) {
    fclose(data);
    return nullptr;
  }

  jpeg_decompress_struct cinfo;
  ExtractErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ExtractErrorExit;
  err.block = nullptr;
  err.turn_bytes = 0;
  err.turns = turns;
  jpeg_progress_mgr progress = {};
  progress.progress_monitor = CheckStop;
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    fclose(data);
    if (err.block) memory.release(err.block);
    if (err.turn_bytes && turns->end) turns->end(turns->context, err.turn_bytes);
    return nullptr;
  }
  jpeg_create_decompress(&cinfo);
  if (turns && turns->stopped) cinfo.progress = &progress;
  jpeg_stdio_src(&cinfo, data);
  jpeg_read_header(&cinfo, TRUE);
  // A picture whose bitmap at full size would not fit a bitmap file's 32-bit
  // size fails at every scale too, so a header claiming billions of pixels
  // costs no more work and memory at a scale than it did at full size.
  if (!BmpFitsSizeField(cinfo.image_width, cinfo.image_height))
    ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
  cinfo.scale_num = (unsigned)DecodeScaleEighths(cinfo.image_width, cinfo.image_height, max_side);
  cinfo.scale_denom = kDecodeScaleDenominator;
  JSAMPARRAY samples = ChooseOutput(&cinfo);
  // Within the full-size check above, so these fit in 32 bits.
  const uint32_t row_size = (uint32_t)BmpRowSize(cinfo.output_width);
  const uint32_t data_width = cinfo.output_width * 3;
  const uint32_t block_size = kBmpInfoHeaderSize + row_size * cinfo.output_height;

  if (turns && turns->begin) {
    const uint64_t bytes = ExtractionBytes(&cinfo, block_size);
    // Stopping is no error of the stream: the failure path, without a message.
    if (!turns->begin(turns->context, bytes)) longjmp(err.resume, 1);
    err.turn_bytes = bytes;
  }
  unsigned char *block = (unsigned char *)memory.allocate(block_size);
  if (!block) ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
  err.block = block;
  LayOutInfoHeader(&cinfo, row_size, block);

  jpeg_start_decompress(&cinfo);
  // The library delivers the top row first; the picture stores it last.
  unsigned char *const rows = block + kBmpInfoHeaderSize;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = rows + (size_t)row_size * (cinfo.output_height - 1 - cinfo.output_scanline);
    memset(row + data_width, 0, row_size - data_width);
    if (samples) {
      if (jpeg_read_scanlines(&cinfo, samples, 1) == 1) ConvertRow(&cinfo, samples[0], row);
    } else {
      // The library writes only the row's data_width bytes, so the pad
      // bytes zeroed above stay zero.
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  fclose(data);
  if (err.turn_bytes && turns->end) turns->end(turns->context, err.turn_bytes);
  return block;
}
