#include "broken_content.h"

#include "jpeg_fixture.h"
#include "saver_writer.h"

namespace fixture {
namespace {

writer::SaverContent Content(const std::string &title, const std::vector<std::string> &pictures) {
  writer::SaverContent c;
  c.banner = "Broken reef";
  c.title = title;
  c.description = "Fields and pictures out of shape.";
  c.settings.PictureCount = (int8_t)pictures.size();
  c.settings.DistanceIndex = 1;
  c.settings.SpinStepY = 2;
  c.pictures = pictures;
  return c;
}

uint32_t GetU32(const std::string &bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; i--) v = (v << 8) | (unsigned char)bytes.at(at + i);
  return v;
}

void PutU32(std::string *bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) bytes->at(at + i) = (char)(v >> (8 * i));
}

uint32_t TableOf(const writer::SaverContent &c) {
  return content::PictureTableOffset((uint32_t)c.title.size(), (uint32_t)c.description.size());
}

// Offset of the first marker FF code in a JPEG stream, or npos.
size_t FindMarker(const std::string &jpeg, unsigned char code) {
  for (size_t i = 0; i + 1 < jpeg.size(); i++)
    if ((unsigned char)jpeg[i] == 0xFF && (unsigned char)jpeg[i + 1] == code) return i;
  return std::string::npos;
}

// A stream whose frame header claims width × height pixels for the scan
// data of a small picture.
std::string ClaimingSize(int width, int height) {
  std::string jpeg = GradientPicture(0, 16, 16);
  const size_t sof = FindMarker(jpeg, 0xC0);  // baseline frame header
  if (sof == std::string::npos) return std::string();
  // FF C0, length (2), precision (1), height (2), width (2); big-endian.
  jpeg[sof + 5] = (char)(height >> 8);
  jpeg[sof + 6] = (char)height;
  jpeg[sof + 7] = (char)(width >> 8);
  jpeg[sof + 8] = (char)width;
  return jpeg;
}

// The stream with its bytes from begin to end scrambled.
std::string Scrambled(std::string jpeg, size_t begin, size_t end) {
  for (size_t i = begin; i < end && i < jpeg.size(); i++) jpeg[i] = (char)(jpeg[i] ^ 0x5A);
  return jpeg;
}

}  // namespace

std::string GradientPicture(int i, int width, int height) {
  return EncodeJpeg(width, height, [i](int x, int y) {
    return Rgb{(uint8_t)(x * 2 + 40 * i), (uint8_t)(y * 3), (uint8_t)(200 - 30 * i)};
  });
}

// The file cut at each field boundary and inside each field, from an empty
// file to one that ends just before the last stream's end marker.
std::vector<BrokenFile> CutContentFiles(const std::string &title) {
  const writer::SaverContent c =
      Content(title, {GradientPicture(0), GradientPicture(1), GradientPicture(2)});
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t n = (uint32_t)c.title.size(), m = (uint32_t)c.description.size();
  const uint32_t title_at = content::kTitleLengthOffset + 2, description = title_at + n + 2;
  const uint32_t reserved = description + m, table = TableOf(c);
  // The streams lie right behind the table.
  const uint32_t stream0 = GetU32(whole, table), stream1 = GetU32(whole, table + 8);
  const struct {
    const char *what;
    uint32_t length;
  } cuts[] = {
      {"an empty file", 0},
      {"the authoring area only", content::kBannerOffset},
      {"inside the banner", content::kBannerOffset + 4},
      {"before the settings", content::kSettingsOffset},
      {"inside the settings", content::kSettingsOffset + 4},
      {"before the title length", content::kTitleLengthOffset},
      {"inside the title length", content::kTitleLengthOffset + 1},
      {"before the title", title_at},
      {"inside the title", title_at + n / 2},
      {"before the description length", title_at + n},
      {"inside the description length", title_at + n + 1},
      {"before the description", description},
      {"inside the description", description + m / 2},
      {"before the reserved block", reserved},
      {"inside the reserved block", reserved + 4},
      {"before the picture table", table},
      {"inside the first entry's offset", table + 2},
      {"inside the first entry's second half", table + 6},
      {"after the first entry", table + 8},
      {"after the second entry", table + 16},
      {"inside the third entry", table + 19},
      {"before the first stream", stream0},
      {"inside the first stream's header", stream0 + 20},
      {"inside the first stream's scan", stream0 + (stream1 - stream0) / 2},
      {"inside the last stream", (uint32_t)whole.size() - 200},
      {"just before the last end marker", (uint32_t)whole.size() - 2},
  };
  std::vector<BrokenFile> files;
  for (const auto &cut : cuts)
    files.push_back({std::string("cut ") + cut.what + " (" + std::to_string(cut.length) + " bytes)",
                     whole.substr(0, cut.length), false});
  return files;
}

// Counts, distances, a title and table offsets that no writer of the data
// model produces, and texts as long as their lengths allow.
std::vector<BrokenFile> FieldsOutsideTheDataModel(const std::string &title) {
  std::vector<BrokenFile> files;
  auto add = [&](const std::string &what, const writer::SaverContent &c, bool sound) {
    files.push_back({what, writer::LayOutSaverData(c), sound});
  };
  std::vector<std::string> seven;
  for (int i = 0; i < 7; i++) seven.push_back(GradientPicture(i % 6));
  for (int count : {7, 127, -1}) {
    writer::SaverContent c = Content(title, seven);
    c.settings.PictureCount = (int8_t)count;
    add("PictureCount " + std::to_string(count) + " with seven table entries", c, false);
  }
  for (int distance : {4, -1}) {
    writer::SaverContent c = Content(title, {GradientPicture(0)});
    c.settings.DistanceIndex = (int8_t)distance;
    add("DistanceIndex " + std::to_string(distance), c, false);
  }
  {
    writer::SaverContent c = Content(title, {GradientPicture(0), GradientPicture(1)});
    c.title = std::string(65535, 'T');
    add("a title of 65535 bytes", c, false);
    c.title = title;
    c.description = std::string(65535, 'D');
    add("a description of 65535 bytes", c, true);
  }
  add("six table entries of offset 0", Content(title, {"", "", "", "", "", ""}), true);
  // Offsets patched into a laid-out file with two pictures.
  const writer::SaverContent two = Content(title, {GradientPicture(0), GradientPicture(1)});
  const std::string laid = writer::LayOutSaverData(two);
  const uint32_t table = TableOf(two), stream0 = GetU32(laid, table),
                 stream1 = GetU32(laid, table + 8);
  const struct {
    const char *what;
    uint32_t first, second;
  } offsets[] = {
      {"offsets past the end", (uint32_t)laid.size() + 1000, (uint32_t)laid.size()},
      {"an offset into the middle of the other stream", stream1 + (stream1 - stream0) / 2, stream1},
      {"an offset into the middle of its own stream's header", stream0 + 2, stream1},
      {"an offset into the picture table", table, stream1},
      {"an offset into the authoring area", 1, stream1},
      {"offsets of 2^31 - 1 and 2^32 - 1", 0x7FFFFFFFu, 0xFFFFFFFFu},
  };
  for (const auto &o : offsets) {
    std::string bytes = laid;
    PutU32(&bytes, table, o.first);
    PutU32(&bytes, table + 8, o.second);
    files.push_back({o.what, bytes, false});
  }
  return files;
}

// Streams that decode with damage, that the decoder refuses, and forms the
// saver converts; each beside a good picture, which the saver still shows.
std::vector<BrokenFile> PictureStreamsOfEveryKind(const std::string &title,
                                                  const std::string &twelve_bit,
                                                  const std::string &arithmetic) {
  JpegOptions progressive, arithmetic_coded;
  progressive.progressive = true;
  arithmetic_coded.arithmetic = true;
  auto gradient = [](int x, int y) { return Rgb{(uint8_t)(x * 3), (uint8_t)(y * 3), 90}; };
  const std::string good = GradientPicture(1), other = GradientPicture(2);
  const size_t good_scan = FindMarker(good, 0xDA), other_scan = FindMarker(other, 0xDA);
  const struct {
    const char *what;
    std::string stream;
    bool sound;
  } rows[] = {
      {"a stream cut in half, the next stream behind it", good.substr(0, good.size() / 2), false},
      {"a stream of its headers only", good.substr(0, good_scan + 14), false},
      {"a stream with scrambled scan data",
       Scrambled(other, other_scan + 20, other_scan + (other.size() - other_scan) / 2), false},
      {"a stream with scrambled headers", Scrambled(other, 2, other_scan), false},
      {"a stream that is not a JPEG stream", std::string(4096, '\x55'), false},
      {"a progressive stream", EncodeJpeg(80, 60, gradient, progressive), true},
      {"an arithmetic-coded stream", EncodeJpeg(80, 60, gradient, arithmetic_coded), true},
      {"the library's arithmetic-coded test image", arithmetic, true},
      {"a 12-bit stream", twelve_bit, false},
      {"a grayscale stream", EncodeJpeg(80, 60, gradient, {}, Space::Gray), true},
      {"a CMYK stream", EncodeJpeg(80, 60, gradient, {}, Space::Cmyk), true},
      {"a stream claiming 65000 x 65000 pixels", ClaimingSize(65000, 65000), false},
      {"a stream claiming 40000 x 30000 pixels", ClaimingSize(40000, 30000), false},
      {"a stream claiming 1 x 65000 pixels", ClaimingSize(1, 65000), false},
  };
  std::vector<BrokenFile> files;
  for (const auto &row : rows)
    if (!row.stream.empty())
      files.push_back(
          {row.what, writer::LayOutSaverData(Content(title, {row.stream, good})), row.sound});
  // Six pictures that all fail: the object is drawn without any.
  const std::string huge = ClaimingSize(65000, 65000);
  files.push_back({"six streams claiming 65000 x 65000 pixels",
                   writer::LayOutSaverData(Content(title, {huge, huge, huge, huge, huge, huge})),
                   false});
  return files;
}

}  // namespace fixture
