// The scene's pictures decoded side by side: each slot gets its own
// picture whatever order the workers end in, a slot without a stream or
// with a broken one stays empty, a budget too small for two at once makes
// them wait, not fail, and a stop ends every worker and keeps nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "jpeg_fixture.h"
#include "picture_decoding.h"
#include "scene_host.h"
#include "win_fixture.h"

namespace {

// No side given for any slot: every picture decodes at full size.
const std::array<int32_t, content::kPictureSlots> kFullSize = {};

// A file of streams back to back, each slot's picture of its own width, so
// that a picture tells which slot it was decoded for: slot 2 has none, slot
// 4 a stream that is not one.
struct Streams {
  fixture::ScratchFolder folder{"decoding"};
  std::string path = folder / "pictures.dat";
  std::array<uint32_t, content::kPictureSlots> offsets = {};
  static int WidthOf(int slot) { return 1200 + 16 * slot; }

  Streams() {
    std::string bytes = "padding";
    for (int slot = 0; slot < content::kPictureSlots; slot++) {
      if (slot == 2) continue;
      offsets[slot] = (uint32_t)bytes.size();
      bytes += slot == 4 ? std::string(5000, 'x')
                         : fixture::SolidJpeg(WidthOf(slot), 900, {(uint8_t)(40 * slot), 90, 200});
    }
    EXPECT_TRUE(fixture::WriteFile(path, bytes));
  }
};

TEST(PictureDecoding, EachSlotGetsItsOwnPictureAtAnyBudget) {
  Streams s;
  const struct {
    const char *what;
    uint64_t budget;
  } cases[] = {{"the process's own budget", PictureDecodingBudget()},
               {"a budget for one picture at a time", 1}};
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    const int threads = scene_test::ThreadsOfThisProcess();
    PictureDecoding d = {};
    StartPictureDecoding(&d, s.path.c_str(), s.offsets, content::kPictureSlots, kFullSize,
                         k.budget);
    std::array<HGLOBAL, content::kPictureSlots> pictures;
    CollectDecodedPictures(&d, &pictures);
    EndPictureDecoding(&d);
    EXPECT_EQ(scene_test::ThreadsOfThisProcess(), threads) << "a worker is left running";
    for (int slot = 0; slot < content::kPictureSlots; slot++) {
      if (slot == 2 || slot == 4) {
        EXPECT_EQ(pictures[slot], nullptr) << "slot " << slot;
        continue;
      }
      ASSERT_NE(pictures[slot], nullptr) << "slot " << slot;
      const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)pictures[slot];
      EXPECT_EQ(info->biWidth, Streams::WidthOf(slot)) << "slot " << slot;
      EXPECT_EQ(info->biHeight, 900);
      GlobalFree(pictures[slot]);
    }
  }
}

// Ended while the workers decode, or without ever collecting: every worker
// has ended when EndPictureDecoding returns, and the pictures are freed.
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
