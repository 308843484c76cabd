#include "jpeg_extract.h"

#include <cstring>

#include <jerror.h>

#include "bmp_layout.h"
#include "jpeg_reading.h"

// The steps run in the reading layer's error frame (jpeg_reading.h): they
// own no resource, and whatever the failure path releases lies in the
// Extraction record.

namespace {

struct Extraction {
  int32_t max_side;
  const PictureMemory *memory;
  const ExtractionTurns *turns;
  jpeg_progress_mgr progress;
  unsigned char *block;  // the picture being decoded into
  uint64_t turn_bytes;   // 0, or the bytes begin was given
};

// The library's progress monitor: called for every row it outputs and, for
// a stream of several scans, for every row of blocks it takes in before the
// first row comes out, so a stop asked meanwhile ends even a progressive
// stream's decoding soon.
void CheckStop(j_common_ptr cinfo) {
  const Extraction *e = (const Extraction *)cinfo->client_data;
  if (e->turns->stopped(e->turns->context)) StopJpegSteps(cinfo);
}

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

int ExtractSteps(JpegDecoder *d, void *context) {
  Extraction *e = (Extraction *)context;
  j_decompress_ptr cinfo = &d->cinfo;
  const ExtractionTurns *turns = e->turns;
  if (turns && turns->stopped) cinfo->progress = &e->progress;
  jpeg_read_header(cinfo, TRUE);
  // A picture whose bitmap at full size would not fit a bitmap file's 32-bit
  // size fails at every scale too, so a header claiming billions of pixels
  // costs no more work and memory at a scale than it did at full size.
  if (!BmpFitsSizeField(cinfo->image_width, cinfo->image_height))
    ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
  ChooseJpegScale(cinfo, e->max_side);
  JSAMPARRAY samples = ChooseBgrOutput(cinfo);
  // Within the full-size check above, so these fit in 32 bits.
  const uint32_t row_size = (uint32_t)BmpRowSize(cinfo->output_width);
  const uint32_t data_width = cinfo->output_width * 3;
  const uint32_t block_size = kBmpInfoHeaderSize + row_size * cinfo->output_height;

  if (turns && turns->begin) {
    const uint64_t bytes = JpegDecodingBytes(cinfo, block_size);
    if (!turns->begin(turns->context, bytes)) StopJpegSteps((j_common_ptr)cinfo);
    e->turn_bytes = bytes;
  }
  unsigned char *block = (unsigned char *)e->memory->allocate(block_size);
  if (!block) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  e->block = block;
  LayOutInfoHeader(cinfo, row_size, block);

  jpeg_start_decompress(cinfo);
  // The library delivers the top row first; the picture stores it last.
  unsigned char *const rows = block + kBmpInfoHeaderSize;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = rows + (size_t)row_size * (cinfo->output_height - 1 - cinfo->output_scanline);
    // The library and the conversion write only the row's data_width
    // bytes: the pad bytes are zeroed here.
    memset(row + data_width, 0, row_size - data_width);
    ReadBgrRow(cinfo, samples, row);
  }
  jpeg_finish_decompress(cinfo);
  return 1;
}

}  // namespace

void *ExtractJpegToDib(const char *data_path, int32_t offset, int32_t max_side,
                       const PictureMemory &memory, const ExtractionTurns *turns) {
  JpegDecoder d;
  if (!OpenJpegFile(&d, data_path, offset)) return nullptr;
  Extraction e = {max_side, &memory, turns, {}, nullptr, 0};
  e.progress.progress_monitor = CheckStop;
  d.cinfo.client_data = &e;
  const int done = DecodeJpeg(&d, ExtractSteps, &e);
  CloseJpegDecoder(&d);
  if (done != 1 && e.block) memory.release(e.block);
  if (e.turn_bytes && turns->end) turns->end(turns->context, e.turn_bytes);
  return done == 1 ? e.block : nullptr;
}
