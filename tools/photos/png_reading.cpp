// PNG through libpng: every bit depth and colour type expanded to RGBA of
// 8 or 16 bits, interlaced or not, with its colour profile or description
// and its EXIF orientation.
#include <csetjmp>
#include <cstring>
#include <memory>

#include <png.h>

#include "decoded_photo.h"
#include "exif_orientation.h"

namespace maker {
namespace {

struct PngReading {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const std::string *bytes = nullptr;
  size_t position = 0;
  std::string error;
  std::vector<png_bytep> rows;
  ~PngReading() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
  PngReading *r = (PngReading *)png_get_io_ptr(png);
  if (r->bytes->size() - r->position < length) png_error(png, "the file ends inside the picture");
  memcpy(out, r->bytes->data() + r->position, length);
  r->position += length;
}

void ErrorExit(png_structp png, png_const_charp message) {
  PngReading *r = (PngReading *)png_get_error_ptr(png);
  r->error = message;
  png_longjmp(png, 1);
}
void Quiet(png_structp, png_const_charp) {}

// Whether every chunk's stated length lies within the file. libpng only
// warns of a chunk longer than its limit and then allocates its stated
// length, up to 2 GiB, before it finds that the file ends: so a chunk that
// runs past the end is refused here, and nothing it reads is larger than
// the file.
bool ChunksWithinFile(const std::string &bytes) {
  const unsigned char *p = (const unsigned char *)bytes.data();
  size_t at = 8;  // past the signature
  while (bytes.size() - at >= 12) {
    const uint64_t length = (uint64_t)p[at] << 24 | (uint64_t)p[at + 1] << 16 |
                            (uint64_t)p[at + 2] << 8 | p[at + 3];
    if (length > bytes.size() - at - 12) return false;  // its data and CRC
    if (memcmp(p + at + 4, "IEND", 4) == 0) return true;
    at += 12 + (size_t)length;
  }
  return bytes.size() == at;  // ends between chunks, cut before its IEND
}

// Everything libpng calls back through longjmp stays in this one frame,
// which holds no object with a destructor.
int Read(PngReading *r, bool keep_exif, DecodedPhoto *photo, std::string *refusal) {
  if (setjmp(png_jmpbuf(r->png))) return 0;
  if (r->bytes->size() < 8 || !ChunksWithinFile(*r->bytes)) {
    r->error = "the file ends inside a chunk";
    return 0;
  }
  png_set_read_fn(r->png, r, ReadBytes);
  png_set_user_limits(r->png, 1000000, 1000000);
  // No ancillary chunk of a photograph (a profile, EXIF, text) needs more;
  // a compressed one that unpacks to more is refused, not held.
  png_set_chunk_malloc_max(r->png, 8u << 20);
  png_read_info(r->png, r->info);
  const png_uint_32 width = png_get_image_width(r->png, r->info);
  const png_uint_32 height = png_get_image_height(r->png, r->info);
  if ((uint64_t)width * height > kMaxDecodedPixels) {
    *refusal = TooManyPixels(width, height);
    return -1;
  }
  const int depth = png_get_bit_depth(r->png, r->info);
  png_set_expand(r->png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_gray_to_rgb(r->png);
  png_set_add_alpha(r->png, depth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
  if (depth == 16) png_set_swap(r->png);  // PNG's big-endian samples to this machine's order
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  if (png_get_rowbytes(r->png, r->info) != (size_t)width * (depth == 16 ? 8 : 4)) {
    *refusal = "has a pixel layout the maker cannot read";
    return -1;
  }

  photo->width = (int)width;
  photo->height = (int)height;
  photo->bits = depth == 16 ? 16 : 8;
  std::vector<png_bytep> &rows = r->rows;
  rows.resize(height);
  if (depth == 16) {
    photo->rgba16.assign((size_t)width * height * 4, 0);
    for (png_uint_32 y = 0; y < height; y++) rows[y] = (png_bytep)&photo->rgba16[(size_t)y * width * 4];
  } else {
    photo->rgba8.assign((size_t)width * height * 4, 0);
    for (png_uint_32 y = 0; y < height; y++) rows[y] = &photo->rgba8[(size_t)y * width * 4];
  }
  png_read_image(r->png, rows.data());
  png_read_end(r->png, r->info);

  png_charp name;
  int compression;
  png_bytep profile;
  png_uint_32 profile_length;
  int srgb_intent;
  if (png_get_iCCP(r->png, r->info, &name, &compression, &profile, &profile_length))
    photo->icc.assign((const char *)profile, profile_length);
  else if (!png_get_sRGB(r->png, r->info, &srgb_intent)) {
    double g;
    if (png_get_gAMA(r->png, r->info, &g) && g > 0) photo->transfer_power = 1 / g;
    double *c = photo->chromaticities;
    if (png_get_cHRM(r->png, r->info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]))
      photo->has_chromaticities = true;
  }
  png_uint_32 exif_length = 0;
  png_bytep exif = nullptr;
  if (png_get_eXIf_1(r->png, r->info, &exif_length, &exif) && exif_length) {
    const std::string payload = ExifPayloadOf(std::string((const char *)exif, exif_length));
    photo->orientation = ReadExifOrientation((const unsigned char *)payload.data(), payload.size());
    if (keep_exif) photo->exif = payload;
  }
  return 1;
}

}  // namespace

int ReadPng(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal) {
  std::unique_ptr<PngReading> r(new PngReading);
  r->bytes = &bytes;
  r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r.get(), ErrorExit, Quiet);
  if (r->png) r->info = png_create_info_struct(r->png);
  if (!r->info) {
    *refusal = "cannot be read: out of memory";
    return 0;
  }
  const int done = Read(r.get(), keep_exif, photo, refusal);
  if (done == 0) *refusal = "cannot be read as a PNG: " + r->error;
  if (done != 1) *photo = DecodedPhoto();
  return done == 1;
}

}  // namespace maker
