/*
 * Decodes a saver's content file through the caller's read_at, so the same code serves disk files
 * and memory blocks. The two length fields drive the parsing: each reader takes the title's length
 * first, and LayoutForTexts then places what follows. No state is kept between calls, and short
 * reads shorten texts or leave zeros.
 */
#include "saver_data.h"

#include <cstring>

namespace content {
namespace {

// Little-endian: bytes 34 12 give 0x1234. With only one byte read, ok is false and callers drop
// the value.
uint16_t ReadU16(const ContentFile &f, uint32_t offset, bool *ok) {
  unsigned char b[2] = {0, 0};
  *ok = f.read_at(f.file, offset, b, 2) == 2;
  return (uint16_t)(b[0] | (b[1] << 8));
}

// n bytes of text at offset, as far as the file holds them. A NUL inside
// the stored bytes ends the text, as it would for any C string reader.
std::string ReadText(const ContentFile &f, uint32_t offset, uint32_t n) {
  // n comes from a 16-bit field, so a damaged length allocates at most 65535 bytes.
  std::string text(n, '\0');
  uint32_t got = n ? f.read_at(f.file, offset, &text[0], n) : 0;
  text.resize(got);
  text.resize(text.find('\0') == std::string::npos ? got : text.find('\0'));
  return text;
}

uint32_t ReadAtMemory(void *file, uint32_t offset, void *buffer, uint32_t size) {
  const std::string &bytes = *(const std::string *)file;
  // Must precede the subtraction below, which would wrap for an offset past the end.
  if (offset >= bytes.size()) return 0;
  const size_t n = bytes.size() - offset < size ? bytes.size() - offset : size;
  memcpy(buffer, bytes.data() + offset, n);
  return (uint32_t)n;
}

}  // namespace

std::string ReadBannerText(const ContentFile &f) {
  std::array<char, kBannerSize> field{};
  uint32_t got = f.read_at(f.file, kBannerOffset, field.data(), kBannerSize);
  std::string banner(field.data(), got);
  size_t nul = banner.find('\0');
  if (nul != std::string::npos) banner.resize(nul);
  return banner;
}

int ReadSceneContent(const ContentFile &f, SceneContent *out) {
  *out = SceneContent{};
  unsigned char raw[kSettingsSize] = {};
  if (f.read_at(f.file, kSettingsOffset, raw, kSettingsSize) == 0) return 0;
  memcpy(&out->settings, raw, kSettingsSize);

  bool ok;
  uint32_t n = ReadU16(f, kTitleLengthOffset, &ok);
  if (!ok) n = 0;
  out->title = ReadText(f, LayoutForTexts(n, 0).title, n);
  uint32_t m = ReadU16(f, LayoutForTexts(n, 0).description_length, &ok);
  if (!ok) m = 0;
  // Uses the stored lengths, not the shortened strings' sizes: n = 5 and m = 10 put the table at
  // 5668.
  const TextLayout layout = LayoutForTexts(n, m);
  out->reserved_position = layout.reserved;
  out->picture_table = layout.picture_table;

  for (int i = 0; i < PictureSlotsUsed(out->settings.PictureCount); i++) {
    unsigned char e[4] = {0, 0, 0, 0};
    // Later slots keep the 0 set by the reset above.
    if (f.read_at(f.file, PictureEntryOffset(layout.picture_table, i), e, 4) != 4) break;
    uint32_t offset = e[0] | (e[1] << 8) | (e[2] << 16) | ((uint32_t)e[3] << 24);
    // An offset the saver cannot seek to leaves the slot empty.
    out->jpeg_offsets[i] = IsSeekableOffset(offset) ? offset : 0;
  }
  return 1;
}

int ReadDialogTexts(const ContentFile &f, std::string *title, std::string *description) {
  bool ok;
  title->clear();
  description->clear();
  uint32_t n = ReadU16(f, kTitleLengthOffset, &ok);
  if (!ok) return 0;
  *title = ReadText(f, LayoutForTexts(n, 0).title, n);
  uint32_t m = ReadU16(f, LayoutForTexts(n, 0).description_length, &ok);
  if (ok) *description = ReadText(f, LayoutForTexts(n, m).description, m);
  return 1;
}

// The const cast away here is harmless because ReadAtMemory only reads.
ContentFile MemoryContentFile(const std::string *bytes) {
  return {(void *)bytes, ReadAtMemory};
}

}  // namespace content
