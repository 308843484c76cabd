// The scene's pictures decoded side by side: each slot gets its own
// picture whatever order the workers end in, a slot without a stream or
// with a broken one stays empty, a budget too small for two at once makes
// them wait, not fail, a stop ends every worker and keeps nothing, and the
// texture images the workers stretch are those the creating thread makes,
// byte for byte.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "jpeg_fixture.h"
#include "picture_decoding.h"
#include "scene_host.h"
#include "texture.h"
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

// The workers stretch each picture into the texture image the creating
// thread would make of it (MakeTextureImage with a window's device context
// as the model), byte for byte, at any budget for the stretches at once; a
// slot without a side keeps its picture as decoded, and a slot whose
// decoding failed gets nothing.
TEST(PictureDecoding, WorkersStretchTheImagesTheCreatingThreadMakes) {
  // Stripes and a gradient, so that every sample the stretch takes shows.
  struct Patterned : Streams {
    Patterned() {
      std::string bytes = "padding";
      for (int slot = 0; slot < content::kPictureSlots; slot++) {
        offsets[slot] = 0;
        if (slot == 2) continue;
        offsets[slot] = (uint32_t)bytes.size();
        const int width = WidthOf(slot);
        bytes += slot == 4 ? std::string(5000, 'x')
                           : fixture::EncodeJpeg(width, 900, [slot](int x, int y) {
                               return fixture::Rgb{(uint8_t)(x * 7 + slot), (uint8_t)(y / 3),
                                                   (uint8_t)((x / 5 + y / 7) % 2 ? 230 : 20)};
                             });
      }
      EXPECT_TRUE(fixture::WriteFile(path, bytes));
    }
  } s;
  // Below, at and above the decoded sizes; slot 3 is not stretched.
  const std::array<int32_t, content::kPictureSlots> sides = {256, 1024, 512, 0, 128, 2048};
  std::array<HGLOBAL, content::kPictureSlots> reference;
  {
    PictureDecoding d = {};
    StartPictureDecoding(&d, s.path.c_str(), s.offsets, content::kPictureSlots, kFullSize,
                         PictureDecodingBudget());
    CollectDecodedPictures(&d, &reference);
    EndPictureDecoding(&d);
  }
  for (uint64_t budget : {PictureDecodingBudget(), (uint64_t)1}) {
    SCOPED_TRACE(testing::Message() << "budget " << budget);
    const int threads = scene_test::ThreadsOfThisProcess();
    PictureDecoding d = {};
    StartPictureDecoding(&d, s.path.c_str(), s.offsets, content::kPictureSlots, kFullSize, budget);
    std::array<PictureSlot, content::kPictureSlots> slots = {};
    CollectStretchedPictures(&d, GetDesktopWindow(), sides, &slots);
    EndPictureDecoding(&d);
    EXPECT_EQ(scene_test::ThreadsOfThisProcess(), threads) << "a worker is left running";
    for (int slot = 0; slot < content::kPictureSlots; slot++) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      PictureSlot &got = slots[slot];
      if (!reference[slot]) {
        EXPECT_TRUE(!got.picture && !got.bitmap && got.side == 0);
        continue;
      }
      if (sides[slot] == 0) {
        ASSERT_NE(got.picture, nullptr);
        EXPECT_EQ(got.bitmap, nullptr);
        EXPECT_EQ(((const BITMAPINFOHEADER *)got.picture)->biWidth, Streams::WidthOf(slot));
        GlobalFree(got.picture);
        continue;
      }
      EXPECT_EQ(got.picture, nullptr) << "the picture is consumed";
      HGLOBAL copy = GlobalAlloc(GMEM_FIXED, GlobalSize(reference[slot]));
      ASSERT_NE(copy, nullptr);
      memcpy(copy, reference[slot], GlobalSize(reference[slot]));
      int side = 0;
      HBITMAP bitmap = nullptr;
      void *pixels = nullptr;
      ASSERT_EQ(MakeTextureImage(GetDesktopWindow(), nullptr, sides[slot], &copy, &side, &bitmap,
                                 &pixels),
                1);
      ASSERT_GT(side, 0);
      EXPECT_EQ(got.side, side);
      ASSERT_NE(got.pixels, nullptr);
      EXPECT_EQ(memcmp(got.pixels, pixels, (size_t)side * side * 4), 0) << "side " << side;
      DeleteObject(bitmap);
      if (got.bitmap) DeleteObject(got.bitmap);
    }
  }
  for (HGLOBAL picture : reference)
    if (picture) GlobalFree(picture);
}

}  // namespace
