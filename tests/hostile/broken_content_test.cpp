// Broken content files under the real scene window: a file cut at every
// field boundary, settings outside the data model, texts of 65535 bytes,
// table offsets that name no stream, and JPEG streams of every kind a
// camera or a damaged disk gives, a picture whose header claims
// 65000 × 65000 pixels among them. Every window must be created, draw
// frames, be destroyed with everything released, and show each picture it
// still can. The files are laid out by the writer, the JPEG streams made by
// our encoder (the JPEG library's own test images add a 12-bit stream and
// arithmetic coding by another encoder) and then broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jpeg_fixture.h"
#include "scene_host.h"
#include "scene_state.h"

namespace {

using fixture::Rgb;
using scene_test::RunScene;
using scene_test::SceneHost;

constexpr Rgb kRed = {220, 20, 20}, kGreen = {20, 200, 40}, kBlue = {30, 40, 210};

uint32_t LE32(const std::string &b, size_t at) {
  return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 |
         (uint32_t)(uint8_t)b[at + 3] << 24;
}

void PutLE32At(std::string *b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) (*b)[at + i] = (char)(v >> (8 * i));
}

writer::SaverContent Content(const std::vector<std::string> &pictures) {
  writer::SaverContent c;
  c.title = fixture::UniqueName("Broken ");
  c.description = "A saver made to be broken.";
  c.settings.PictureCount = (int8_t)pictures.size();
  c.pictures = pictures;
  return c;
}

std::string Solid(Rgb colour) { return fixture::SolidJpeg(64, 48, colour); }

// Where the laid-out file's picture table lies.
uint32_t TableOf(const writer::SaverContent &c) {
  return content::PictureTableOffset((uint32_t)c.title.size(), (uint32_t)c.description.size());
}

// The offset of the first marker segment (its FF byte) for which wanted
// says yes, walking the segments from the start marker on; npos when none.
template <typename Want>
size_t FindSegment(const std::string &jpeg, Want wanted) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && (uint8_t)jpeg[at] == 0xFF) {
    const uint8_t marker = (uint8_t)jpeg[at + 1];
    if (wanted(marker)) return at;
    at += 2 + ((uint8_t)jpeg[at + 2] << 8 | (uint8_t)jpeg[at + 3]);
  }
  return std::string::npos;
}

size_t FrameHeader(const std::string &jpeg) {
  return FindSegment(jpeg, [](uint8_t m) {
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;  // SOFn
  });
}

// The first byte of the first scan's entropy-coded data.
size_t ScanData(const std::string &jpeg) {
  const size_t sos = FindSegment(jpeg, [](uint8_t m) { return m == 0xDA; });
  return sos + 2 + ((uint8_t)jpeg[sos + 2] << 8 | (uint8_t)jpeg[sos + 3]);
}

// The stream with the frame header claiming other dimensions.
std::string Claiming(std::string jpeg, uint16_t width, uint16_t height) {
  const size_t sof = FrameHeader(jpeg);
  if (sof == std::string::npos) return jpeg;
  jpeg[sof + 5] = (char)(height >> 8), jpeg[sof + 6] = (char)height;
  jpeg[sof + 7] = (char)(width >> 8), jpeg[sof + 8] = (char)width;
  return jpeg;
}

// The stream's entropy-coded data turned to noise, the end marker kept.
std::string Corrupt(std::string jpeg) {
  for (size_t i = ScanData(jpeg); i + 2 < jpeg.size(); i++) jpeg[i] = (char)(jpeg[i] ^ 0x5A);
  return jpeg;
}

std::string LibraryImage(const std::string &name) {
  std::string bytes;
  writer::ReadFileBytes(std::string(JPEG_TEST_IMAGES) + "\\" + name, &bytes);
  return bytes;
}

class BrokenContent : public testing::Test {
 protected:
  SceneHost host;

  // Writes the file and runs a scene window over it; returns the loaded slots.
  int RunOn(const std::string &bytes) {
    EXPECT_TRUE(fixture::WriteFile(host.data_path, bytes));
    return RunScene(host);
  }
  int RunOn(const writer::SaverContent &c) { return RunOn(writer::LayOutSaverData(c)); }
};

// Cut at each field boundary and inside each field and stream: the window
// runs, with each picture whose table entry and stream the cut left.
TEST_F(BrokenContent, CutAtEveryFieldBoundary) {
  const writer::SaverContent c = Content({Solid(kRed), Solid(kGreen)});
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t n = (uint32_t)c.title.size(), m = (uint32_t)c.description.size();
  const uint32_t table = TableOf(c);
  const uint32_t stream[2] = {LE32(whole, table), LE32(whole, table + 8)};
  const uint32_t stream_end[2] = {stream[0] + (uint32_t)c.pictures[0].size(),
                                  stream[1] + (uint32_t)c.pictures[1].size()};
  std::vector<uint32_t> cuts = {0, 1, 3583, 3584, 3585, 5631};
  for (uint32_t at = 5632; at <= 5643; at++) cuts.push_back(at);  // settings, title length
  for (uint32_t at : {5643 + n / 2, 5643 + n, 5644 + n, 5645 + n, 5645 + n + m / 2,
                      5645 + n + m, table - 1, table, table + 2, table + 4, table + 8,
                      table + 10, table + 12, table + 16})
    cuts.push_back(at);
  for (int i = 0; i < 2; i++)
    for (uint32_t at : {stream[i], stream[i] + 2, stream[i] + 20, (stream[i] + stream_end[i]) / 2,
                        stream_end[i] - 2, stream_end[i]})
      cuts.push_back(at);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  for (uint32_t cut : cuts) {
    SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << whole.size());
    const int loaded = RunOn(whole.substr(0, cut));
    for (int i = 0; i < 2; i++) {
      const bool entry_left = cut >= table + 8 * i + 4;
      if (!entry_left || cut <= stream[i]) {
        EXPECT_FALSE(loaded & (1 << i)) << "picture " << i;
      } else if (cut >= stream_end[i]) {
        EXPECT_TRUE(loaded & (1 << i)) << "picture " << i;
      }
    }
  }
}

// Settings outside the data model are used within it: never more than six
// slots, never a distance outside the table.
TEST_F(BrokenContent, SettingsOutsideTheDataModel) {
  struct Case {
    const char *what;
    int8_t picture_count, distance_index;
    int tables;  // table entries written, each with a picture
    int loads;
  } cases[] = {
      {"PictureCount 7", 7, 0, 7, 0x3F},
      {"PictureCount 127, two entries", 127, 0, 2, 0x3},
      {"PictureCount -1", -1, 0, 2, 0},
      {"PictureCount -128", -128, 0, 2, 0},
      {"DistanceIndex 4", 2, 4, 2, 0x3},
      {"DistanceIndex -1", 2, -1, 2, 0x3},
      {"DistanceIndex 127", 2, 127, 2, 0x3},
      {"DistanceIndex -128", 2, -128, 2, 0x3},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    writer::SaverContent c = Content(std::vector<std::string>((size_t)k.tables, Solid(kBlue)));
    c.settings.PictureCount = k.picture_count;
    c.settings.DistanceIndex = k.distance_index;
    // With 127, the four entries behind the two real ones are bytes of the
    // first stream.
    const int loaded = RunOn(c);
    if (k.tables == 2 && k.picture_count == 127)
      EXPECT_EQ(loaded & 0x3, 0x3);
    else
      EXPECT_EQ(loaded, k.loads);
  }
}

// Texts as long as their 16-bit lengths allow: the table lies behind them
// and the pictures are found.
TEST_F(BrokenContent, TextsOf65535Bytes) {
  writer::SaverContent c = Content({Solid(kRed), Solid(kGreen)});
  c.title = std::string(65535, 'T');
  EXPECT_EQ(RunOn(c), 0x3) << "title";
  c.title = "Broken";
  c.description = std::string(65535, 'D');
  EXPECT_EQ(RunOn(c), 0x3) << "description";
  c.title = std::string(65535, '\xE9');
  EXPECT_EQ(RunOn(c), 0x3) << "both";
}

// Table entries that name no stream leave their slots empty; the others
// still load.
TEST_F(BrokenContent, TableOffsetsThatNameNoStream) {
  const writer::SaverContent c = Content({Solid(kRed), Solid(kGreen), Solid(kBlue)});
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t table = TableOf(c);
  const uint32_t second = LE32(whole, table + 8);
  struct Case {
    const char *what;
    uint32_t offset;  // put in the second entry
  } cases[] = {
      {"0", 0},
      {"the file's end", (uint32_t)whole.size()},
      {"past the end", (uint32_t)whole.size() + 1000},
      {"the largest signed offset", 0x7FFFFFFF},
      {"2^31", 0x80000000u},
      {"all ones", 0xFFFFFFFFu},
      {"the middle of the first stream", LE32(whole, table) + (uint32_t)c.pictures[0].size() / 2},
      {"one byte into its own stream", second + 1},
      {"the picture table", table},
      {"the banner", content::kBannerOffset},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    std::string bytes = whole;
    PutLE32At(&bytes, table + 8, k.offset);
    EXPECT_EQ(RunOn(bytes), 0x5);
  }
  std::string bytes = whole;
  for (int i = 0; i < 3; i++) PutLE32At(&bytes, table + 8 * i, 0);
  EXPECT_EQ(RunOn(bytes), 0) << "every entry 0";
}

// JPEG streams of every kind: what the library decodes shows (a stream cut
// short at the end of the file with the rest of the picture filled in),
// what it cannot fails that picture alone. A header claiming 65000 × 65000
// pixels (a 12 GB picture) fails through the library's error exit at any
// scale; one claiming 30000 × 30000 is decoded at the eighth this window's
// textures need and shows with the missing rest filled in, as a stream cut
// short does. The 32-bit process goes on with its other pictures.
TEST_F(BrokenContent, JpegStreamsOfEveryKind) {
  const std::string good = Solid(kRed);
  fixture::JpegOptions progressive;
  progressive.progressive = true;
  fixture::JpegOptions arithmetic;
  arithmetic.arithmetic = true;
  fixture::JpegOptions both = progressive;
  both.arithmetic = true;
  both.full_chroma = false;
  const fixture::PixelFn gradient = [](int x, int y) {
    return Rgb{(uint8_t)(60 + x * 2), (uint8_t)(40 + y * 3), 90};
  };
  const std::string progressive_gradient = fixture::EncodeJpeg(64, 48, gradient, progressive);
  const size_t scan = ScanData(good), progressive_scan = ScanData(progressive_gradient);
  struct Case {
    const char *what;
    std::string stream;
    bool loads;
  } cases[] = {
      {"baseline", good, true},
      {"cut before its frame header", good.substr(0, 20), false},
      {"cut inside the scan", good.substr(0, (scan + good.size()) / 2), true},
      {"cut before its end marker", good.substr(0, good.size() - 2), true},
      {"only its start marker", good.substr(0, 2), false},
      {"noise in the scan", Corrupt(good), true},
      {"not a JPEG stream", std::string(4000, '\x5A'), false},
      {"progressive", fixture::SolidJpeg(64, 48, kGreen, progressive), true},
      {"arithmetic-coded", fixture::SolidJpeg(64, 48, kGreen, arithmetic), true},
      {"progressive, arithmetic, subsampled", fixture::EncodeJpeg(33, 17, gradient, both), true},
      {"progressive, cut inside its first scan",
       progressive_gradient.substr(0, progressive_scan + 8), true},
      {"grayscale", fixture::EncodeJpeg(64, 48, gradient, {}, fixture::Space::Gray), true},
      {"CMYK", fixture::EncodeJpeg(64, 48, gradient, {}, fixture::Space::Cmyk), true},
      {"claims 65000 x 65000", Claiming(good, 65000, 65000), false},
      {"progressive, claims 65000 x 65000",
       Claiming(fixture::SolidJpeg(64, 48, kGreen, progressive), 65000, 65000), false},
      {"claims 30000 x 30000, decoded at 1/8", Claiming(good, 30000, 30000), true},
      {"claims 0 x 0", Claiming(good, 0, 0), false},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.what);
    // The broken stream behind two good ones, at the end of the file.
    EXPECT_EQ(RunOn(Content({Solid(kBlue), Solid(kGreen), k.stream})), k.loads ? 0x7 : 0x3);
  }
  // A stream cut short with another behind it: the decoder reads on into
  // the next stream's start marker, which fails the cut one alone.
  EXPECT_EQ(RunOn(Content({Solid(kBlue), good.substr(0, (scan + good.size()) / 2), Solid(kGreen)})),
            0x5);
}

// The JPEG library's own test images: a 12-bit stream (which the 8-bit
// library refuses), an arithmetic-coded one and a baseline one.
TEST_F(BrokenContent, LibraryTestImages) {
  struct Case {
    const char *name;
    bool loads;
  } cases[] = {{"testorig12.jpg", false}, {"testimgari.jpg", true}, {"testorig.jpg", true}};
  for (const Case &k : cases) {
    SCOPED_TRACE(k.name);
    const std::string image = LibraryImage(k.name);
    if (image.empty()) GTEST_SKIP() << "the JPEG library's test images are not at hand";
    EXPECT_EQ(RunOn(Content({Solid(kBlue), image})), k.loads ? 0x3 : 0x1);
  }
}

}  // namespace
