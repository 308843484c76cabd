#include "photo_kinds.h"

#include <cstring>

namespace maker {
namespace {

// A signature: the bytes at an offset that name a kind. HEIF files begin
// with an "ftyp" box whose major brand names the codec; the brands listed
// are those of HEVC-coded still images and sequences.
struct Signature {
  PhotoKind kind;
  size_t offset;
  const char *bytes;
  size_t length;
};

constexpr Signature kSignatures[] = {
    {PhotoKind::kJpeg, 0, "\xFF\xD8", 2},
    {PhotoKind::kPng, 0, "\x89PNG\r\n\x1A\n", 8},
    {PhotoKind::kWebp, 8, "WEBP", 4},
    {PhotoKind::kHeic, 4, "ftypheic", 8},
    {PhotoKind::kHeic, 4, "ftypheix", 8},
    {PhotoKind::kHeic, 4, "ftypheim", 8},
    {PhotoKind::kHeic, 4, "ftypheis", 8},
    {PhotoKind::kHeic, 4, "ftyphevc", 8},
    {PhotoKind::kHeic, 4, "ftyphevx", 8},
    {PhotoKind::kHeic, 4, "ftypmif1", 8},
    {PhotoKind::kHeic, 4, "ftypmsf1", 8},
};

struct KindName {
  PhotoKind kind;
  const char *name;
};
constexpr KindName kNames[] = {{PhotoKind::kJpeg, "JPEG"},
                               {PhotoKind::kHeic, "HEIC"},
                               {PhotoKind::kPng, "PNG"},
                               {PhotoKind::kWebp, "WebP"}};

}  // namespace

PhotoKind PhotoKindOf(const std::string &bytes) {
  for (const Signature &s : kSignatures)
    if (bytes.size() >= s.offset + s.length && !memcmp(bytes.data() + s.offset, s.bytes, s.length)) {
      // A RIFF container other than WebP ("RIFF....WAVE") is no photograph.
      if (s.kind == PhotoKind::kWebp && memcmp(bytes.data(), "RIFF", 4)) continue;
      return s.kind;
    }
  return PhotoKind::kUnknown;
}

const char *PhotoKindName(PhotoKind kind) {
  for (const KindName &k : kNames)
    if (k.kind == kind) return k.name;
  return "unknown";
}

}  // namespace maker
