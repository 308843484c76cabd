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
  std::vector<uint8_t> reduced((size_t)side * side * 3);
  const PictureRows picture = {bgr.data(), width, height, (size_t)width * 3, true};
  const AveragedRows out = {reduced.data(), side, side, (size_t)side * 3, 3, true};
  if (!AverageArea(picture, out)) {
    *refusal = "is too large for the memory the maker can have";
    return 0;
  }
  std::vector<uint8_t>().swap(bgr);
  segments.push_back({JPEG_COM, ReducedMark(width, height)});
  std::string error;
  if (EncodePictureJpeg(reduced.data(), side, side, true, segments, stream, &error)) return 1;
  *refusal = "cannot be reduced: " + error;
  return 0;
}

int Prepare(const std::string &bytes, bool keep_metadata, PreparedPhoto *photo,
            std::string *refusal) {
  photo->kind = PhotoKindOf(bytes);
  if (photo->kind == PhotoKind::kUnknown) {
    *refusal = "is not a JPEG, HEIC, PNG or WebP photograph";
    return 0;
  }
  photo->converted = photo->kind != PhotoKind::kJpeg || JpegNeedsConversion(bytes);
  if (!photo->converted) {
    photo->jpeg = bytes;
  } else if (!ConvertPhotoToJpeg(bytes, photo->kind, keep_metadata, &photo->jpeg, refusal)) {
    return 0;
  }
  // A stream whose header cannot be read tells no geometry: storing it
  // says why.
  ReadUprightGeometry(photo->jpeg, &photo->geometry);
  return 1;
}

int Store(const PreparedPhoto &photo, const PictureSquare &square, const StoringChoice &choice,
          std::string *stream, std::string *refusal) {
  std::string full;
  if (!MakeStoredStream(photo.jpeg, choice.keep_metadata, square, &full, refusal)) {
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
                 std::string *refusal) {
  *photo = PreparedPhoto();
  try {
    return Prepare(bytes, keep_metadata, photo, refusal);
  } catch (const std::bad_alloc &) {
    *photo = PreparedPhoto();
    *refusal = "is too large for the memory the maker can have";
    return 0;
  }
}

int StorePreparedPhoto(const PreparedPhoto &photo, const PictureSquare &square,
                       const StoringChoice &choice, std::string *stream, std::string *refusal) {
  stream->clear();
  try {
    return Store(photo, square, choice, stream, refusal);
  } catch (const std::bad_alloc &) {
    stream->clear();
    *refusal = "is too large for the memory the maker can have";
    return 0;
  }
}

}  // namespace maker
