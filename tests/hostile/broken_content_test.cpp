// The whole catalogue of broken content (tests/support/broken_content.h)
// under the real scene window: a file cut at every field boundary, settings
// outside the data model, texts of 65535 bytes, table offsets that name no
// stream, and JPEG streams of every kind a camera or a damaged disk gives.
// Every window must be created, draw frames, be destroyed with everything
// released, and show each picture it still can.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "broken_content.h"
#include "jpeg_fixture.h"
#include "scene_host.h"

namespace {

using fixture::Rgb;
using scene_test::RunScene;
using scene_test::SceneHost;

constexpr Rgb kRed = {220, 20, 20}, kGreen = {20, 200, 40}, kBlue = {30, 40, 210};

writer::SaverContent Content(const std::vector<std::string> &pictures) {
  writer::SaverContent c;
  c.title = fixture::UniqueName("Broken ");
  c.description = "A saver made to be broken.";
  c.settings.PictureCount = (int8_t)pictures.size();
  c.pictures = pictures;
  return c;
}

std::string Solid(Rgb colour) { return fixture::SolidJpeg(64, 48, colour); }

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
  const uint32_t table = broken::TableOf(c);
  const uint32_t stream[2] = {broken::GetU32(whole, table), broken::GetU32(whole, table + 8)};
  const uint32_t stream_end[2] = {stream[0] + (uint32_t)c.pictures[0].size(),
                                  stream[1] + (uint32_t)c.pictures[1].size()};
  for (const broken::Cut &cut : broken::CutsOf(c)) {
    SCOPED_TRACE(testing::Message() << cut.what << ": cut at " << cut.length << " of "
                                    << whole.size());
    const int loaded = RunOn(whole.substr(0, cut.length));
    for (int i = 0; i < 2; i++) {
      const bool entry_left = cut.length >= table + 8 * i + 4;
      if (!entry_left || cut.length <= stream[i]) {
        EXPECT_FALSE(loaded & (1 << i)) << "picture " << i;
      } else if (cut.length >= stream_end[i]) {
        EXPECT_TRUE(loaded & (1 << i)) << "picture " << i;
      }
    }
  }
}

// Settings outside the data model are used within it: never more than six
// slots, never a distance outside the table.
TEST_F(BrokenContent, SettingsOutsideTheDataModel) {
  for (const broken::Settings &k : broken::SettingsOutsideTheDataModel()) {
    SCOPED_TRACE(k.what);
    writer::SaverContent c = Content(std::vector<std::string>((size_t)k.entries, Solid(kBlue)));
    c.settings.PictureCount = k.picture_count;
    c.settings.DistanceIndex = k.distance_index;
    // With 127 and two entries, the four entries read behind them are bytes
    // of the first stream, which may or may not name one.
    const int loaded = RunOn(c);
    if (k.entries == 2 && k.picture_count == 127)
      EXPECT_EQ(loaded & 0x3, 0x3);
    else
      EXPECT_EQ(loaded, k.loads);
  }
}

// Texts as long as their 16-bit lengths allow: the table lies behind them
// and the pictures are found.
TEST_F(BrokenContent, TextsOf65535Bytes) {
  for (const broken::Texts &k : broken::LongTexts()) {
    writer::SaverContent c = Content({Solid(kRed), Solid(kGreen)});
    c.title = k.title;
    c.description = k.description;
    EXPECT_EQ(RunOn(c), 0x3) << k.what;
  }
}

// Table entries that name no stream leave their slots empty; the others
// still load.
TEST_F(BrokenContent, TableOffsetsThatNameNoStream) {
  const writer::SaverContent c = Content({Solid(kRed), Solid(kGreen), Solid(kBlue)});
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t table = broken::TableOf(c);
  for (const broken::Offset &k :
       broken::OffsetsNamingNoStream(whole, table, (uint32_t)c.pictures[0].size())) {
    SCOPED_TRACE(k.what);
    std::string bytes = whole;
    broken::PutU32(&bytes, table + 8, k.offset);
    EXPECT_EQ(RunOn(bytes), 0x5);
  }
  std::string bytes = whole;
  for (int i = 0; i < 3; i++) broken::PutU32(&bytes, table + 8 * i, 0);
  EXPECT_EQ(RunOn(bytes), 0) << "every entry 0";
}

// JPEG streams of every kind: what the library decodes shows (a stream cut
// short at the end of the file with the rest of the picture filled in),
// what it cannot fails that picture alone, and the 32-bit process goes on
// with its other pictures. A header claiming more pixels than fit a BMP file
// fails at any scale; one within it is decoded at the scale this window's
// textures need and shows with the missing rest filled in.
TEST_F(BrokenContent, JpegStreamsOfEveryKind) {
  for (const broken::Stream &k : broken::BrokenStreams(JPEG_TEST_IMAGES)) {
    SCOPED_TRACE(k.what);
    // The broken stream behind two good ones, at the end of the file.
    EXPECT_EQ(RunOn(Content({Solid(kBlue), Solid(kGreen), k.bytes})), k.loads ? 0x7 : 0x3);
  }
  // A stream cut short with another behind it: the decoder reads on into
  // the next stream's start marker, which fails the cut one alone.
  const std::string good = Solid(kRed);
  const size_t scan = broken::ScanData(good);
  EXPECT_EQ(RunOn(Content({Solid(kBlue), good.substr(0, (scan + good.size()) / 2), Solid(kGreen)})),
            0x5);
}

}  // namespace
