/*
 * Turns a SaverContent into the bytes of a content file, checks such content, and reads and writes
 * whole files. LayOutSaverData does not call CheckSaverContent, so a caller who needs a valid file
 * runs the check first and writes afterwards.
 */
#include "saver_writer.h"

#include <cstring>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "jpeg_reading.h"

namespace writer {
namespace {

// Overwrites two bytes that must already exist, low byte first: 0x1234 is stored as 34 12.
void PutU16(std::string &out, size_t at, uint32_t v) {
  out[at] = (char)(v & 0xFF);
  out[at + 1] = (char)((v >> 8) & 0xFF);
}

void PutU32(std::string &out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) out[at + i] = (char)((v >> (8 * i)) & 0xFF);
}

// The step DecodeJpeg runs for IsDecodableJpeg. It stops after the header, so damage in the
// picture data behind it goes unnoticed.
int ReadHeaderSteps(JpegDecoder *d, void *) { return jpeg_read_header(&d->cinfo, TRUE) == JPEG_HEADER_OK; }

}  // namespace

std::string LayOutSaverData(const SaverContent &c) {
  using namespace content;
  const uint32_t n = c.title.size() > 0xFFFF ? 0xFFFF : (uint32_t)c.title.size();
  const uint32_t m = c.description.size() > 0xFFFF ? 0xFFFF : (uint32_t)c.description.size();
  const TextLayout layout = LayoutForTexts(n, m);
  // Sized to the end of the picture table and filled with zeros, so the fields below are written
  // in place and skipped entries stay 0.
  std::string out(PictureEntryOffset(layout.picture_table, (int)c.pictures.size()), '\0');

  // Replaces as many bytes as it writes, so nothing behind the banner shifts; a shorter banner
  // keeps zeros after it.
  out.replace(kBannerOffset, c.banner.size() > kBannerSize ? kBannerSize : c.banner.size(),
              c.banner.substr(0, kBannerSize));
  memcpy(&out[kSettingsOffset], &c.settings, kSettingsSize);
  PutU16(out, kTitleLengthOffset, n);
  out.replace(layout.title, n, c.title.substr(0, n));
  PutU16(out, layout.description_length, m);
  out.replace(layout.description, m, c.description.substr(0, m));

  for (size_t i = 0; i < c.pictures.size(); i++) {
    if (c.pictures[i].empty()) continue;
    // The size before appending is the picture's offset. If the table ends at 3000 and the first
    // picture has 500 bytes, the entries are 3000 and 3500.
    PutU32(out, PictureEntryOffset(layout.picture_table, (int)i), (uint32_t)out.size());
    out += c.pictures[i];
  }
  return out;
}

// Reports the first rule broken, with the cheap tests ahead of the JPEG headers.
std::string CheckSaverContent(const SaverContent &c) {
  using namespace content;
  if (c.pictures.size() > (size_t)kPictureSlots) return "a saver holds at most 6 pictures";
  if (c.banner.size() > kBannerSize) return "the banner is longer than 2048 bytes";
  if (c.banner.find('\0') != std::string::npos) return "the banner holds a NUL byte";
  if (c.title.empty()) return "the title is empty";
  if (c.title.size() > (size_t)kTitleMax)
    return "the title is longer than " + std::to_string(kTitleMax) +
           " bytes, too long for the settings key";
  if (c.title.find('\0') != std::string::npos || c.description.find('\0') != std::string::npos)
    return "the title and the description may not hold NUL bytes";
  if (c.description.size() > 0xFFFF) return "the description is longer than 65535 bytes";
  if (c.settings.DistanceIndex < 0 || c.settings.DistanceIndex >= kDistanceCount)
    return "the distance index must be 0 to 3";
  // Empty slots count too: three entries with one empty need a PictureCount of 3.
  if (c.settings.PictureCount < 0 || (size_t)c.settings.PictureCount != c.pictures.size())
    return "the picture count must equal the number of pictures";
  for (size_t i = 0; i < c.pictures.size(); i++)
    if (!c.pictures[i].empty() && !IsDecodableJpeg(c.pictures[i]))
      return "picture " + std::to_string(i + 1) + " is not a JPEG file";
  return "";
}

int IsDecodableJpeg(const std::string &bytes) {
  // Tests for the JPEG start marker FF D8. The casts are needed because a signed char holding 0xFF
  // compares as -1.
  if (bytes.size() < 4 || (unsigned char)bytes[0] != 0xFF || (unsigned char)bytes[1] != 0xD8)
    return 0;
  JpegDecoder d;
  OpenJpegMemory(&d, bytes.data(), bytes.size());
  const int read = DecodeJpeg(&d, ReadHeaderSteps, nullptr);
  CloseJpegDecoder(&d);
  return read == 1;
}

// A file that cannot be opened leaves *bytes untouched, while an error during reading may leave
// part of the file in it.
int ReadFileBytes(const std::string &path, std::string *bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int WriteFileBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
  // Closing flushes the buffer, so a full disk may show only here; the result is therefore tested
  // afterwards. A failed open is caught by the same test.
  out.close();
  return !out.fail();
}

}  // namespace writer
