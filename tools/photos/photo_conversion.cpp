#include "photo_conversion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <lcms2.h>

#include "decoded_photo.h"
#include "exif_orientation.h"
#include "jpeg_reading.h"
#include "photo_encoding.h"

namespace maker {

std::string TooManyPixels(uint64_t width, uint64_t height) {
  char words[160];
  snprintf(words, sizeof words,
           "is %llu x %llu pixels, larger than the maker decodes (%llu pixels, 8192 x 8192)",
           (unsigned long long)width, (unsigned long long)height,
           (unsigned long long)kMaxDecodedPixels);
  return words;
}

std::string ExifPayloadOf(const std::string &block) {
  static const char kHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
  if (block.size() >= 6 && !memcmp(block.data(), kHeader, 6)) return block;
  return std::string(kHeader, 6) + block;
}

namespace {

struct ProfileDeleter {
  void operator()(void *p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileDeleter>;

// sRGB's own white point and primaries, for a PNG that gives a gamma alone.
constexpr double kSrgbChromaticities[8] = {0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06};

// The profile the photograph's colours are in; none when they are sRGB's
// already or described by nothing the conversion can read.
Profile SourceProfile(const DecodedPhoto &p) {
  if (!p.icc.empty()) {
    Profile icc(cmsOpenProfileFromMem(p.icc.data(), (cmsUInt32Number)p.icc.size()));
    // Only a profile of the samples' own space describes them.
    const cmsColorSpaceSignature space = p.cmyk ? cmsSigCmykData : cmsSigRgbData;
    if (icc && cmsGetColorSpace(icc.get()) == space) return icc;
    return nullptr;
  }
  if (!p.has_chromaticities && p.transfer_power == 0) return nullptr;
  const double *c = p.has_chromaticities ? p.chromaticities : kSrgbChromaticities;
  const cmsCIExyY white = {c[0], c[1], 1.0};
  const cmsCIExyYTRIPLE primaries = {{c[2], c[3], 1.0}, {c[4], c[5], 1.0}, {c[6], c[7], 1.0}};
  // The sRGB curve, as IEC 61966-2-1 gives it.
  const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve *curve = p.transfer_power > 0 ? cmsBuildGamma(nullptr, p.transfer_power)
                                             : cmsBuildParametricToneCurve(nullptr, 4, srgb);
  if (!curve) return nullptr;
  cmsToneCurve *curves[3] = {curve, curve, curve};
  Profile built(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return built;
}

// A CMYK picture into opaque RGBA through its profile.
void ConvertCmyk(DecodedPhoto *p, const Profile &source, const Profile &srgb) {
  const cmsUInt32Number inks = p->inverted_inks ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
  cmsHTRANSFORM t = cmsCreateTransform(source.get(), inks, srgb.get(), TYPE_RGB_8,
                                       INTENT_RELATIVE_COLORIMETRIC, 0);
  if (!t) return;
  const size_t pixels = (size_t)p->width * p->height;
  std::vector<uint8_t> rgb(pixels * 3);
  cmsDoTransform(t, p->rgba8.data(), rgb.data(), (cmsUInt32Number)pixels);
  cmsDeleteTransform(t);
  for (size_t i = 0; i < pixels; i++) {
    memcpy(&p->rgba8[i * 4], &rgb[i * 3], 3);
    p->rgba8[i * 4 + 3] = 255;
  }
  p->cmyk = false;
}

// Step 3, in place.
void ConvertToSrgb(DecodedPhoto *p) {
  Profile source = SourceProfile(*p);
  if (!source) return;
  Profile srgb(cmsCreate_sRGBProfile());
  if (p->cmyk) return ConvertCmyk(p, source, srgb);
  const cmsUInt32Number format = p->bits == 16 ? TYPE_RGBA_16 : TYPE_RGBA_8;
  cmsHTRANSFORM t = cmsCreateTransform(source.get(), format, srgb.get(), format,
                                       INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_COPY_ALPHA);
  if (!t) return;
  const size_t pixels = (size_t)p->width * p->height;
  void *samples = p->bits == 16 ? (void *)p->rgba16.data() : (void *)p->rgba8.data();
  cmsDoTransform(t, samples, samples, (cmsUInt32Number)pixels);
  cmsDeleteTransform(t);
}

// Steps 4 and 5: RGB of 8 bits, alpha laid over black.
std::vector<uint8_t> OverBlack(DecodedPhoto *p) {
  const size_t pixels = (size_t)p->width * p->height;
  std::vector<uint8_t> rgb(pixels * 3);
  if (p->bits == 16) {
    for (size_t i = 0; i < pixels; i++) {
      const uint16_t *s = &p->rgba16[i * 4];
      for (int c = 0; c < 3; c++)  // rounded: v * a / 65535 in 16 bits, then to 8
        rgb[i * 3 + c] = (uint8_t)(((uint64_t)s[c] * s[3] * 255 + 32767ull * 65535) / (65535ull * 65535));
    }
    std::vector<uint16_t>().swap(p->rgba16);
  } else {
    for (size_t i = 0; i < pixels; i++) {
      const uint8_t *s = &p->rgba8[i * 4];
      for (int c = 0; c < 3; c++) rgb[i * 3 + c] = (uint8_t)((s[c] * s[3] + 127) / 255);
    }
    std::vector<uint8_t>().swap(p->rgba8);
  }
  return rgb;
}

// Step 2: where the upright picture's pixel (x, y) lies in the stored one,
// for each EXIF orientation. Orientations 5 to 8 swap the sides.
void StoredPosition(int orientation, int w, int h, int x, int y, int *sx, int *sy) {
  // w, h: the stored picture's sides.
  switch (orientation) {
    case 2: *sx = w - 1 - x; *sy = y; break;
    case 3: *sx = w - 1 - x; *sy = h - 1 - y; break;
    case 4: *sx = x; *sy = h - 1 - y; break;
    case 5: *sx = y; *sy = x; break;
    case 6: *sx = y; *sy = h - 1 - x; break;
    case 7: *sx = w - 1 - y; *sy = h - 1 - x; break;
    case 8: *sx = w - 1 - y; *sy = x; break;
    default: *sx = x; *sy = y; break;
  }
}

std::vector<uint8_t> Upright(std::vector<uint8_t> rgb, int orientation, int *width, int *height) {
  if (orientation < 2 || orientation > 8) return rgb;
  const int w = *width, h = *height;
  const bool swap = orientation >= 5;
  const int uw = swap ? h : w, uh = swap ? w : h;
  std::vector<uint8_t> out((size_t)uw * uh * 3);
  for (int y = 0; y < uh; y++)
    for (int x = 0; x < uw; x++) {
      int sx, sy;
      StoredPosition(orientation, w, h, x, y, &sx, &sy);
      memcpy(&out[((size_t)y * uw + x) * 3], &rgb[((size_t)sy * w + sx) * 3], 3);
    }
  *width = uw;
  *height = uh;
  return out;
}

int Read(const std::string &bytes, PhotoKind kind, bool keep, DecodedPhoto *p, std::string *refusal) {
  switch (kind) {
    case PhotoKind::kHeic: return ReadHeic(bytes, keep, p, refusal);
    case PhotoKind::kPng: return ReadPng(bytes, keep, p, refusal);
    case PhotoKind::kWebp: return ReadWebp(bytes, keep, p, refusal);
    case PhotoKind::kJpeg: return ReadJpeg(bytes, keep, p, refusal);
    default: break;
  }
  return 0;
}

int Convert(const std::string &bytes, PhotoKind kind, bool keep_metadata, ConvertedPhoto *out,
            std::string *refusal) {
  DecodedPhoto photo;
  if (!Read(bytes, kind, keep_metadata, &photo, refusal)) return 0;
  ConvertToSrgb(&photo);
  out->width = photo.width;
  out->height = photo.height;
  out->rgb = Upright(OverBlack(&photo), photo.orientation, &out->width, &out->height);
  out->exif = std::move(photo.exif);
  if (!out->exif.empty()) MarkExifUpright((unsigned char *)&out->exif[0], out->exif.size());
  return 1;
}

}  // namespace

int ConvertPhotoToPixels(const std::string &bytes, PhotoKind kind, bool keep_metadata,
                         ConvertedPhoto *photo, std::string *refusal) {
  *photo = ConvertedPhoto();
  const int done = RefusedWithoutMemory(
      refusal, [&] { return Convert(bytes, kind, keep_metadata, photo, refusal); });
  if (!done) *photo = ConvertedPhoto();
  return done;
}

std::vector<JpegSegment> ConvertedSegments(const ConvertedPhoto &photo) {
  std::vector<JpegSegment> segments;
  if (!photo.exif.empty()) segments.push_back({JPEG_APP0 + 1, photo.exif});
  return segments;
}

int EncodeConvertedPhoto(const ConvertedPhoto &photo, std::string *jpeg, std::string *refusal) {
  std::string error;
  if (EncodePictureJpeg(photo.rgb.data(), photo.width, photo.height, false,
                        ConvertedSegments(photo), jpeg, &error))
    return 1;
  jpeg->clear();
  *refusal = "cannot be converted into a JPEG: " + error;
  return 0;
}

int ConvertPhotoToJpeg(const std::string &bytes, PhotoKind kind, bool keep_metadata,
                       std::string *jpeg, std::string *refusal) {
  jpeg->clear();
  ConvertedPhoto photo;
  return ConvertPhotoToPixels(bytes, kind, keep_metadata, &photo, refusal) &&
         RefusedWithoutMemory(refusal, [&] { return EncodeConvertedPhoto(photo, jpeg, refusal); });
}

}  // namespace maker
