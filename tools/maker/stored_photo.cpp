#include "stored_photo.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>
extern "C" {
#include <transupp.h>  // declares its functions for C only
}

#include "colour_spaces.h"
#include "exif_orientation.h"

// Control leaves the library through longjmp, so the step that calls it
// works only on the plain records of one Transcoding; the strings it
// fills belong to the caller.

namespace maker {
namespace {

// The turn that makes each EXIF orientation upright, by orientation.
constexpr JXFORM_CODE kUpright[9] = {JXFORM_NONE,     JXFORM_NONE,      JXFORM_FLIP_H,
                                     JXFORM_ROT_180,  JXFORM_FLIP_V,    JXFORM_TRANSPOSE,
                                     JXFORM_ROT_90,   JXFORM_TRANSVERSE, JXFORM_ROT_270};

constexpr size_t kOutputChunk = 64 * 1024;

struct Transcoding {
  jpeg_decompress_struct src;
  jpeg_compress_struct dst;
  jpeg_error_mgr err;
  jmp_buf resume;
  jpeg_destination_mgr dest;
  std::string *out;
  JOCTET chunk[kOutputChunk];
};

void ErrorExit(j_common_ptr cinfo) {
  Transcoding *t = (Transcoding *)cinfo->client_data;
  longjmp(t->resume, 1);
}
// Warnings (corrupt data the library steps over) are not the user's
// business: the saver decodes the same stream the same way.
void QuietMessage(j_common_ptr) {}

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

// Returns 1 with the stream appended to *t->out, 0 when the library met a
// fatal error (t->err holds it), -1 for a colour space the saver cannot show.
int Transcode(Transcoding *t, const std::string &photo, bool keep_metadata) {
  memset(&t->src, 0, sizeof t->src);
  memset(&t->dst, 0, sizeof t->dst);
  t->src.err = t->dst.err = jpeg_std_error(&t->err);
  t->err.error_exit = ErrorExit;
  t->err.output_message = QuietMessage;
  t->src.client_data = t->dst.client_data = t;
  if (setjmp(t->resume)) {
    jpeg_destroy_compress(&t->dst);
    jpeg_destroy_decompress(&t->src);
    return 0;
  }
  jpeg_create_decompress(&t->src);
  jpeg_mem_src(&t->src, (const unsigned char *)photo.data(), (unsigned long)photo.size());
  if (keep_metadata) jcopy_markers_setup(&t->src, JCOPYOPT_ALL);
  else jpeg_save_markers(&t->src, JPEG_APP0 + 1, 0xFFFF);  // read for the orientation only
  jpeg_read_header(&t->src, TRUE);
  if (!IsShownColourSpace(t->src.out_color_space)) {
    jpeg_destroy_decompress(&t->src);
    return -1;
  }

  jpeg_transform_info turn;
  memset(&turn, 0, sizeof turn);
  turn.transform = kUpright[Orientation(&t->src)];
  turn.trim = TRUE;
  jtransform_request_workspace(&t->src, &turn);
  jvirt_barray_ptr *coefficients = jpeg_read_coefficients(&t->src);

  jpeg_create_compress(&t->dst);
  jpeg_copy_critical_parameters(&t->src, &t->dst);
  jvirt_barray_ptr *turned =
      jtransform_adjust_parameters(&t->src, &t->dst, coefficients, &turn);
  t->dst.arith_code = FALSE;
  t->dst.optimize_coding = TRUE;
  t->dest.init_destination = InitDestination;
  t->dest.empty_output_buffer = EmptyOutput;
  t->dest.term_destination = TermDestination;
  t->dst.dest = &t->dest;
  jpeg_write_coefficients(&t->dst, turned);
  if (keep_metadata) {
    if (turn.transform != JXFORM_NONE)
      for (jpeg_saved_marker_ptr m = t->src.marker_list; m; m = m->next)
        if (IsExif(m)) MarkExifUpright(m->data, m->data_length);
    jcopy_markers_execute(&t->src, &t->dst, JCOPYOPT_ALL);
  }
  jtransform_execute_transformation(&t->src, &t->dst, coefficients, &turn);
  jpeg_finish_compress(&t->dst);
  jpeg_destroy_compress(&t->dst);
  jpeg_finish_decompress(&t->src);
  jpeg_destroy_decompress(&t->src);
  return 1;
}

// Why the library could not read the stream, for the user.
std::string LibraryRefusal(j_common_ptr cinfo) {
  const jpeg_error_mgr &err = *cinfo->err;
  if (err.msg_code == JERR_BAD_PRECISION)
    return "is a " + std::to_string(err.msg_parm.i[0]) +
           "-bit JPEG; the saver shows 8-bit pictures only";
  const int sof = err.msg_parm.i[0];
  if (err.msg_code == JERR_SOF_UNSUPPORTED &&
      (sof == 0xC3 || sof == 0xC7 || sof == 0xCB || sof == 0xCF))
    return "is a lossless JPEG, which the saver cannot decode";
  char message[JMSG_LENGTH_MAX];
  (*err.format_message)(cinfo, message);
  return std::string("cannot be read as a JPEG: ") + message;
}

}  // namespace

int MakeStoredStream(const std::string &photo, bool keep_metadata, std::string *stream,
                     std::string *refusal) {
  if (photo.size() < 4 || (unsigned char)photo[0] != 0xFF || (unsigned char)photo[1] != 0xD8) {
    *refusal = "is not a JPEG file";
    return 0;
  }
  std::unique_ptr<Transcoding> t(new Transcoding);
  stream->clear();
  t->out = stream;
  const int done = Transcode(t.get(), photo, keep_metadata);
  if (done == 0) *refusal = LibraryRefusal((j_common_ptr)&t->src);
  if (done < 0)
    *refusal = "has a colour space the saver cannot show (it shows grayscale, colour and CMYK)";
  if (done != 1) stream->clear();
  return done == 1;
}

}  // namespace maker
