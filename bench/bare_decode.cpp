#include "bare_decode.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "decode_scale.h"

namespace {

struct BareError {
  jpeg_error_mgr pub;
  jmp_buf resume;
};

void BareErrorExit(j_common_ptr cinfo) { longjmp(((BareError *)cinfo->err)->resume, 1); }

// Opens the file at offset and reads the stream's header into cinfo; then
// runs step (which may only use library records, as a jump may leave it).
// A block the step leaves in *image is freed on failure, else handed to
// *kept when there is one.
template <typename Step>
int WithStream(const char *path, int32_t offset, Step step, unsigned char **kept = nullptr) {
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  if (fseek(f, offset, SEEK_SET) != 0) {
    fclose(f);
    return 0;
  }
  jpeg_decompress_struct cinfo;
  BareError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = BareErrorExit;
  unsigned char *volatile image = nullptr;
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    free(image);
    fclose(f);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  step(&cinfo, (unsigned char **)&image);
  jpeg_destroy_decompress(&cinfo);
  if (kept)
    *kept = image;
  else
    free(image);
  fclose(f);
  return 1;
}

}  // namespace

unsigned char *BareDecode(const char *path, int32_t offset, int eighths, size_t min_size) {
  unsigned char *kept = nullptr;
  const int ok = WithStream(
      path, offset,
      [min_size, eighths](j_decompress_ptr cinfo, unsigned char **image) {
        cinfo->scale_num = (unsigned)eighths;
        cinfo->scale_denom = kDecodeScaleDenominator;
        jpeg_start_decompress(cinfo);
        const size_t row = (size_t)cinfo->output_width * cinfo->output_components;
        const size_t size = row * cinfo->output_height;
        *image = (unsigned char *)malloc(size > min_size ? size : min_size);
        if (!*image) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
        // Rows straight into their place, as many at a time as the library
        // gives: the least a decode to memory can do.
        JSAMPROW rows[16];
        while (cinfo->output_scanline < cinfo->output_height) {
          for (JDIMENSION r = 0; r < 16; r++) {
            const JDIMENSION y = cinfo->output_scanline + r;
            rows[r] = *image + row * (y < cinfo->output_height ? y : cinfo->output_height - 1);
          }
          jpeg_read_scanlines(cinfo, rows, 16);
        }
        jpeg_finish_decompress(cinfo);
      },
      &kept);
  return ok ? kept : nullptr;
}

int JpegSize(const char *path, int32_t offset, uint32_t *width, uint32_t *height) {
  return WithStream(path, offset, [&](j_decompress_ptr cinfo, unsigned char **) {
    *width = cinfo->image_width;
    *height = cinfo->image_height;
  });
}
