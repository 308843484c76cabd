/*
 * Compresses pictures in memory with the JPEG library, taking each pixel's colour from a callback.
 * EncodeJpeg sets the source format, lets the library fill in its defaults, overrides them from
 * the options, then feeds one row at a time; SolidJpeg is the same with a constant colour. The
 * library's standard error handler ends the process on a fatal error, so no failure is returned.
 */
#include "jpeg_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace fixture {

std::string EncodeJpeg(int width, int height, const PixelFn &pixel, const JpegOptions &o,
                       Space space) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char *mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  const int components = space == Space::Rgb ? 3 : space == Space::Gray ? 1 : 4;
  cinfo.input_components = components;
  cinfo.in_color_space = space == Space::Rgb ? JCS_RGB : space == Space::Gray ? JCS_GRAYSCALE : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // The defaults for CMYK input store CMYK; this switches only the stored form, and the library
  // converts the samples.
  if (space == Space::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  cinfo.density_unit = (UINT8)o.density_unit;
  cinfo.X_density = (UINT16)o.x_density;
  cinfo.Y_density = (UINT16)o.y_density;
  cinfo.arith_code = o.arithmetic ? TRUE : FALSE;
  // Has to follow the colour space calls, which set the sampling factors themselves.
  if (o.full_chroma)
    for (int c = 0; c < cinfo.num_components; c++)
      cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  // The scan script is built from the colour space and components chosen above, so this comes
  // after them.
  if (o.progressive) jpeg_simple_progression(&cinfo);
  const bool plain_inks = space == Space::Cmyk && !o.adobe_inks;
  if (plain_inks) cinfo.write_Adobe_marker = FALSE;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row((size_t)width * components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = (int)cinfo.next_scanline;
    for (int x = 0; x < width; x++) {
      Rgb p = pixel(x, y);
      unsigned char *out = &row[(size_t)x * components];
      if (space == Space::Rgb) {
        out[0] = p.r, out[1] = p.g, out[2] = p.b;
      } else if (space == Space::Gray) {
        // Integer luma with weights that add up to 1000: pure red gives 255 * 299 / 1000 = 76.
        out[0] = (unsigned char)((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
      } else if (plain_inks) {
        out[0] = (unsigned char)(255 - p.r), out[1] = (unsigned char)(255 - p.g),
        out[2] = (unsigned char)(255 - p.b), out[3] = 0;
      } else {  // Adobe-style inverted CMYK, as photo tools write it
        out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = 255;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // Copied out first, because the library's buffer is released with free below.
  std::string bytes((const char *)mem, size);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return bytes;
}

std::string SolidJpeg(int width, int height, Rgb colour, const JpegOptions &options) {
  return EncodeJpeg(width, height, [colour](int, int) { return colour; }, options);
}

}  // namespace fixture
