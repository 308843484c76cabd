// A photograph decoded by one of the makers' readers (HEIC, PNG, WebP, a
// JPEG of other colours than sRGB's), as the conversion into a stored JPEG
// takes it: interleaved RGBA in 8 or 16 bits a sample (or a JPEG's CMYK),
// with what it says about its colours and its orientation.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace maker {

// The most pixels a reader decodes: 8192 x 8192. Decoded, converted and
// turned, such a picture takes about 900 MiB at 16 bits, what a 32-bit
// maker can still count on; a 48-megapixel phone photograph fits, a
// 30000 x 30000 PNG is refused before anything is allocated.
constexpr uint64_t kMaxDecodedPixels = 8192ull * 8192ull;

struct DecodedPhoto {
  int width = 0, height = 0;
  int bits = 8;                  // 8: rgba8 holds the pixels; 16: rgba16
  std::vector<uint8_t> rgba8;    // top row first, R G B A
  std::vector<uint16_t> rgba16;  // the same, full 16-bit range
  // rgba8 holds C M Y K instead, inverted (0 full ink) as Adobe writes them.
  bool cmyk = false, inverted_inks = false;
  std::string icc;               // an ICC profile the picture carries
  // Without a profile, the colours it describes otherwise (PNG's cHRM and
  // gAMA, HEIF's colour box): the white point's and primaries' x and y
  // (white, red, green, blue) where they are not sRGB's, and the exponent
  // of a plain power transfer (0: the sRGB curve).
  bool has_chromaticities = false;
  double chromaticities[8] = {};
  double transfer_power = 0;
  int orientation = 1;           // the EXIF turn still to make, 1 to 8
  std::string exif;              // the EXIF payload from "Exif\0\0" on, when kept
};

// Refusal words for a picture of more pixels than the readers decode.
std::string TooManyPixels(uint64_t width, uint64_t height);

// work()'s value; 0, with *refusal in words that follow the file's name,
// when the memory it asks for cannot be had.
template <class Work>
int RefusedWithoutMemory(std::string *refusal, Work work) {
  try {
    return work();
  } catch (const std::bad_alloc &) {
    *refusal = "is too large for the memory the maker can have";
    return 0;
  }
}

// The readers: each returns 1 with *photo filled, or 0 with *refusal
// saying why, in words that follow the file's name.
int ReadHeic(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal);
int ReadPng(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal);
int ReadWebp(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal);
int ReadJpeg(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal);

// 1 when a JPEG's numbers are not sRGB's, so that it must be converted
// (jpeg_colours.cpp says which are); 0 for one kept as it is stored.
int JpegNeedsConversion(const std::string &bytes);

// The EXIF payload (from "Exif\0\0" on) of a block that may or may not
// carry that header itself, as PNG's eXIf and WebP's EXIF chunks differ.
std::string ExifPayloadOf(const std::string &block);

}  // namespace maker
