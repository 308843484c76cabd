// The content file's fields as the readers see them, for files the writer
// lays out: in the data model and outside it.
#include <gtest/gtest.h>

#include "content_reader.h"
#include "jpeg_fixture.h"
#include "saver_writer.h"

namespace {

using content::SceneContent;
using writer::SaverContent;

// The shade goes into all three channels, so pictures of different shades are different streams
// and a byte comparison can tell them apart.
std::string Picture(uint8_t shade) { return fixture::SolidJpeg(8, 8, {shade, shade, shade}); }

// Settings are filled in field order, PictureCount first and SlowTimer last. The shade is 40 times
// the index, so the seven pictures of the largest sample run from 0 to 240 and still fit a
// uint8_t; an eighth would wrap to 24.
SaverContent Sample(int pictures) {
  SaverContent c;
  c.banner = "Hello & welcome";
  c.title = "Ocean Reef";
  c.description = "Fish and coral.";
  c.settings = {(int8_t)pictures, 2, 3, 1, -10, 1, 2, 3, 0};
  for (int i = 0; i < pictures; i++) c.pictures.push_back(Picture((uint8_t)(40 * i)));
  return c;
}

// Every offset the table gives must point at the picture the writer put
// there: a JPEG start-of-image marker and the very bytes of that stream.
void ExpectOffsetsPointAtPictures(const std::string &bytes, const SaverContent &c,
                                  const SceneContent &s) {
  // Stops after six because jpeg_offsets is only checked for six slots, even when the writer was
  // given a seventh picture.
  for (size_t i = 0; i < c.pictures.size() && i < 6; i++) {
    uint32_t at = s.jpeg_offsets[i];
    if (c.pictures[i].empty()) {
      EXPECT_EQ(at, 0u) << "slot " << i;
      continue;
    }
    // The same as at + size <= bytes.size(): a stream may end exactly at the end of the file. A
    // failure here leaves only this helper, and the calling test goes on.
    ASSERT_LT(at + c.pictures[i].size(), bytes.size() + 1) << "slot " << i;
    EXPECT_EQ(bytes.substr(at, c.pictures[i].size()), c.pictures[i]) << "slot " << i;
  }
}

TEST(SaverData, FieldsOfAWellFormedFile) {
  SaverContent c = Sample(3);
  std::string bytes = writer::LayOutSaverData(c);
  fixture::ReadBack r = fixture::ReadContentBytes(bytes);
  ASSERT_TRUE(r.scene_ok);
  EXPECT_EQ(r.banner, c.banner);
  EXPECT_EQ(r.scene.title, c.title);
  EXPECT_EQ(r.title, c.title);
  EXPECT_EQ(r.description, c.description);
  const content::SceneSettings &s = r.scene.settings;
  EXPECT_EQ(s.PictureCount, 3);
  EXPECT_EQ(s.ExtraCopies, 2);
  EXPECT_EQ(s.DistanceIndex, 3);
  EXPECT_EQ(s.MainOrbits, 1);
  EXPECT_EQ(s.OrbitStep, -10);
  EXPECT_EQ(s.SpinStepX, 1);
  EXPECT_EQ(s.SpinStepY, 2);
  EXPECT_EQ(s.SpinStepZ, 3);
  EXPECT_EQ(s.SlowTimer, 0);
  ExpectOffsetsPointAtPictures(bytes, c, r.scene);
  // Three pictures fill slots 0 to 2, so the first slot past the count must stay 0.
  EXPECT_EQ(r.scene.jpeg_offsets[3], 0u);
}

// The table starts at 5653 plus both lengths, so 10 and 300 give 5963, and 214 and 65535 give
// 71402. The last case shows that the sum must not be kept in 16 bits.
TEST(SaverData, PictureTablePositionFollowsTitleAndDescription) {
  struct Case {
    size_t title, description;
    uint32_t table;
  } cases[] = {{0, 0, 5653}, {5, 0, 5658}, {0, 7, 5660}, {10, 300, 5963}, {214, 65535, 71402}};
  for (const Case &k : cases) {
    SaverContent c = Sample(2);
    c.title.assign(k.title, 't');
    c.description.assign(k.description, 'd');
    std::string bytes = writer::LayOutSaverData(c);
    fixture::ReadBack r = fixture::ReadContentBytes(bytes);
    SCOPED_TRACE(testing::Message() << "title " << k.title << ", description " << k.description);
    EXPECT_EQ(content::PictureTableOffset((uint32_t)k.title, (uint32_t)k.description), k.table);
    // The position the reader reports lies 8 bytes before the table, so the formula, the reserved
    // position and the table position have to agree.
    EXPECT_EQ(r.scene.reserved_position + 8, k.table);
    EXPECT_EQ(r.scene.picture_table, k.table);
    EXPECT_EQ(r.scene.title.size(), k.title);
    EXPECT_EQ(r.description.size(), k.description);
    ExpectOffsetsPointAtPictures(bytes, c, r.scene);
  }
}

// The stored strings are built with explicit lengths, since a plain literal would end at its
// embedded NUL. The 2048 letters fill the field without a terminator, so there the reader has to
// stop by the field's size.
TEST(SaverData, BannerEndsAtItsFirstNulOrAtTheFieldsEnd) {
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {std::string(2048, 'A'), std::string(2048, 'A')},
      {std::string("\0rest of the field", 18), ""},
      {std::string("Line\r\nbreak\0ignored", 19), "Line\r\nbreak"},
      {"", ""},
  };
  for (const Case &k : cases) {
    SaverContent c = Sample(1);
    c.banner = k.stored;
    fixture::ReadBack r = fixture::ReadContentBytes(writer::LayOutSaverData(c));
    EXPECT_EQ(r.banner, k.shown);
  }
}

// The count byte is set apart from the number of entries laid out, so that the reader's limits are
// tested and not the writer's. PictureSlotsUsed turns 7 and 127 into 6, and -1 into 0.
TEST(SaverData, EmptySlotsAndCountsOutsideTheModel) {
  struct Case {
    int8_t count;
    int entries;  // table entries the file holds
    int empty_slot;
    int slots_read;
  } cases[] = {
      {6, 6, 3, 6},    // an empty slot in the middle: the later ones still read
      {7, 7, -1, 6},   // above six: never a seventh slot
      {127, 7, -1, 6},
      {0, 2, -1, 0},   // no pictures at all
      {-1, 2, -1, 0},
  };
  for (const Case &k : cases) {
    SaverContent c = Sample(k.entries);
    c.settings.PictureCount = k.count;
    // An empty picture is laid out with offset 0, so for slot 3 of six the slots 0, 1, 2, 4 and 5
    // must be filled.
    if (k.empty_slot >= 0) c.pictures[k.empty_slot].clear();
    std::string bytes = writer::LayOutSaverData(c);
    fixture::ReadBack r = fixture::ReadContentBytes(bytes);
    SCOPED_TRACE(testing::Message() << "count " << (int)k.count);
    EXPECT_EQ(content::PictureSlotsUsed(r.scene.settings.PictureCount), k.slots_read);
    for (int i = 0; i < 6; i++) {
      bool filled = i < k.slots_read && i != k.empty_slot;
      EXPECT_EQ(r.scene.jpeg_offsets[i] != 0, filled) << "slot " << i;
    }
    // With a count of 0 or -1 the sample still holds two pictures, and the helper would demand
    // offsets for them although the reader rightly took none.
    if (k.slots_read) ExpectOffsetsPointAtPictures(bytes, c, r.scene);
  }
}

// The sample's banner, title and description are 15, 10 and 15 bytes long, which puts the table at
// 5678. Reading succeeds once the file reaches into the settings at 5632, even if they are cut
// short; text keeps the bytes present, and a picture counts only when its offset is whole.
TEST(SaverData, FileCutInsideAFieldReadsWhatIsThere) {
  SaverContent c = Sample(2);
  const std::string whole = writer::LayOutSaverData(c);
  const uint32_t title_at = 5643, table = content::PictureTableOffset(10, 15);
  struct Case {
    size_t length;
    int scene_ok;
    size_t banner, title;
    int pictures;
  } cases[] = {
      {100, 0, 0, 0, 0},                    // before the banner
      {3584 + 5, 0, 5, 0, 0},               // inside the banner
      {5632 + 4, 1, 15, 0, 0},              // inside the settings
      {title_at + 4, 1, 15, 4, 0},          // inside the title
      {table + 2, 1, 15, 10, 0},            // inside the first entry's offset
      {table + 8 + 2, 1, 15, 10, 1},        // first entry whole, second cut inside its offset
      {whole.size(), 1, 15, 10, 2},
  };
  for (const Case &k : cases) {
    fixture::ReadBack r = fixture::ReadContentBytes(whole.substr(0, k.length));
    SCOPED_TRACE(testing::Message() << "cut at " << k.length);
    EXPECT_EQ(r.scene_ok, k.scene_ok);
    EXPECT_EQ(r.banner.size(), k.banner);
    EXPECT_EQ(r.scene.title.size(), k.title);
    int pictures = 0;
    // The comparison adds 1 for a slot with an offset and 0 for an empty one.
    for (uint32_t offset : r.scene.jpeg_offsets) pictures += offset != 0;
    EXPECT_EQ(pictures, k.pictures);
  }
}

// The reader clamps what the writer refuses: 4 becomes 3 and -1 becomes 0, so a file from
// elsewhere still gives a usable index.
TEST(SaverData, DistanceIndexKeepsInsideTheTable) {
  const int cases[][2] = {{0, 0}, {3, 3}, {4, 3}, {127, 3}, {-1, 0}, {-128, 0}};
  for (const auto &k : cases) EXPECT_EQ(content::ClampDistanceIndex((int8_t)k[0]), k[1]);
}

TEST(SaverData, OffsetsAtOrAbove2To31LeaveTheirSlotEmpty) {
  SaverContent c = Sample(2);
  std::string bytes = writer::LayOutSaverData(c);
  const uint32_t table = content::PictureTableOffset(10, 15);
  // Offsets are little-endian, so byte 3 of the entry is the highest one, and 0x80 there sets the
  // top bit. Entry 1 is left alone and must still be read.
  bytes[table + 3] = (char)0x80;  // entry 0: 0x80xxxxxx
  fixture::ReadBack r = fixture::ReadContentBytes(bytes);
  EXPECT_EQ(r.scene.jpeg_offsets[0], 0u);
  EXPECT_NE(r.scene.jpeg_offsets[1], 0u);
}

// CheckSaverContent answers with an empty string for content it accepts. LayOutSaverData is not
// bound by these rules, as the tests above lay out seven pictures and empty titles with it.
TEST(SaverWriter, RefusesWhatTheDataModelForbids) {
  struct Case {
    const char *what;
    std::function<void(SaverContent &)> change;
  } cases[] = {
      {"seven pictures", [](SaverContent &c) { c.pictures.resize(7, Picture(1)); c.settings.PictureCount = 7; }},
      {"title too long", [](SaverContent &c) { c.title.assign(content::kTitleMax + 1, 'x'); }},
      {"empty title", [](SaverContent &c) { c.title.clear(); }},
      {"distance 4", [](SaverContent &c) { c.settings.DistanceIndex = 4; }},
      {"distance -1", [](SaverContent &c) { c.settings.DistanceIndex = -1; }},
      {"not a JPEG", [](SaverContent &c) { c.pictures[0] = "GIF89a not a jpeg"; }},
      {"banner too long", [](SaverContent &c) { c.banner.assign(2049, 'b'); }},
  };
  EXPECT_EQ(writer::CheckSaverContent(Sample(2)), "");
  SaverContent longest = Sample(2);
  // A title of exactly kTitleMax passes and one character more is refused, which fixes the limit
  // on both sides.
  longest.title.assign(content::kTitleMax, 'x');
  EXPECT_EQ(writer::CheckSaverContent(longest), "");
  for (const Case &k : cases) {
    // A fresh valid sample for each change, so that a refusal comes from that change alone.
    SaverContent c = Sample(2);
    k.change(c);
    EXPECT_NE(writer::CheckSaverContent(c), "") << k.what;
  }
}

}  // namespace
