#include "photo_encoding.h"

#include <cstdlib>
#include <memory>

#include "jpeg_reading.h"

namespace maker {
namespace {

// The steps run in the reading layer's error frame (its errors serve a
// compressor too), on the plain record of one Encoding.
struct Encoding {
  jpeg_compress_struct cinfo;
  JpegErrors errors;
  const uint8_t *samples;
  int width, height;
  bool bgr;
  const std::vector<JpegSegment> *segments;
  unsigned char *out;  // the library's memory destination: freed by the caller
  unsigned long out_size;
};

int EncodeSteps(void *context) {
  Encoding *e = (Encoding *)context;
  jpeg_create_compress(&e->cinfo);
  jpeg_mem_dest(&e->cinfo, &e->out, &e->out_size);
  e->cinfo.image_width = (JDIMENSION)e->width;
  e->cinfo.image_height = (JDIMENSION)e->height;
  e->cinfo.input_components = 3;
  e->cinfo.in_color_space = e->bgr ? JCS_EXT_BGR : JCS_RGB;
  jpeg_set_defaults(&e->cinfo);
  jpeg_set_quality(&e->cinfo, kEncodedQuality, TRUE);
  e->cinfo.comp_info[0].h_samp_factor = e->cinfo.comp_info[0].v_samp_factor = 1;  // 4:4:4
  e->cinfo.optimize_coding = TRUE;
  e->cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&e->cinfo, TRUE);
  for (const JpegSegment &s : *e->segments)
    if (s.payload.size() <= 65533)
      jpeg_write_marker(&e->cinfo, s.marker, (const JOCTET *)s.payload.data(),
                        (unsigned)s.payload.size());
  const size_t row = (size_t)e->width * 3;
  while (e->cinfo.next_scanline < e->cinfo.image_height) {
    JSAMPROW line = (JSAMPROW)(e->samples + e->cinfo.next_scanline * row);
    jpeg_write_scanlines(&e->cinfo, &line, 1);
  }
  jpeg_finish_compress(&e->cinfo);
  return 1;
}

}  // namespace

int EncodePictureJpeg(const uint8_t *samples, int width, int height, bool bgr,
                      const std::vector<JpegSegment> &segments, std::string *jpeg,
                      std::string *error) {
  // Zeroed, so that a compressor the steps never created destroys nothing.
  std::unique_ptr<Encoding> e(new Encoding());
  e->samples = samples;
  e->width = width;
  e->height = height;
  e->bgr = bgr;
  e->segments = &segments;
  e->cinfo.err = UseJpegErrors(&e->errors);
  const int done = RunJpegSteps(&e->errors, EncodeSteps, e.get()) == 1;
  jpeg_destroy_compress(&e->cinfo);
  if (done) jpeg->assign((const char *)e->out, e->out_size);
  free(e->out);
  if (!done) *error = e->errors.message;
  return done;
}

}  // namespace maker
