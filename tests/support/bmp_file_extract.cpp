#include "bmp_file_extract.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "decode_scale.h"

// Control leaves the library through longjmp, so nothing between setjmp and
// the library's frames may own a resource or have a destructor: the steps
// below are plain functions over the library's own records.

namespace {

// The library's standard error manager, with only error_exit replaced,
// followed by the point the error exit jumps back to.
struct ExtractErrorManager {
  jpeg_error_mgr pub;
  jmp_buf resume;
};

void ExtractErrorExit(j_common_ptr cinfo) {
  ExtractErrorManager *err = (ExtractErrorManager *)cinfo->err;
  // The library's default writes the message to standard error only.
  (*cinfo->err->output_message)(cinfo);
  longjmp(err->resume, 1);
}

struct BmpWriter;
using WriterStep = void (*)(j_decompress_ptr cinfo, BmpWriter *writer);
using PutRowsStep = void (*)(j_decompress_ptr cinfo, BmpWriter *writer, JDIMENSION rows);
using RowsStep = JSAMPARRAY (*)(j_decompress_ptr cinfo, BmpWriter *writer);

// The BMP output module, allocated from the decompressor's image pool. A BMP
// stores the bottom row first while the library delivers the top row first,
// so every row is kept, already in BMP form, until the finish step.
struct BmpWriter {
  // Where the library decodes the next row: the sample buffer, or, when the
  // library delivers the BMP's own blue, green, red, the whole image's next
  // row itself, which then needs no copy.
  RowsStep rows_for_read;
  PutRowsStep put_pixel_rows;  // chosen by the colour space decoded
  WriterStep finish_output;
  FILE *output_file;
  JSAMPARRAY buffer;  // one decoded row, filled by jpeg_read_scanlines
  JDIMENSION buffer_height;
  jvirt_sarray_ptr whole_image;  // output_height rows of row_width bytes
  // Bytes of pixels in a BMP row: three per pixel, whatever the number of
  // samples the stream decodes to.
  JDIMENSION data_width;
  JDIMENSION row_width;  // data_width rounded up to a multiple of 4
  int pad_bytes;
  JDIMENSION cur_output_row;
};

constexpr uint32_t kBmpHeaderSize = 14 + 40;
// The streams' buffers: the data file is read 4 KiB at a time by the
// library's source; the BMP file is written a row at a time.
constexpr size_t kDataBufferSize = 64 * 1024;
constexpr size_t kBmpBufferSize = 1024 * 1024;

void PutLE16(unsigned char *at, uint32_t value) {
  at[0] = (unsigned char)value;
  at[1] = (unsigned char)(value >> 8);
}

void PutLE32(unsigned char *at, uint32_t value) {
  PutLE16(at, value);
  PutLE16(at + 2, value >> 16);
}

// The next row of the whole image, for writing; the pad bytes are zeroed.
JSAMPROW NextImageRow(j_decompress_ptr cinfo, BmpWriter *w) {
  JSAMPARRAY rows = (*cinfo->mem->access_virt_sarray)((j_common_ptr)cinfo, w->whole_image,
                                                       w->cur_output_row, 1, TRUE);
  w->cur_output_row++;
  memset(rows[0] + w->data_width, 0, (size_t)w->pad_bytes);
  return rows[0];
}

JSAMPARRAY SampleBuffer(j_decompress_ptr, BmpWriter *w) { return w->buffer; }

// The library writes only the row's data_width bytes, so the pad bytes
// zeroed here stay zero.
JSAMPARRAY NextImageRowForRead(j_decompress_ptr cinfo, BmpWriter *w) {
  w->buffer[0] = NextImageRow(cinfo, w);
  return w->buffer;
}

// The row is already in place, in BMP order.
void PutBgrRows(j_decompress_ptr, BmpWriter *, JDIMENSION) {}

void PutGrayRows(j_decompress_ptr cinfo, BmpWriter *w, JDIMENSION rows) {
  for (JDIMENSION r = 0; r < rows; r++) {
    JSAMPROW out = NextImageRow(cinfo, w);
    const JSAMPLE *in = w->buffer[0];
    for (JDIMENSION x = cinfo->output_width; x > 0; x--, in++, out += 3)
      out[0] = out[1] = out[2] = in[0];
  }
}

// Ink and black of one channel to its light: Adobe's files (APP14 marker)
// store CMYK inverted, 255 meaning no ink; other files store ink itself.
inline JSAMPLE InkToLight(unsigned ink, unsigned black, bool inverted) {
  if (!inverted) ink = 255 - ink, black = 255 - black;
  return (JSAMPLE)((ink * black + 127) / 255);
}

void PutCmykRows(j_decompress_ptr cinfo, BmpWriter *w, JDIMENSION rows) {
  const bool inverted = cinfo->saw_Adobe_marker != FALSE;
  for (JDIMENSION r = 0; r < rows; r++) {
    JSAMPROW out = NextImageRow(cinfo, w);
    const JSAMPLE *in = w->buffer[0];
    for (JDIMENSION x = cinfo->output_width; x > 0; x--, in += 4, out += 3) {
      out[0] = InkToLight(in[2], in[3], inverted);
      out[1] = InkToLight(in[1], in[3], inverted);
      out[2] = InkToLight(in[0], in[3], inverted);
    }
  }
}

// The 14-byte file header and the 40-byte info header; every field not
// set stays 0.
void LayOutBmpHeaders(j_decompress_ptr cinfo, const BmpWriter *w, unsigned char *h) {
  memset(h, 0, kBmpHeaderSize);
  h[0] = 'B';
  h[1] = 'M';
  PutLE32(h + 2, kBmpHeaderSize + w->row_width * cinfo->output_height);  // bfSize
  PutLE32(h + 10, kBmpHeaderSize);                                        // bfOffBits
  unsigned char *info = h + 14;
  PutLE32(info + 0, 40);                    // biSize
  PutLE32(info + 4, cinfo->output_width);   // biWidth
  PutLE32(info + 8, cinfo->output_height);  // biHeight: positive, bottom-up
  PutLE16(info + 12, 1);                    // biPlanes
  PutLE16(info + 14, 24);                   // biBitCount
  if (cinfo->density_unit == 2) {           // dots per centimetre
    PutLE32(info + 24, cinfo->X_density * 100u);
    PutLE32(info + 28, cinfo->Y_density * 100u);
  }
}

// A write or flush that fails (a full or failing drive) ends the extraction
// through the error exit, like any other fatal error.
void FinishBmp(j_decompress_ptr cinfo, BmpWriter *w) {
  unsigned char headers[kBmpHeaderSize];
  LayOutBmpHeaders(cinfo, w, headers);
  if (fwrite(headers, 1, kBmpHeaderSize, w->output_file) != kBmpHeaderSize)
    ERREXIT(cinfo, JERR_FILE_WRITE);
  for (JDIMENSION r = cinfo->output_height; r > 0; r--) {
    JSAMPARRAY rows = (*cinfo->mem->access_virt_sarray)((j_common_ptr)cinfo, w->whole_image,
                                                         r - 1, 1, FALSE);
    if (fwrite(rows[0], 1, w->row_width, w->output_file) != w->row_width)
      ERREXIT(cinfo, JERR_FILE_WRITE);
  }
  if (fflush(w->output_file) != 0) ERREXIT(cinfo, JERR_FILE_WRITE);
}

BmpWriter *CreateBmpWriter(j_decompress_ptr cinfo) {
  BmpWriter *w = (BmpWriter *)(*cinfo->mem->alloc_small)((j_common_ptr)cinfo, JPOOL_IMAGE,
                                                         sizeof(BmpWriter));
  w->finish_output = FinishBmp;
  w->rows_for_read = SampleBuffer;
  // A colour stream the library would deliver as red, green, blue it
  // delivers as blue, green, red, the same samples in the BMP's order: its
  // rows are decoded straight into the whole image, with nothing to copy.
  if (cinfo->out_color_space == JCS_RGB) cinfo->out_color_space = JCS_EXT_BGR;
  jpeg_calc_output_dimensions(cinfo);
  switch (cinfo->out_color_space) {
    case JCS_EXT_BGR:
      w->rows_for_read = NextImageRowForRead;
      w->put_pixel_rows = PutBgrRows;
      break;
    case JCS_GRAYSCALE: w->put_pixel_rows = PutGrayRows; break;
    case JCS_CMYK: w->put_pixel_rows = PutCmykRows; break;
    default: ERREXIT(cinfo, JERR_CONVERSION_NOTIMPL);
  }
  // output_width is at most JPEG_MAX_DIMENSION, so these cannot overflow;
  // the file's 32-bit size field bounds the whole picture.
  w->data_width = cinfo->output_width * 3;
  w->row_width = (w->data_width + 3) & ~3u;
  w->pad_bytes = (int)(w->row_width - w->data_width);
  if ((uint64_t)w->row_width * cinfo->output_height > 0xFFFFFFFFu - kBmpHeaderSize)
    ERREXIT1(cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
  w->whole_image = (*cinfo->mem->request_virt_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE, FALSE,
                                                      w->row_width, cinfo->output_height, 1);
  w->cur_output_row = 0;
  // The decoded row holds output_components samples per pixel.
  JDIMENSION samples = cinfo->output_width * (JDIMENSION)cinfo->output_components;
  w->buffer = (*cinfo->mem->alloc_sarray)((j_common_ptr)cinfo, JPOOL_IMAGE,
                                          samples > w->row_width ? samples : w->row_width, 1);
  w->buffer_height = 1;
  return w;
}

}  // namespace

int ExtractJpegToBmp(const char *data_path, const char *bmp_path, int32_t offset, int32_t max_side) {
  FILE *data = fopen(data_path, "rb");
  if (!data) return 0;
  // Both streams get buffers larger than the run-time's few KiB, so that the
  // files move in fewer, larger reads and writes. Without the memory for
  // one a stream keeps its own buffer.
  setvbuf(data, nullptr, _IOFBF, kDataBufferSize);
  // A negative offset names no stream; a failed seek would otherwise leave
  // the file at its start and decode whatever stream lies there.
  if (offset < 0 || fseek(data, offset, SEEK_SET) != 0) {
    fclose(data);
    return 0;
  }
  FILE *bmp = fopen(bmp_path, "wb");
  if (!bmp) {
    fclose(data);
    return 0;
  }
  setvbuf(bmp, nullptr, _IOFBF, kBmpBufferSize);

  jpeg_decompress_struct cinfo;
  ExtractErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = ExtractErrorExit;
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    fclose(data);
    fclose(bmp);
    // A failed write leaves part of a picture; any other failure an empty
    // file, or a whole picture when only the stream's end was bad.
    if (err.pub.msg_code == JERR_FILE_WRITE) remove(bmp_path);
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, data);
  jpeg_read_header(&cinfo, TRUE);
  // A picture whose BMP at full size would not fit the file's 32-bit size
  // fails at every scale too, so a header claiming billions of pixels costs
  // no more work and memory at a scale than it did at full size.
  if ((uint64_t)((cinfo.image_width * 3 + 3) & ~3u) * cinfo.image_height >
      0xFFFFFFFFu - kBmpHeaderSize)
    ERREXIT1(&cinfo, JERR_IMAGE_TOO_BIG, JPEG_MAX_DIMENSION);
  cinfo.scale_num = (unsigned)DecodeScaleEighths(cinfo.image_width, cinfo.image_height, max_side);
  cinfo.scale_denom = kDecodeScaleDenominator;

  BmpWriter *writer = CreateBmpWriter(&cinfo);
  writer->output_file = bmp;
  jpeg_start_decompress(&cinfo);
  while (cinfo.output_scanline < cinfo.output_height) {
    JDIMENSION rows = jpeg_read_scanlines(&cinfo, writer->rows_for_read(&cinfo, writer),
                                          writer->buffer_height);
    writer->put_pixel_rows(&cinfo, writer, rows);
  }
  writer->finish_output(&cinfo, writer);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);

  fclose(data);
  // The run-time may still hold the file's last bytes until it is closed.
  if (fclose(bmp) != 0) {
    remove(bmp_path);
    return 0;
  }
  return 1;
}
