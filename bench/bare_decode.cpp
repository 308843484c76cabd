/*
 * Decodes one JPEG stream into a single malloc block with tightly packed rows, top row first.
 * BareDecode opens the file and hands BareSteps to DecodeJpeg with a Bare as shared state: scale
 * and minimum size go in, the block comes out. Any result but 1 frees the block.
 */
#include "bare_decode.h"

#include <cstdlib>

#include <jerror.h>

#include "decode_scale.h"
#include "jpeg_reading.h"

namespace {

struct Bare {
  int eighths;
  size_t min_size;
  unsigned char *image;  // freed by the caller on failure
};

int BareSteps(JpegDecoder *d, void *context) {
  Bare *bare = (Bare *)context;
  j_decompress_ptr cinfo = &d->cinfo;
  jpeg_read_header(cinfo, TRUE);
  cinfo->scale_num = (unsigned)bare->eighths;
  cinfo->scale_denom = kDecodeScaleDenominator;
  jpeg_start_decompress(cinfo);
  const size_t row = (size_t)cinfo->output_width * cinfo->output_components;
  const size_t size = row * cinfo->output_height;
  // Stored in the context rather than a local, so BareDecode can still free the block if a later
  // library call abandons these steps.
  bare->image = (unsigned char *)malloc(size > bare->min_size ? size : bare->min_size);
  if (!bare->image) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  // Rows straight into their place, as many at a time as the library
  // gives: the least a decode to memory can do.
  JSAMPROW rows[16];
  while (cinfo->output_scanline < cinfo->output_height) {
    for (JDIMENSION r = 0; r < 16; r++) {
      const JDIMENSION y = cinfo->output_scanline + r;
      // Entries past the picture repeat the last row, keeping every pointer inside the block: with
      // 10 rows, entries 9 to 15 all point at row 9.
      rows[r] = bare->image + row * (y < cinfo->output_height ? y : cinfo->output_height - 1);
    }
    jpeg_read_scanlines(cinfo, rows, 16);
  }
  jpeg_finish_decompress(cinfo);
  return 1;
}

}  // namespace

unsigned char *BareDecode(const char *path, int32_t offset, int eighths, size_t min_size) {
  JpegDecoder d;
  if (!OpenJpegFile(&d, path, offset)) return nullptr;
  Bare bare = {eighths, min_size, nullptr};
  const int decoded = DecodeJpeg(&d, BareSteps, &bare);
  CloseJpegDecoder(&d);
  if (decoded == 1) return bare.image;
  free(bare.image);
  return nullptr;
}
