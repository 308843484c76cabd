#include "stored_photo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "jpeg_reading.h"

#include <jerror.h>
extern "C" {
#include <transupp.h>  // declares its functions for C only
}

#include "bmp_layout.h"
#include "colour_spaces.h"
#include "exif_orientation.h"

// The steps run in the reading layer's error frame, on the plain records of
// one Transcoding; the strings they fill belong to the caller.

namespace maker {
namespace {

// The turn that makes each EXIF orientation upright, by orientation:
// whether it swaps width and height, and which edges lose their partial
// blocks to trimming (the transform code's own rules for each turn).
struct Turn {
  JXFORM_CODE code;
  bool transposes, trims_right, trims_bottom;
};
constexpr Turn kUpright[9] = {
    {JXFORM_NONE, false, false, false},      {JXFORM_NONE, false, false, false},
    {JXFORM_FLIP_H, false, true, false},     {JXFORM_ROT_180, false, true, true},
    {JXFORM_FLIP_V, false, false, true},     {JXFORM_TRANSPOSE, true, false, false},
    {JXFORM_ROT_90, true, true, false},      {JXFORM_TRANSVERSE, true, true, true},
    {JXFORM_ROT_270, true, false, true},
};

// A fit's bars are black. The face then shows the whole photograph framed,
// as a letterbox frames a film, and nothing that was not photographed: the
// edge's colour would smear each edge block's mean into stripes across the
// bars, and a mirror would double faces and horizons. The transform code
// extends a picture with zeroed blocks (mid grey), whose first coefficient
// the maker then sets to black's, by component, for each colour space a
// stored stream has.
struct BlackSamples {
  J_COLOR_SPACE space;
  int sample[4];
};
constexpr BlackSamples kBlack[] = {
    {JCS_GRAYSCALE, {0}},
    {JCS_YCbCr, {0, 128, 128}},
    {JCS_RGB, {0, 0, 0}},
    // Adobe's inverted inks, 0 full ink (255 where the stream has no Adobe
    // marker and holds the inks themselves).
    {JCS_CMYK, {0, 0, 0, 0}},
    // The luma of the inverted inks (255 decodes to full ink) and black ink.
    {JCS_YCCK, {255, 128, 128, 0}},
};

constexpr size_t kOutputChunk = 64 * 1024;

// The photograph's decoder is the reading layer's; its errors serve the
// writer of the stored stream too. Warnings (corrupt data the library
// steps over) are not the user's business: the saver decodes the same
// stream the same way.
struct Transcoding {
  JpegDecoder decoder;
  jpeg_compress_struct dst;
  jpeg_destination_mgr dest;
  jpeg_transform_info turn;
  std::string *out;
  bool keep_metadata;
  PictureSquare square;
  // The transform code extends only a picture it does not turn: a turned
  // picture to fit is turned first and given its bars in a second pass.
  bool square_later;
  UprightGeometry upright;  // told by the first pass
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

// The block boundary nearest want that keeps a cut within [0, room].
int OnBlockBoundary(int want, int room, int block) {
  const int nearest = (want + block / 2) / block * block;
  return nearest <= room ? nearest : want / block * block;
}

// Where a run of side pixels starts on an axis of length pixels, asked to
// start at asked (or centred).
int PlaceOnAxis(int length, int side, int block, int asked) {
  const int room = length - side;
  const int want = asked == kCentred ? room / 2 : asked < 0 ? 0 : asked > room ? room : asked;
  return OnBlockBoundary(want, room, block);
}

// The first coefficient of a flat block whose samples decode to sample (or
// past it, where the decoder clamps) with a quantizer step of q. A broken
// table's step of 0 decodes every such block to mid-grey, whatever its
// coefficient.
JCOEF FlatBlockCoefficient(int sample, int q) {
  if (q <= 0) return 0;
  const int scaled = (sample - CENTERJSAMPLE) * DCTSIZE;  // the first coefficient, unquantized
  return (JCOEF)(scaled < 0 ? -((-scaled + q - 1) / q) : (scaled + q - 1) / q);
}

// What the square step asks of the library.
enum SquareStep { kAsItIs, kCut, kBars, kLater };

// The steps' value for a fit whose square the saver could not show.
constexpr int kSquareTooLarge = 2;

// The upright picture's size after the turn's trimming, and its blocks.
UprightGeometry UprightOf(const jpeg_decompress_struct &src, const Turn &turn) {
  UprightGeometry g;
  const bool one = src.num_components == 1;  // a single component's block is one DCT block
  g.block_width = one ? DCTSIZE : src.max_h_samp_factor * DCTSIZE;
  g.block_height = one ? DCTSIZE : src.max_v_samp_factor * DCTSIZE;
  g.width = (int)src.image_width;
  g.height = (int)src.image_height;
  if (turn.transposes) std::swap(g.width, g.height), std::swap(g.block_width, g.block_height);
  if (turn.trims_right && g.width >= g.block_width) g.width = g.width / g.block_width * g.block_width;
  if (turn.trims_bottom && g.height >= g.block_height)
    g.height = g.height / g.block_height * g.block_height;
  return g;
}

// Sets the crop that makes the upright picture square as the pass asks.
// The place of a cut is worked out on the upright picture's size after the
// turn's trimming, so that the library keeps the square as given.
SquareStep PlanSquare(const UprightGeometry &g, const Turn &turn, const Transcoding &t,
                      jpeg_transform_info *info) {
  const int w = g.width, h = g.height, block_w = g.block_width, block_h = g.block_height;
  if (w == h || t.square.fit == SquareFit::kStretch) return kAsItIs;
  info->crop = TRUE;
  if (t.square.fit == SquareFit::kFill) {
    const SquareRegion r = FillSquare(w, h, block_w, block_h, t.square);
    info->crop_width = info->crop_height = (JDIMENSION)r.side;
    info->crop_width_set = info->crop_height_set = JCROP_FORCE;  // exactly the square
    info->crop_xoffset = (JDIMENSION)r.x;
    info->crop_yoffset = (JDIMENSION)r.y;
    info->crop_xoffset_set = info->crop_yoffset_set = JCROP_POS;
    return kCut;
  }
  // The extension keeps whole blocks across the bars only: a picture too
  // thin for one is stored as it is.
  const bool wide = w > h;
  if ((wide ? h < block_h : w < block_w)) {
    info->crop = FALSE;
    return kAsItIs;
  }
  if (turn.code != JXFORM_NONE) {
    info->crop = FALSE;
    return kLater;
  }
  const SquareRegion r = FitSquare(w, h, block_w, block_h);
  info->crop_width = info->crop_height = (JDIMENSION)r.side;
  info->crop_width_set = info->crop_height_set = JCROP_POS;
  info->crop_xoffset = (JDIMENSION)r.x;
  info->crop_yoffset = (JDIMENSION)r.y;
  info->crop_xoffset_set = info->crop_yoffset_set = JCROP_POS;
  return kBars;
}

// Sets every block the extension added to black. The picture's blocks are
// its whole MCUs, placed at the crop's offset, as the transform code copies
// them; every other block is a bar.
void PaintBarsBlack(Transcoding *t, jvirt_barray_ptr *coefficients) {
  const jpeg_compress_struct &dst = t->dst;
  const int *black = kBlack[0].sample;
  for (const BlackSamples &b : kBlack)
    if (b.space == dst.jpeg_color_space) black = b.sample;
  const bool plain_inks = dst.jpeg_color_space == JCS_CMYK && !dst.write_Adobe_marker;
  j_decompress_ptr src = &t->decoder.cinfo;
  const JDIMENSION mcu_cols = src->image_width / (JDIMENSION)(dst.max_h_samp_factor * DCTSIZE);
  const JDIMENSION mcu_rows = src->image_height / (JDIMENSION)(dst.max_v_samp_factor * DCTSIZE);
  const bool wider = dst.image_width > src->image_width;
  const bool taller = dst.image_height > src->image_height;
  for (int ci = 0; ci < dst.num_components && ci < 4; ci++) {
    const jpeg_component_info &comp = dst.comp_info[ci];
    const int sample = plain_inks ? 255 - black[ci] : black[ci];
    const JCOEF dc = FlatBlockCoefficient(sample, dst.quant_tbl_ptrs[comp.quant_tbl_no]->quantval[0]);
    const JDIMENSION x0 = t->turn.x_crop_offset * (JDIMENSION)comp.h_samp_factor;
    const JDIMENSION y0 = t->turn.y_crop_offset * (JDIMENSION)comp.v_samp_factor;
    const JDIMENSION x1 = x0 + mcu_cols * (JDIMENSION)comp.h_samp_factor;
    const JDIMENSION y1 = y0 + mcu_rows * (JDIMENSION)comp.v_samp_factor;
    for (JDIMENSION by = 0; by < comp.height_in_blocks; by++) {
      JBLOCKARRAY row =
          (*src->mem->access_virt_barray)((j_common_ptr)src, coefficients[ci], by, 1, TRUE);
      const bool row_is_bar = taller && (by < y0 || by >= y1);
      for (JDIMENSION bx = 0; bx < comp.width_in_blocks; bx++)
        if (row_is_bar || (wider && (bx < x0 || bx >= x1))) row[0][bx][0] = dc;
    }
  }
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

  const Turn &upright = kUpright[Orientation(src)];
  jpeg_transform_info &turn = t->turn;
  memset(&turn, 0, sizeof turn);
  turn.transform = upright.code;
  turn.trim = TRUE;
  const UprightGeometry geometry = UprightOf(*src, upright);
  // A second pass starts from the first one's upright picture.
  if (!t->square_later) t->upright = geometry;
  const SquareStep step = PlanSquare(geometry, upright, *t, &turn);
  // A thin strip fitted becomes a square of its long side: past the bitmap
  // the saver decodes into, it would show nothing, and its blocks alone
  // would take gigabytes to write.
  if (step == kBars && !BmpFitsSizeField(turn.crop_width, turn.crop_height)) return kSquareTooLarge;
  t->square_later = step == kLater;
  jtransform_request_workspace(src, &turn);
  jvirt_barray_ptr *coefficients = jpeg_read_coefficients(src);

  t->dst.err = src->err;
  t->dst.client_data = t;
  jpeg_create_compress(&t->dst);
  jpeg_copy_critical_parameters(src, &t->dst);
  jvirt_barray_ptr *turned = jtransform_adjust_parameters(src, &t->dst, coefficients, &turn);
  // Adobe's marker says a CMYK stream's inks are inverted, and the saver
  // reads them so: the stored stream keeps the photograph's word for it.
  if (src->jpeg_color_space == JCS_CMYK) t->dst.write_Adobe_marker = src->saw_Adobe_marker;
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
  if (step == kBars) PaintBarsBlack(t, turned);
  jpeg_finish_compress(&t->dst);
  jpeg_finish_decompress(src);
  return 1;
}

struct GeometryReading {
  UprightGeometry *geometry;
};

int UprightGeometrySteps(JpegDecoder *d, void *context) {
  j_decompress_ptr src = &d->cinfo;
  jpeg_save_markers(src, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(src, TRUE);
  *((GeometryReading *)context)->geometry = UprightOf(*src, kUpright[Orientation(src)]);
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

SquareRegion FillSquare(int width, int height, int block_width, int block_height,
                        const PictureSquare &asked) {
  SquareRegion r;
  r.side = width < height ? width : height;
  r.x = PlaceOnAxis(width, r.side, block_width, asked.x);
  r.y = PlaceOnAxis(height, r.side, block_height, asked.y);
  return r;
}

SquareRegion FitSquare(int width, int height, int block_width, int block_height) {
  SquareRegion r;
  const bool wide = width > height;
  r.side = wide ? width : height;
  r.x = wide ? 0 : PlaceOnAxis(r.side, width, block_width, kCentred);
  r.y = wide ? PlaceOnAxis(r.side, height, block_height, kCentred) : 0;
  return r;
}

int ReadUprightGeometry(const std::string &photo, UprightGeometry *geometry) {
  JpegDecoder d;
  OpenJpegMemory(&d, photo.data(), photo.size());
  GeometryReading reading = {geometry};
  const int done = DecodeJpeg(&d, UprightGeometrySteps, &reading) == 1;
  CloseJpegDecoder(&d);
  return done;
}

int MakeStoredStream(const std::string &photo, bool keep_metadata, const PictureSquare &square,
                     std::string *stream, std::string *refusal, UprightGeometry *geometry) {
  if (photo.size() < 4 || (unsigned char)photo[0] != 0xFF || (unsigned char)photo[1] != 0xD8) {
    *refusal = "is not a JPEG file";
    return 0;
  }
  // Zeroed, so that a writer the steps never created destroys nothing.
  std::unique_ptr<Transcoding> t(new Transcoding());
  stream->clear();
  t->out = stream;
  t->keep_metadata = keep_metadata;
  t->square = square;
  OpenJpegMemory(&t->decoder, photo.data(), photo.size());
  int done = DecodeJpeg(&t->decoder, TranscodeSteps, t.get());
  std::string upright;  // a turned picture to fit, before its bars
  if (done == 1 && t->square_later) {
    jpeg_destroy_compress(&t->dst);
    CloseJpegDecoder(&t->decoder);
    upright = std::move(*stream);
    stream->clear();
    OpenJpegMemory(&t->decoder, upright.data(), upright.size());
    done = DecodeJpeg(&t->decoder, TranscodeSteps, t.get());
  }
  jpeg_destroy_compress(&t->dst);
  CloseJpegDecoder(&t->decoder);
  if (done == kJpegStepsFailed) *refusal = LibraryRefusal(t->decoder.errors);
  if (done == 0)
    *refusal = "has a colour space the saver cannot show (it shows grayscale, colour and CMYK)";
  if (done == kSquareTooLarge) {
    const int side = t->upright.width > t->upright.height ? t->upright.width : t->upright.height;
    *refusal = "is " + std::to_string(t->upright.width) + " x " + std::to_string(t->upright.height) +
               " pixels: fitted into a square of " + std::to_string(side) +
               " it is larger than the saver can show (choose fill or stretch for it)";
  }
  if (done != 1) stream->clear();
  if (done == 1 && geometry) *geometry = t->upright;
  return done == 1;
}

}  // namespace maker
