// The scene's pictures decoded and averaged side by side: each slot gets
// its own image, of the side its own bound and the limit give, whatever
// order the workers end in; an image is handed over as soon as it is made,
// while slower ones still decode; a slot without a stream or with a broken
// one stays empty, a budget too small for two at once makes them wait, not
// fail, and a stop ends every worker, also one waiting for the limit, and
// keeps nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "jpeg_fixture.h"
#include "picture_decoding.h"
#include "scene_host.h"
#include "texture_side.h"
#include "win_fixture.h"

namespace {

// No side given for any slot: every picture decodes at full size.
const std::array<int32_t, content::kPictureSlots> kFullSize = {};
constexpr int32_t kBound = 1024;
const std::array<int32_t, content::kPictureSlots> kBounds = {kBound, kBound, kBound,
                                                             kBound, kBound, kBound};

// A file of streams back to back, each slot's picture of its own width, so
// that a picture tells which slot it was decoded for: slot 2 has none, slot
// 4 a stream that is not one.
struct Streams {
  fixture::ScratchFolder folder{"decoding"};
  std::string path = folder / "pictures.dat";
  std::array<uint32_t, content::kPictureSlots> offsets = {};
  static int WidthOf(int slot) { return 1200 + 16 * slot; }
  static fixture::Rgb ColourOf(int slot) { return {(uint8_t)(40 * slot), 90, 200}; }

  Streams() {
    std::string bytes = "padding";
    for (int slot = 0; slot < content::kPictureSlots; slot++) {
      if (slot == 2) continue;
      offsets[slot] = (uint32_t)bytes.size();
      bytes += slot == 4 ? std::string(5000, 'x')
                         : fixture::SolidJpeg(WidthOf(slot), 900, ColourOf(slot));
    }
    EXPECT_TRUE(fixture::WriteFile(path, bytes));
  }
};

TEST(PictureDecoding, EachSlotGetsItsOwnImageAtAnyBudgetAndLimit) {
  Streams s;
  const struct {
    const char *what;
    uint64_t budget;
    int32_t limit;
  } cases[] = {{"the process's own budget", PictureDecodingBudget(), 16384},
               {"a budget for one picture at a time", 1, 16384},
               {"a limit below the slots' bound", PictureDecodingBudget(), 64}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    const int threads = scene_test::ThreadsOfThisProcess();
    PictureDecoding d = {};
    StartPictureDecoding(&d, s.path.c_str(), s.offsets, content::kPictureSlots, kBounds, k.budget);
    SetTextureLimit(&d, k.limit);
    std::array<TextureImage, content::kPictureSlots> images;
    std::array<int, content::kPictureSlots> handed = {};
    int slot = -1;
    TextureImage image;
    while (TakeTextureImage(&d, &slot, &image)) {
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, content::kPictureSlots);
      handed[slot]++;
      images[slot] = std::move(image);
    }
    EndPictureDecoding(&d);
    EXPECT_EQ(scene_test::ThreadsOfThisProcess(), threads) << "a worker is left running";
    for (slot = 0; slot < content::kPictureSlots; slot++) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      EXPECT_EQ(handed[slot], slot == 2 ? 0 : 1) << "handed over once, if it has a stream";
      if (slot == 2 || slot == 4) {
        EXPECT_EQ(images[slot].side, 0);
        continue;
      }
      const int32_t side = TextureSide(Streams::WidthOf(slot), 900, k.limit < kBound ? k.limit : kBound);
      ASSERT_EQ(images[slot].side, side);
      // Level 0's middle texel, blue, green, red: the slot's own colour.
      const uint32_t texel = images[slot].texels[(size_t)side * (side / 2) + side / 2];
      const fixture::Rgb colour = Streams::ColourOf(slot);
      EXPECT_NEAR((int)(texel >> 16 & 0xff), colour.r, 3);
      EXPECT_NEAR((int)(texel >> 8 & 0xff), colour.g, 3);
      EXPECT_NEAR((int)(texel & 0xff), colour.b, 3);
    }
  }
}

// A small picture behind a large progressive one, which takes far longer
// to decode: its image is handed over first, while the large one still
// decodes.
TEST(PictureDecoding, AnImageIsHandedOverAsSoonAsItIsMade) {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  if (info.dwNumberOfProcessors < 2) GTEST_SKIP() << "one processor decodes one after another";
  fixture::ScratchFolder folder{"decoding order"};
  const std::string path = folder / "pictures.dat";
  fixture::JpegOptions progressive;
  progressive.progressive = true;
  std::string bytes = "padding";
  std::array<uint32_t, content::kPictureSlots> offsets = {};
  offsets[0] = (uint32_t)bytes.size();
  bytes += fixture::SolidJpeg(8000, 6000, {200, 30, 30}, progressive);
  offsets[1] = (uint32_t)bytes.size();
  bytes += fixture::SolidJpeg(64, 48, {30, 30, 200});
  ASSERT_TRUE(fixture::WriteFile(path, bytes));
  PictureDecoding d = {};
  StartPictureDecoding(&d, path.c_str(), offsets, 2, kBounds, PictureDecodingBudget());
  SetTextureLimit(&d, 16384);
  std::vector<int> order;
  int slot = -1;
  TextureImage image;
  while (TakeTextureImage(&d, &slot, &image)) {
    EXPECT_GT(image.side, 0) << "slot " << slot;
    order.push_back(slot);
  }
  EndPictureDecoding(&d);
  EXPECT_EQ(order, (std::vector<int>{1, 0}));
}

// Ended while the workers decode, or with decoded pictures waiting for the
// limit, which is never told: every worker has ended when
// EndPictureDecoding returns, and the pictures are freed.
TEST(PictureDecoding, EndingStopsEveryWorker) {
  Streams s;
  const int threads = scene_test::ThreadsOfThisProcess();
  MEMORYSTATUS before;
  GlobalMemoryStatus(&before);
  for (int round = 0; round < 20; round++) {
    PictureDecoding d = {};
    StartPictureDecoding(&d, s.path.c_str(), s.offsets, content::kPictureSlots, kFullSize,
                         PictureDecodingBudget());
    if (round % 2) Sleep(20);  // some pictures done, some decoding
    EndPictureDecoding(&d);
    EXPECT_EQ(scene_test::ThreadsOfThisProcess(), threads) << "round " << round;
  }
  MEMORYSTATUS after;
  GlobalMemoryStatus(&after);
  // Twenty rounds of five pictures of some 3 MiB each: one kept per round
  // would take 60 MiB.
  EXPECT_LT((int64_t)before.dwAvailVirtual - (int64_t)after.dwAvailVirtual, 16 << 20);
}

}  // namespace
