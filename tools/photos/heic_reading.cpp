// HEIC through libheif and libde265: the file's primary image, turned and
// mirrored as the file says (libheif applies its transformations while it
// decodes), with its colour profile or colour box.
#include <cstring>
#include <memory>
#include <string>

#include <libheif/heif.h>

#include "decoded_photo.h"

namespace maker {
namespace {

struct ContextDeleter {
  void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image *i) const { heif_image_release(i); }
};
struct NclxDeleter {
  void operator()(heif_color_profile_nclx *n) const { heif_nclx_color_profile_free(n); }
};

// H.273 transfer characteristics that are a plain power (the rest, BT.709,
// sRGB and their kin, are close enough to the sRGB curve for a photograph).
struct PowerTransfer {
  int code;
  double power;
};
constexpr PowerTransfer kPowerTransfers[] = {{4, 2.2}, {5, 2.8}, {8, 1.0}};

void TakeColourBox(const heif_color_profile_nclx &n, DecodedPhoto *photo) {
  // 1 is BT.709's primaries, sRGB's own; 2 says nothing.
  if (n.color_primaries != heif_color_primaries_ITU_R_BT_709_5 &&
      n.color_primaries != heif_color_primaries_unspecified) {
    const double c[8] = {n.color_primary_white_x, n.color_primary_white_y,
                         n.color_primary_red_x,   n.color_primary_red_y,
                         n.color_primary_green_x, n.color_primary_green_y,
                         n.color_primary_blue_x,  n.color_primary_blue_y};
    photo->has_chromaticities = true;
    for (int i = 0; i < 8; i++) photo->chromaticities[i] = c[i];
  }
  for (const PowerTransfer &t : kPowerTransfers)
    if (t.code == (int)n.transfer_characteristics) photo->transfer_power = t.power;
}

std::string Exif(const heif_image_handle *handle) {
  heif_item_id id;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) != 1) return "";
  const size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size < 4 || size > (64u << 20)) return "";
  std::string block(size, '\0');
  if (heif_image_handle_get_metadata(handle, id, &block[0]).code != heif_error_Ok) return "";
  // The block begins with the offset of the TIFF header after these 4 bytes.
  const uint32_t offset = ((uint32_t)(uint8_t)block[0] << 24) | ((uint32_t)(uint8_t)block[1] << 16) |
                          ((uint32_t)(uint8_t)block[2] << 8) | (uint8_t)block[3];
  if (offset > size - 4) return "";
  return ExifPayloadOf(block.substr(4 + offset));
}

// libheif's words, without the line end some of them carry.
std::string Words(const heif_error &e) {
  std::string words = e.message ? e.message : "";
  while (!words.empty() && (words.back() == '\n' || words.back() == ' ')) words.pop_back();
  return words;
}

// A file whose brand is an image sequence's (a burst, a live photo's
// movie) holds pictures the maker does not choose among.
bool IsSequence(const std::string &bytes) {
  constexpr const char *kSequenceBrands[] = {"msf1", "hevs", "hevm"};
  if (bytes.size() < 12) return false;
  for (const char *brand : kSequenceBrands)
    if (!bytes.compare(8, 4, brand)) return true;
  return false;
}

constexpr char kNoPrimary[] = "is an image sequence without a primary image, which the maker does not read";

}  // namespace

int ReadHeic(const std::string &bytes, bool keep_exif, DecodedPhoto *photo, std::string *refusal) {
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) {
    *refusal = "cannot be read: out of memory";
    return 0;
  }
  // libheif's own bound on the sides it accepts (of a grid's tiles too).
  heif_context_set_maximum_image_size_limit(context.get(), kMaxDecodedSide);
  heif_error e = heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr);
  if (e.code != heif_error_Ok) {
    const bool no_primary = e.subcode == heif_suberror_No_meta_box || e.subcode == heif_suberror_No_pitm_box;
    *refusal = IsSequence(bytes) || no_primary ? kNoPrimary : "cannot be read as an HEIC: " + Words(e);
    return 0;
  }
  heif_image_handle *raw_handle = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &raw_handle);
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);
  if (e.code != heif_error_Ok) {
    *refusal = kNoPrimary;
    return 0;
  }
  const int w = heif_image_handle_get_width(handle.get());
  const int h = heif_image_handle_get_height(handle.get());
  if (w <= 0 || h <= 0 || (uint64_t)w * (uint64_t)h > kMaxDecodedPixels) {
    *refusal = TooManyPixels((uint64_t)(w > 0 ? w : 0), (uint64_t)(h > 0 ? h : 0));
    return 0;
  }
  const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
  heif_image *raw_image = nullptr;
  e = heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                        deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA, nullptr);
  std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
  if (e.code != heif_error_Ok || !image) {
    *refusal = "cannot be read as an HEIC: " + Words(e);
    return 0;
  }
  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t *plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const size_t row_bytes = (size_t)width * (deep ? 8 : 4);
  if (!plane || stride < 0 || (size_t)stride < row_bytes) {
    *refusal = "cannot be read as an HEIC: its decoded picture is malformed";
    return 0;
  }
  // The coded picture may claim other sides than the file states, which
  // the size bound above was checked against: such a file is refused.
  if (width != w || height != h) {
    *refusal = "cannot be read as an HEIC: its coded picture is " + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, not the " + std::to_string(w) + " x " +
               std::to_string(h) + " it states";
    return 0;
  }
  photo->width = width;
  photo->height = height;
  if (deep) {
    // Samples of 10 or 12 bits, stretched to the full 16.
    const int range = heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
    const uint32_t top = range > 0 && range <= 16 ? (1u << range) - 1 : 65535;
    photo->bits = 16;
    photo->rgba16.resize((size_t)width * height * 4);
    for (int y = 0; y < height; y++) {
      const uint8_t *p = plane + (size_t)y * stride;
      uint16_t *q = &photo->rgba16[(size_t)y * width * 4];
      for (int i = 0; i < width * 4; i++) {
        const uint32_t v = p[2 * i] | (uint32_t)p[2 * i + 1] << 8;
        q[i] = (uint16_t)((v > top ? top : v) * 65535u / top);
      }
    }
  } else {
    photo->bits = 8;
    photo->rgba8.resize((size_t)width * height * 4);
    for (int y = 0; y < height; y++)
      memcpy(&photo->rgba8[(size_t)y * width * 4], plane + (size_t)y * stride, row_bytes);
  }

  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle.get());
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    photo->icc.resize(heif_image_handle_get_raw_color_profile_size(handle.get()));
    if (photo->icc.empty() ||
        heif_image_handle_get_raw_color_profile(handle.get(), &photo->icc[0]).code != heif_error_Ok)
      photo->icc.clear();
  }
  if (photo->icc.empty()) {
    // The colour box, or the one the coded stream itself carries.
    heif_color_profile_nclx *raw_nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle.get(), &raw_nclx).code != heif_error_Ok)
      heif_image_get_nclx_color_profile(image.get(), &raw_nclx);
    std::unique_ptr<heif_color_profile_nclx, NclxDeleter> nclx(raw_nclx);
    if (nclx) TakeColourBox(*nclx, photo);
  }
  // The turn is made already; an EXIF orientation in the file is ignored,
  // as the format asks, and says upright when the EXIF is kept.
  photo->orientation = 1;
  if (keep_exif) photo->exif = Exif(handle.get());
  return 1;
}

}  // namespace maker
