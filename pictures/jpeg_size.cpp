/*
 * Gets a stream's declared size by running one header-only step inside the reading layer's error
 * frame, then closing the decoder.
 */
#include "jpeg_size.h"

#include "jpeg_reading.h"

namespace {

struct Size {
  uint32_t width, height;
};

int ReadHeaderSteps(JpegDecoder *d, void *context) {
  jpeg_read_header(&d->cinfo, TRUE);
  Size *size = (Size *)context;
  size->width = d->cinfo.image_width;
  size->height = d->cinfo.image_height;
  return 1;
}

}  // namespace

int ReadJpegSize(const char *data_path, int32_t offset, uint32_t *width, uint32_t *height) {
  *width = *height = 0;
  JpegDecoder d;
  if (!OpenJpegFile(&d, data_path, offset)) return 0;
  Size size = {0, 0};
  const int read = DecodeJpeg(&d, ReadHeaderSteps, &size);
  CloseJpegDecoder(&d);
  // A fatal error gives kJpegStepsFailed (-1), so both outputs keep their zeros.
  if (read != 1) return 0;
  *width = size.width;
  *height = size.height;
  return 1;
}
