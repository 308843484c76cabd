// A JPEG whose numbers are not sRGB's: it carries an ICC profile of
// another RGB space (a phone's Display P3, a camera's Adobe RGB), a CMYK
// profile with its CMYK picture, or no profile but the EXIF mark of a
// camera set to Adobe RGB. Such a JPEG is decoded for the conversion;
// every other keeps its own stream, untouched.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <lcms2.h>

#include "decoded_photo.h"
#include "exif_orientation.h"
#include "jpeg_reading.h"

namespace maker {
namespace {

// Adobe RGB (1998): D65 white, its primaries, a power of 563/256.
constexpr double kAdobeRgbChromaticities[8] = {0.3127, 0.3290, 0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
constexpr double kAdobeRgbPower = 563.0 / 256.0;

// What the steps find; the strings and the profile's block are the
// caller's, released after the frame returns.
struct JpegColourReading {
  bool decode;  // the pixels too, not the header alone
  bool keep_exif;
  JOCTET *icc = nullptr;  // the library's malloc'd profile
  unsigned int icc_size = 0;
  bool cmyk = false, inverted_inks = false, exif_adobe_rgb = false;
  int orientation = 1;
  DecodedPhoto *photo = nullptr;
  std::string exif;
};

bool IsExifSegment(jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && !memcmp(m->data, "Exif\0", 6);
}

int ColourSteps(JpegDecoder *d, void *context) {
  JpegColourReading *r = (JpegColourReading *)context;
  j_decompress_ptr cinfo = &d->cinfo;
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  jpeg_read_icc_profile(cinfo, &r->icc, &r->icc_size);
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m; m = m->next)
    if (IsExifSegment(m)) {
      r->exif_adobe_rgb = ExifMarksAdobeRgb(m->data, m->data_length) != 0;
      r->orientation = ReadExifOrientation(m->data, m->data_length);
      if (r->keep_exif) r->exif.assign((const char *)m->data, m->data_length);
      break;
    }
  r->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  r->inverted_inks = r->cmyk && cinfo->saw_Adobe_marker;
  if (!r->decode) return 1;
  DecodedPhoto *p = r->photo;
  p->width = (int)cinfo->image_width;
  p->height = (int)cinfo->image_height;
  if ((uint64_t)cinfo->image_width * cinfo->image_height > kMaxDecodedPixels) return 0;
  cinfo->out_color_space = r->cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(cinfo);
  p->bits = 8;
  const size_t row = (size_t)p->width * 4;
  p->rgba8.resize(row * p->height);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW line = (JSAMPROW)&p->rgba8[cinfo->output_scanline * row];
    jpeg_read_scanlines(cinfo, &line, 1);
  }
  jpeg_finish_decompress(cinfo);
  return 1;
}

int ReadColours(const std::string &bytes, JpegColourReading *r, std::string *error) {
  JpegDecoder d;
  OpenJpegMemory(&d, bytes.data(), bytes.size());
  const int done = DecodeJpeg(&d, ColourSteps, r);
  if (done == kJpegStepsFailed) *error = d.errors.message;
  CloseJpegDecoder(&d);
  return done;
}

struct ProfileDeleter {
  void operator()(void *p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileDeleter>;

// Whether a profile gives sRGB's numbers: an RGB matrix-and-curve profile
// whose colorants are sRGB's (as adapted to the connection space's D50)
// within 0.002, and whose curves lie within half a level of 8 bits of the
// sRGB curve along their whole length. The sRGB profiles cameras, phones
// and programs embed (IEC 61966-2.1 as tables, compact v4 curves, their
// copies under other names and descriptions) all pass; a profile of other
// primaries or another curve does not, whatever it calls itself.
bool IsSrgb(const Profile &icc) {
  if (cmsGetColorSpace(icc.get()) != cmsSigRgbData || !cmsIsMatrixShaper(icc.get())) return false;
  Profile srgb(cmsCreate_sRGBProfile());
  constexpr cmsTagSignature kColorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag,
                                             cmsSigBlueColorantTag};
  constexpr cmsTagSignature kCurves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; c++) {
    const cmsCIEXYZ *have = (const cmsCIEXYZ *)cmsReadTag(icc.get(), kColorants[c]);
    const cmsCIEXYZ *want = (const cmsCIEXYZ *)cmsReadTag(srgb.get(), kColorants[c]);
    if (!have || !want) return false;
    if (std::abs(have->X - want->X) > 0.002 || std::abs(have->Y - want->Y) > 0.002 ||
        std::abs(have->Z - want->Z) > 0.002)
      return false;
    const cmsToneCurve *curve = (const cmsToneCurve *)cmsReadTag(icc.get(), kCurves[c]);
    const cmsToneCurve *srgb_curve = (const cmsToneCurve *)cmsReadTag(srgb.get(), kCurves[c]);
    if (!curve || !srgb_curve) return false;
    for (int i = 0; i <= 64; i++) {
      const float v = (float)i / 64;
      if (std::abs(cmsEvalToneCurveFloat(curve, v) - cmsEvalToneCurveFloat(srgb_curve, v)) >
          0.5f / 255)
        return false;
    }
  }
  return true;
}

// Whether what the reading found asks for a conversion: a profile of the
// picture's own colour space that is not sRGB's, or the EXIF mark.
bool NeedsConversion(const JpegColourReading &r) {
  if (r.icc_size == 0) return !r.cmyk && r.exif_adobe_rgb;
  Profile icc(cmsOpenProfileFromMem(r.icc, r.icc_size));
  if (!icc) return false;
  const cmsColorSpaceSignature space = cmsGetColorSpace(icc.get());
  if (r.cmyk) return space == cmsSigCmykData;
  return space == cmsSigRgbData && !IsSrgb(icc);
}

}  // namespace

int JpegNeedsConversion(const std::string &bytes) {
  JpegColourReading r;
  r.decode = false;
  r.keep_exif = false;
  std::string error;
  const int read = ReadColours(bytes, &r, &error) == 1;
  const bool needs = read && NeedsConversion(r);
  free(r.icc);
  return needs;
}

int ReadJpeg(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal) {
  JpegColourReading r;
  r.decode = true;
  r.keep_exif = keep_exif;
  r.photo = photo;
  std::string error;
  const int done = ReadColours(bytes, &r, &error);
  if (r.icc_size) photo->icc.assign((const char *)r.icc, r.icc_size);
  free(r.icc);
  if (done == 0) {
    *refusal = TooManyPixels(photo->width, photo->height);
    return 0;
  }
  if (done != 1) {
    *refusal = "cannot be read as a JPEG: " + error;
    return 0;
  }
  photo->cmyk = r.cmyk;
  photo->inverted_inks = r.inverted_inks;
  photo->orientation = r.orientation;
  photo->exif = std::move(r.exif);
  if (photo->icc.empty() && r.exif_adobe_rgb) {
    photo->has_chromaticities = true;
    memcpy(photo->chromaticities, kAdobeRgbChromaticities, sizeof kAdobeRgbChromaticities);
    photo->transfer_power = kAdobeRgbPower;
  }
  return 1;
}

}  // namespace maker
