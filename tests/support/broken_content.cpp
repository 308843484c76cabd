/*
 * Builds the tables of damaged input for the saver's data file: lengths to cut it at, JPEG streams
 * that are broken or odd, settings and texts at their limits, and picture offsets that lead
 * nowhere. Positions in the file come from the layout's own constants and from offsets read back
 * out of the bytes. Positions in a stream come from walking its marker segments, which tells the
 * header changes and the scan cuts where to act. The functions share no state and alter copies,
 * except for PutU32, which writes into the caller's string.
 */
#include "broken_content.h"

#include <algorithm>

#include "jpeg_fixture.h"
#include "saver_data.h"

namespace broken {

// Little-endian, so the loop starts at the highest byte: 78 56 34 12 gives 0x12345678. The cast
// stops a byte above 127 from being sign-extended, and at() throws if the four bytes are not all
// there.
uint32_t GetU32(const std::string &bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | (unsigned char)bytes.at(at + i);
  return v;
}

// Overwrites four existing bytes, low byte first, and does not grow the string: at() throws past
// its end, after any earlier bytes have been written.
void PutU32(std::string *bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) bytes->at(at + i) = (char)(value >> (8 * i));
}

// The table's place depends on the two text lengths alone, so editing the settings or pictures
// does not move it.
uint32_t TableOf(const writer::SaverContent &c) {
  return content::PictureTableOffset((uint32_t)c.title.size(), (uint32_t)c.description.size());
}

namespace {

// The offset of the first marker segment (its FF byte) for which wanted
// says yes, walking the segments from the start marker on; npos when none.
template <typename Want>
size_t FindSegment(const std::string &jpeg, Want wanted) {
  // Skips the two-byte start marker, which has no length field.
  size_t at = 2;
  // Four bytes are needed for the marker and its length. A byte other than FF where a segment
  // should start ends the walk.
  while (at + 4 <= jpeg.size() && (uint8_t)jpeg[at] == 0xFF) {
    const uint8_t marker = (uint8_t)jpeg[at + 1];
    if (wanted(marker)) return at;
    // The big-endian length counts its own two bytes but not the marker, so FF C0 00 11 moves 2 +
    // 17 = 19 bytes on. Even a length of 0 moves on by 2, so the walk ends.
    at += 2 + ((uint8_t)jpeg[at + 2] << 8 | (uint8_t)jpeg[at + 3]);
  }
  return std::string::npos;
}

// A result left empty makes BrokenStreams leave that image out.
std::string LibraryImage(const std::string &folder, const char *name) {
  std::string bytes;
  writer::ReadFileBytes(folder + "/" + name, &bytes);
  return bytes;
}

}  // namespace

// C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) lie in the same range but
// are not frame headers.
size_t FrameHeader(const std::string &jpeg) {
  return FindSegment(jpeg, [](uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;  // SOFn
  });
}

// The first byte after the first scan's header. Without a scan it is the stream's size, so substr
// and Scrambled still get a valid position.
size_t ScanData(const std::string &jpeg) {
  const size_t sos = FindSegment(jpeg, [](uint8_t m) { return m == 0xDA; });
  if (sos == std::string::npos) return jpeg.size();
  return sos + 2 + ((uint8_t)jpeg[sos + 2] << 8 | (uint8_t)jpeg[sos + 3]);
}

// Changes the claimed size only; the scan still holds the original picture's data. For example,
// 40000 is 0x9C40 and is stored as 9C 40.
std::string Claiming(std::string jpeg, uint16_t width, uint16_t height) {
  const size_t sof = FrameHeader(jpeg);
  if (sof == std::string::npos) return jpeg;
  // FF Cn, length (2), precision (1), height (2), width (2); big-endian.
  jpeg[sof + 5] = (char)(height >> 8), jpeg[sof + 6] = (char)height;
  jpeg[sof + 7] = (char)(width >> 8), jpeg[sof + 8] = (char)width;
  return jpeg;
}

// XOR with a nonzero value changes every byte in the range and keeps the length. An A5 becomes FF,
// so the noise can also form markers by chance.
std::string Scrambled(std::string jpeg, size_t begin, size_t end) {
  for (size_t i = begin; i < end && i < jpeg.size(); i++) jpeg[i] = (char)(jpeg[i] ^ 0x5A);
  return jpeg;
}

// Returns lengths to keep, sorted and without duplicates, rather than the cut files themselves.
std::vector<Cut> CutsOf(const writer::SaverContent &c) {
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t n = (uint32_t)c.title.size(), m = (uint32_t)c.description.size();
  // Each text follows a two-byte length, hence the 2 added before the title and again before the
  // description.
  const uint32_t title = content::kTitleLengthOffset + 2, description = title + n + 2;
  const uint32_t reserved = description + m, table = TableOf(c);
  const uint32_t banner = content::kBannerOffset, settings = content::kSettingsOffset;
  std::vector<Cut> cuts = {
      {"an empty file", 0, true},
      {"one byte", 1, false},
      {"the authoring area less a byte", banner - 1, false},
      {"the authoring area only", banner, true},
      {"one byte of the banner", banner + 1, false},
      {"inside the banner", banner + 4, false},
      {"the banner less a byte", settings - 1, false},
      {"before the settings", settings, true},
  };
  // Starts at 1 because a cut at 0 bytes is already listed as "before the settings".
  for (uint32_t k = 1; k < content::kSettingsSize; k++)
    cuts.push_back({std::to_string(k) + " bytes of the settings", settings + k, k == 4});
  const std::vector<Cut> fields = {
      {"before the title length", content::kTitleLengthOffset, true},
      {"inside the title length", content::kTitleLengthOffset + 1, false},
      {"before the title", title, false},
      {"inside the title", title + n / 2, true},
      {"before the description length", title + n, false},
      {"inside the description length", title + n + 1, true},
      {"before the description", description, false},
      {"inside the description", description + m / 2, true},
      {"before the reserved block", reserved, false},
      {"inside the reserved block", reserved + 4, true},
      {"the reserved block less a byte", table - 1, false},
      {"before the picture table", table, true},
  };
  cuts.insert(cuts.end(), fields.begin(), fields.end());
  // The entry cuts follow the slots the settings' count uses, while the stream cuts below follow
  // the pictures supplied.
  const int entries = content::PictureSlotsUsed(c.settings.PictureCount);
  for (int i = 0; i < entries; i++) {
    const std::string entry = "entry " + std::to_string(i);
    // An entry is 8 bytes and its first four are the stream's offset, so +2 splits the offset and
    // +6 the second half.
    const uint32_t at = table + 8 * (uint32_t)i;
    cuts.push_back({"inside " + entry + "'s offset", at + 2, i == 0});
    cuts.push_back({"after " + entry + "'s offset", at + 4, false});
    cuts.push_back({"inside " + entry + "'s second half", at + 6, i == 0});
    cuts.push_back({"after " + entry, at + 8, i == 0});
  }
  for (size_t i = 0; i < 2 && i < c.pictures.size(); i++) {
    const std::string stream = "stream " + std::to_string(i);
    // Read from the laid-out file, so the cuts follow wherever the writer placed the stream.
    const uint32_t start = GetU32(whole, table + 8 * i);
    const uint32_t end = start + (uint32_t)c.pictures[i].size();
    cuts.push_back({"before " + stream, start, i == 0});
    cuts.push_back({stream + "'s start marker only", start + 2, false});
    cuts.push_back({"inside " + stream + "'s header", start + 20, i == 0});
    cuts.push_back({"inside " + stream + "'s scan", (start + end) / 2, i == 0});
    cuts.push_back({stream + " less its end marker", end - 2, false});
    cuts.push_back({"after " + stream, end, false});
  }
  // The file must be longer than 200 bytes, or the unsigned subtraction wraps to a huge length.
  cuts.push_back({"inside the last stream", (uint32_t)whole.size() - 200, true});
  cuts.push_back({"just before the last end marker", (uint32_t)whole.size() - 2, true});
  // One case per length, representative when any of its names is.
  std::stable_sort(cuts.begin(), cuts.end(),
                   [](const Cut &a, const Cut &b) { return a.length < b.length; });
  std::vector<Cut> unique;
  for (const Cut &cut : cuts) {
    // The stable sort keeps the name listed first. With a one-byte title, "before the title" and
    // "inside the title" are the same length: the first name stays and takes over the second's
    // representative flag.
    if (!unique.empty() && unique.back().length == cut.length) {
      unique.back().representative = unique.back().representative || cut.representative;
    } else {
      unique.push_back(cut);
    }
  }
  return unique;
}

// In each row the flags say whether the stream should load and whether it is representative. A cut
// after the scan header is still expected to load; one before the frame header is not.
std::vector<Stream> BrokenStreams(const std::string &test_images) {
  const std::string good = fixture::SolidJpeg(64, 48, {220, 20, 20});
  const fixture::Rgb green = {20, 200, 40};
  fixture::JpegOptions progressive, arithmetic;
  progressive.progressive = true;
  arithmetic.arithmetic = true;
  fixture::JpegOptions both = progressive;
  both.arithmetic = true;
  both.full_chroma = false;
  // Stays within a byte at 64 x 48: red reaches 60 + 126 = 186 and green 40 + 141 = 181.
  const fixture::PixelFn gradient = [](int x, int y) {
    return fixture::Rgb{(uint8_t)(60 + x * 2), (uint8_t)(40 + y * 3), 90};
  };
  const std::string progressive_gradient = fixture::EncodeJpeg(64, 48, gradient, progressive);
  // For the progressive stream this is the first of several scans, so keeping 8 more bytes cuts
  // inside that one.
  const size_t scan = ScanData(good), progressive_scan = ScanData(progressive_gradient);
  std::vector<Stream> streams = {
      {"baseline", good, true, false},
      {"cut before its frame header", good.substr(0, 20), false, false},
      {"its headers only", good.substr(0, scan), true, true},
      {"cut inside the scan", good.substr(0, (scan + good.size()) / 2), true, true},
      {"cut before its end marker", good.substr(0, good.size() - 2), true, false},
      {"only its start marker", good.substr(0, 2), false, false},
      {"noise in the scan", Scrambled(good, scan, good.size() - 2), true, true},
      {"noise in the headers", Scrambled(good, 2, scan), false, true},
      {"not a JPEG stream", std::string(4000, '\x5A'), false, true},
      {"progressive", fixture::SolidJpeg(64, 48, green, progressive), true, true},
      {"arithmetic-coded", fixture::SolidJpeg(64, 48, green, arithmetic), true, true},
      {"progressive, arithmetic, subsampled", fixture::EncodeJpeg(33, 17, gradient, both), true,
       false},
      {"progressive, cut inside its first scan",
       progressive_gradient.substr(0, progressive_scan + 8), true, false},
      {"grayscale", fixture::EncodeJpeg(64, 48, gradient, {}, fixture::Space::Gray), true, true},
      {"CMYK", fixture::EncodeJpeg(64, 48, gradient, {}, fixture::Space::Cmyk), true, true},
      // 65000 x 65000 is a 12 GB picture, which fails through the library's
      // error exit at any scale; 40000 x 30000 and 30000 x 30000 are under
      // the BMP's 4 GB and decode at the eighth a texture needs.
      {"claims 65000 x 65000", Claiming(good, 65000, 65000), false, true},
      {"progressive, claims 65000 x 65000",
       Claiming(fixture::SolidJpeg(64, 48, green, progressive), 65000, 65000), false, false},
      {"claims 40000 x 30000", Claiming(good, 40000, 30000), true, true},
      {"claims 30000 x 30000", Claiming(good, 30000, 30000), true, false},
      {"claims 0 x 0", Claiming(good, 0, 0), false, false},
      // A texture of the side its mean would give (16384) cannot be made in a
      // 32-bit process; the side this window's faces can use can.
      {"claims 1 x 65000", Claiming(good, 1, 65000), true, true},
  };
  // The library's own: a 12-bit stream (which the 8-bit library refuses),
  // and arithmetic coding and a baseline stream by another encoder.
  const struct {
    const char *name;
    bool loads, representative;
  } images[] = {{"testorig12.jpg", false, true},
                {"testimgari.jpg", true, true},
                {"testorig.jpg", true, false}};
  for (const auto &image : images) {
    std::string bytes = LibraryImage(test_images, image.name);
    // A missing image shortens the list instead of adding an empty stream that would fail for the
    // wrong reason.
    if (!bytes.empty())
      streams.push_back({std::string("the library's ") + image.name, bytes, image.loads,
                         image.representative});
  }
  return streams;
}

// Each row strays in one field: the count rows keep DistanceIndex 0 and the distance rows keep a
// count of 2. The values include both ends of a signed byte, 127 and -128.
std::vector<Settings> SettingsOutsideTheDataModel() {
  return {
      {"PictureCount 7", 7, 0, 7, 0x3F, true},
      {"PictureCount 127, two entries", 127, 0, 2, 0x3, true},
      {"PictureCount -1", -1, 0, 2, 0, true},
      {"PictureCount -128", -128, 0, 2, 0, false},
      {"DistanceIndex 4", 2, 4, 2, 0x3, true},
      {"DistanceIndex -1", 2, -1, 2, 0x3, true},
      {"DistanceIndex 127", 2, 127, 2, 0x3, false},
      {"DistanceIndex -128", 2, -128, 2, 0x3, false},
  };
}

// 65535 is the most a two-byte length can hold. Two such texts push the picture table 131070 bytes
// further than empty ones would.
std::vector<Texts> LongTexts() {
  return {
      {"a title of 65535 bytes", std::string(65535, 'T'), "A description.", true},
      {"a description of 65535 bytes", "Broken", std::string(65535, 'D'), true},
      {"both of 65535 bytes", std::string(65535, '\xE9'), std::string(65535, 'D'), false},
  };
}

// "Its own stream" is the second picture's, so these offsets suit the second table entry. The
// table must have at least two entries, since both are read here.
std::vector<Offset> OffsetsNamingNoStream(const std::string &whole, uint32_t table,
                                          uint32_t first_stream_size) {
  const uint32_t size = (uint32_t)whole.size(), first = GetU32(whole, table),
                 second = GetU32(whole, table + 8);
  // The values from 2^31 up turn negative when taken as signed. One byte into a stream lands on
  // D8, while two bytes in lands on the FF of its first segment, which still looks like a marker.
  return {
      {"0", 0, false},
      {"the file's end", size, false},
      {"past the end", size + 1000, true},
      {"the largest signed offset", 0x7FFFFFFF, true},
      {"2^31", 0x80000000u, false},
      {"all ones", 0xFFFFFFFFu, true},
      {"the middle of the first stream", first + first_stream_size / 2, true},
      {"one byte into its own stream", second + 1, false},
      {"two bytes into its own stream's header", second + 2, true},
      {"the picture table", table, true},
      {"the banner", content::kBannerOffset, false},
      {"the authoring area", 1, true},
  };
}

}  // namespace broken
