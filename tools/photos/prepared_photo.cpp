#include "prepared_photo.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "area_average.h"
#include "decoded_photo.h"
#include "jpeg_reading.h"
#include "photo_conversion.h"
#include "photo_encoding.h"
#include "reduced_mark.h"
#include "texture_budget.h"
#include "texture_side.h"

namespace maker {
namespace {

// The stored stream decoded whole as the saver decodes it (blue, green,
// red), and the segments a kept picture carries on; the vectors are the
// caller's.
struct FullDecoding {
  bool keep_metadata;
  std::vector<uint8_t> *bgr;
  std::vector<JpegSegment> *segments;
};

// The segments the library writes itself (JFIF, Adobe) are not carried.
bool CarriedSegment(jpeg_saved_marker_ptr m) {
  const bool jfif = m->marker == JPEG_APP0 && m->data_length >= 5 && !memcmp(m->data, "JFIF", 5);
  const bool adobe = m->marker == JPEG_APP0 + 14 && m->data_length >= 5 && !memcmp(m->data, "Adobe", 5);
  return !jfif && !adobe;
}

int DecodeFullSteps(JpegDecoder *d, void *context) {
  FullDecoding *f = (FullDecoding *)context;
  j_decompress_ptr cinfo = &d->cinfo;
  if (f->keep_metadata) {
    jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
    for (int n = 0; n < 16; n++) jpeg_save_markers(cinfo, JPEG_APP0 + n, 0xFFFF);
  }
  jpeg_read_header(cinfo, TRUE);
  JSAMPARRAY samples = ChooseBgrOutput(cinfo);
  jpeg_start_decompress(cinfo);
  const size_t row = (size_t)cinfo->output_width * 3;
  f->bgr->resize(row * cinfo->output_height);
  while (cinfo->output_scanline < cinfo->output_height)
    ReadBgrRow(cinfo, samples, f->bgr->data() + row * cinfo->output_scanline);
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
    if (CarriedSegment(m)) f->segments->push_back({m->marker, std::string((const char *)m->data, m->data_length)});
  jpeg_finish_decompress(cinfo);
  return 1;
}

// picture averaged into side x side and encoded with segments and the mark
// of its size before.
int AverageAndEncode(const PictureRows &picture, bool bgr, int32_t side,
                     std::vector<JpegSegment> segments, std::string *stream,
                     std::string *refusal) {
  std::vector<uint8_t> reduced((size_t)side * side * 3);
  const AveragedRows out = {reduced.data(), side, side, (size_t)side * 3, 3, true};
  // With pixels on both sides, only the memory to work in can be missing.
  if (!AverageArea(picture, out)) throw std::bad_alloc();
  segments.push_back({JPEG_COM, ReducedMark(picture.width, picture.height)});
  std::string error;
  if (EncodePictureJpeg(reduced.data(), side, side, bgr, segments, stream, &error)) return 1;
  *refusal = "cannot be reduced: " + error;
  return 0;
}

// full, a stored stream of width x height, averaged into side x side.
int Reduce(const std::string &full, int width, int height, int32_t side, bool keep_metadata,
           std::string *stream, std::string *refusal) {
  std::vector<uint8_t> bgr;
  std::vector<JpegSegment> segments;
  FullDecoding f = {keep_metadata, &bgr, &segments};
  JpegDecoder d;
  OpenJpegMemory(&d, full.data(), full.size());
  const int decoded = DecodeJpeg(&d, DecodeFullSteps, &f) == 1;
  const std::string why = d.errors.message;
  CloseJpegDecoder(&d);
  if (!decoded) {
    *refusal = "cannot be reduced: " + why;
    return 0;
  }
  const PictureRows picture = {bgr.data(), width, height, (size_t)width * 3, true};
  return AverageAndEncode(picture, true, side, segments, stream, refusal);
}

// The square a converted photograph's stream would be stored as, in its
// pixels (MakeStoredStream's rules for an upright stream of blocks as
// geometry gives them): the part of the picture it keeps and, for a fit,
// the black square of side bars that part lies on, at (at_x, at_y).
struct PixelSquare {
  int x = 0, y = 0, width = 0, height = 0;
  int bars = 0, at_x = 0, at_y = 0;
  int Width() const { return bars ? bars : width; }
  int Height() const { return bars ? bars : height; }
};

PixelSquare PixelSquareOf(const UprightGeometry &g, const PictureSquare &square) {
  PixelSquare p;
  p.width = g.width;
  p.height = g.height;
  if (g.width == g.height || square.fit == SquareFit::kStretch) return p;
  if (square.fit == SquareFit::kFill) {
    const SquareRegion r = FillSquare(g.width, g.height, g.block_width, g.block_height, square);
    p.x = r.x;
    p.y = r.y;
    p.width = p.height = r.side;
    return p;
  }
  // A picture too thin for one whole block across the bars is stored as it is.
  const bool wide = g.width > g.height;
  if (wide ? g.height < g.block_height : g.width < g.block_width) return p;
  const SquareRegion r = FitSquare(g.width, g.height, g.block_width, g.block_height);
  p.bars = r.side;
  p.at_x = r.x;
  p.at_y = r.y;
  if (wide) p.height = g.height / g.block_height * g.block_height;
  else p.width = g.width / g.block_width * g.block_width;
  return p;
}

// A converted photograph's square averaged straight from its pixels.
int ReducePixels(const ConvertedPhoto &photo, const PixelSquare &cut, int32_t side,
                 std::string *stream, std::string *refusal) {
  const size_t row = (size_t)photo.width * 3;
  std::vector<uint8_t> barred;
  PictureRows picture = {&photo.rgb[cut.y * row + (size_t)cut.x * 3], cut.width, cut.height, row,
                         true};
  if (cut.bars) {
    const size_t bar_row = (size_t)cut.bars * 3;
    barred.assign(bar_row * cut.bars, 0);
    for (int y = 0; y < cut.height; y++)
      memcpy(&barred[(cut.at_y + y) * bar_row + (size_t)cut.at_x * 3], picture.first + y * row,
             (size_t)cut.width * 3);
    picture = {barred.data(), cut.bars, cut.bars, bar_row, true};
  }
  return AverageAndEncode(picture, false, side, ConvertedSegments(photo), stream, refusal);
}

int Prepare(const std::string &bytes, bool keep_metadata, bool keep_pixels, PreparedPhoto *photo,
            std::string *refusal) {
  photo->kind = PhotoKindOf(bytes);
  if (photo->kind == PhotoKind::kUnknown) {
    *refusal = "is not a JPEG, HEIC, PNG or WebP photograph";
    return 0;
  }
  photo->converted = photo->kind != PhotoKind::kJpeg || JpegNeedsConversion(bytes);
  if (!photo->converted) {
    photo->jpeg = bytes;
  } else if (!ConvertPhotoToPixels(bytes, photo->kind, keep_metadata, &photo->pixels, refusal)) {
    return 0;
  } else if (keep_pixels) {
    // The geometry its stream will have: upright, of 8 x 8 blocks (4:4:4).
    photo->geometry = {photo->pixels.width, photo->pixels.height, 8, 8};
    return 1;
  } else if (!EncodeConvertedPhoto(photo->pixels, &photo->jpeg, refusal)) {
    return 0;
  } else {
    photo->pixels = ConvertedPhoto();
  }
  // A stream whose header cannot be read tells no geometry: storing it
  // says why.
  ReadUprightGeometry(photo->jpeg, &photo->geometry);
  return 1;
}

int Store(const PreparedPhoto &photo, const PictureSquare &square, const StoringChoice &choice,
          std::string *stream, std::string *refusal) {
  std::string encoded;  // a conversion kept as pixels, for a square kept at its size
  if (photo.jpeg.empty() && !photo.pixels.rgb.empty()) {
    const PixelSquare cut = PixelSquareOf(photo.geometry, square);
    const int32_t side = choice.full_size ? 0 : ReducedSide(cut.Width(), cut.Height());
    // A fit square larger than the readers decode goes the stream's way,
    // which says why it cannot be stored.
    if (side && (uint64_t)cut.Width() * cut.Height() <= kMaxDecodedPixels)
      return ReducePixels(photo.pixels, cut, side, stream, refusal);
    if (!EncodeConvertedPhoto(photo.pixels, &encoded, refusal)) return 0;
  }
  const std::string &jpeg = encoded.empty() ? photo.jpeg : encoded;
  std::string full;
  if (!MakeStoredStream(jpeg, choice.keep_metadata, square, &full, refusal)) {
    if (photo.converted && photo.kind != PhotoKind::kJpeg)
      *refusal = std::string("was converted from ") + PhotoKindName(photo.kind) + " but " + *refusal;
    return 0;
  }
  UprightGeometry stored;
  const int32_t side = choice.full_size || !ReadUprightGeometry(full, &stored)
                           ? 0
                           : ReducedSide(stored.width, stored.height);
  if (side == 0) {
    *stream = std::move(full);
    return 1;
  }
  return Reduce(full, stored.width, stored.height, side, choice.keep_metadata, stream, refusal);
}

}  // namespace

int32_t ReducedSide(int width, int height) {
  if (width <= kStoredPictureSide && height <= kStoredPictureSide) return 0;
  return TextureSide(width, height, kStoredPictureSide);
}

int PreparePhoto(const std::string &bytes, bool keep_metadata, PreparedPhoto *photo,
                 std::string *refusal, bool keep_pixels) {
  *photo = PreparedPhoto();
  const int done =
      RefusedWithoutMemory(refusal, [&] { return Prepare(bytes, keep_metadata, keep_pixels, photo, refusal); });
  if (!done) *photo = PreparedPhoto();
  return done;
}

int StorePreparedPhoto(const PreparedPhoto &photo, const PictureSquare &square,
                       const StoringChoice &choice, std::string *stream, std::string *refusal) {
  stream->clear();
  const int done =
      RefusedWithoutMemory(refusal, [&] { return Store(photo, square, choice, stream, refusal); });
  if (!done) stream->clear();
  return done;
}

}  // namespace maker
