#include "stored_photo.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "jpeg_reading.h"

#include <jerror.h>
extern "C" {
#include <transupp.h>  // declares its functions for C only
}

#include "colour_spaces.h"
#include "exif_orientation.h"

// The steps run in the reading layer's error frame, on the plain records of
// one Transcoding; the strings they fill belong to the caller.

namespace maker {
namespace {

// The turn that makes each EXIF orientation upright, by orientation.
constexpr JXFORM_CODE kUpright[9] = {JXFORM_NONE,     JXFORM_NONE,      JXFORM_FLIP_H,
                                     JXFORM_ROT_180,  JXFORM_FLIP_V,    JXFORM_TRANSPOSE,
                                     JXFORM_ROT_90,   JXFORM_TRANSVERSE, JXFORM_ROT_270};

constexpr size_t kOutputChunk = 64 * 1024;

// The photograph's decoder is the reading layer's; its errors serve the
// writer of the stored stream too. Warnings (corrupt data the library
// steps over) are not the user's business: the saver decodes the same
// stream the same way.
struct Transcoding {
  JpegDecoder decoder;
  jpeg_compress_struct dst;
  jpeg_destination_mgr dest;
  std::string *out;
  bool keep_metadata;
  JOCTET chunk[kOutputChunk];
};

void InitDestination(j_compress_ptr cinfo) {
  Transcoding *t = (Transcoding *)cinfo->client_data;
  t->dest.next_output_byte = t->chunk;
  t->dest.free_in_buffer = kOutputChunk;
}
boolean EmptyOutput(j_compress_ptr cinfo) {
  Transcoding *t = (Transcoding *)cinfo->client_data;
  t->out->append((const char *)t->chunk, kOutputChunk);
  InitDestination(cinfo);
  return TRUE;
}
void TermDestination(j_compress_ptr cinfo) {
  Transcoding *t = (Transcoding *)cinfo->client_data;
  t->out->append((const char *)t->chunk, kOutputChunk - t->dest.free_in_buffer);
}

bool IsExif(jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && !memcmp(m->data, "Exif\0", 6);
}

int Orientation(j_decompress_ptr src) {
  for (jpeg_saved_marker_ptr m = src->marker_list; m; m = m->next)
    if (IsExif(m)) return ReadExifOrientation(m->data, m->data_length);
  return 1;
}

// Returns 1 with the stream appended to *t->out, 0 for a colour space the
// saver cannot show; a fatal error of the library leaves through the frame.
int TranscodeSteps(JpegDecoder *d, void *context) {
  Transcoding *t = (Transcoding *)context;
  j_decompress_ptr src = &d->cinfo;
  if (t->keep_metadata) jcopy_markers_setup(src, JCOPYOPT_ALL);
  else jpeg_save_markers(src, JPEG_APP0 + 1, 0xFFFF);  // read for the orientation only
  jpeg_read_header(src, TRUE);
  if (!IsShownColourSpace(src->out_color_space)) return 0;

  jpeg_transform_info turn;
  memset(&turn, 0, sizeof turn);
  turn.transform = kUpright[Orientation(src)];
  turn.trim = TRUE;
  jtransform_request_workspace(src, &turn);
  jvirt_barray_ptr *coefficients = jpeg_read_coefficients(src);

  t->dst.err = src->err;
  t->dst.client_data = t;
  jpeg_create_compress(&t->dst);
  jpeg_copy_critical_parameters(src, &t->dst);
  jvirt_barray_ptr *turned = jtransform_adjust_parameters(src, &t->dst, coefficients, &turn);
  t->dst.arith_code = FALSE;
  t->dst.optimize_coding = TRUE;
  t->dest.init_destination = InitDestination;
  t->dest.empty_output_buffer = EmptyOutput;
  t->dest.term_destination = TermDestination;
  t->dst.dest = &t->dest;
  jpeg_write_coefficients(&t->dst, turned);
  if (t->keep_metadata) {
    if (turn.transform != JXFORM_NONE)
      for (jpeg_saved_marker_ptr m = src->marker_list; m; m = m->next)
        if (IsExif(m)) MarkExifUpright(m->data, m->data_length);
    jcopy_markers_execute(src, &t->dst, JCOPYOPT_ALL);
  }
  jtransform_execute_transformation(src, &t->dst, coefficients, &turn);
  jpeg_finish_compress(&t->dst);
  jpeg_finish_decompress(src);
  return 1;
}

// Why the library could not read the stream, for the user.
std::string LibraryRefusal(const JpegErrors &errors) {
  const jpeg_error_mgr &err = errors.pub;
  if (errors.code == JERR_BAD_PRECISION)
    return "is a " + std::to_string(err.msg_parm.i[0]) +
           "-bit JPEG; the saver shows 8-bit pictures only";
  const int sof = err.msg_parm.i[0];
  if (errors.code == JERR_SOF_UNSUPPORTED &&
      (sof == 0xC3 || sof == 0xC7 || sof == 0xCB || sof == 0xCF))
    return "is a lossless JPEG, which the saver cannot decode";
  return std::string("cannot be read as a JPEG: ") + errors.message;
}

}  // namespace

int MakeStoredStream(const std::string &photo, bool keep_metadata, std::string *stream,
                     std::string *refusal) {
  if (photo.size() < 4 || (unsigned char)photo[0] != 0xFF || (unsigned char)photo[1] != 0xD8) {
    *refusal = "is not a JPEG file";
    return 0;
  }
  // Zeroed, so that a writer the steps never created destroys nothing.
  std::unique_ptr<Transcoding> t(new Transcoding());
  stream->clear();
  t->out = stream;
  t->keep_metadata = keep_metadata;
  OpenJpegMemory(&t->decoder, photo.data(), photo.size());
  const int done = DecodeJpeg(&t->decoder, TranscodeSteps, t.get());
  jpeg_destroy_compress(&t->dst);
  CloseJpegDecoder(&t->decoder);
  if (done == kJpegStepsFailed) *refusal = LibraryRefusal(t->decoder.errors);
  if (done == 0)
    *refusal = "has a colour space the saver cannot show (it shows grayscale, colour and CMYK)";
  if (done != 1) stream->clear();
  return done == 1;
}

}  // namespace maker
