// The programs are large-address-aware: on 64-bit Windows their memory may
// lie above 2 GB. This program is linked the same way and takes every free
// address below 2 GB before each case, so that every block the code under
// test allocates afterwards lies above: the scene window loads and draws
// large pictures, and the maker turns, strips and stores a photograph.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "jpeg_fixture.h"
#include "photo_fixture.h"
#include "scene_host.h"
#include "stored_photo.h"
#include "win_fixture.h"

namespace {

constexpr UINT_PTR kTwoGigabytes = 0x80000000u;

// Reserves every free region below 2 GB while it lives.
class LowAddressesTaken {
 public:
  LowAddressesTaken() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const UINT_PTR grain = system.dwAllocationGranularity;
    MEMORY_BASIC_INFORMATION region;
    for (UINT_PTR at = grain; at < kTwoGigabytes &&
                              VirtualQuery((void *)at, &region, sizeof region) == sizeof region;
         at = (UINT_PTR)region.BaseAddress + region.RegionSize) {
      if (region.State != MEM_FREE) continue;
      const UINT_PTR begin = ((UINT_PTR)region.BaseAddress + grain - 1) / grain * grain;
      UINT_PTR end = (UINT_PTR)region.BaseAddress + region.RegionSize;
      if (end > kTwoGigabytes) end = kTwoGigabytes;
      end = end / grain * grain;
      if (end <= begin) continue;
      if (void *block = VirtualAlloc((void *)begin, end - begin, MEM_RESERVE, PAGE_NOACCESS))
        blocks_.push_back(block);
    }
  }
  ~LowAddressesTaken() {
    for (void *block : blocks_) VirtualFree(block, 0, MEM_RELEASE);
  }
  LowAddressesTaken(const LowAddressesTaken &) = delete;
  LowAddressesTaken &operator=(const LowAddressesTaken &) = delete;

 private:
  std::vector<void *> blocks_;
};

class HighAddresses : public testing::Test {
 protected:
  void SetUp() override {
    // The test means something only where new blocks do lie above 2 GB.
    void *probe = malloc(4 << 20);
    const bool high = (UINT_PTR)probe >= kTwoGigabytes;
    free(probe);
    if (!high) GTEST_SKIP() << "this system gives a 32-bit program nothing above 2 GB";
  }
  LowAddressesTaken taken_;
};

bool Near(fixture::Rgb a, fixture::Rgb b) {
  return abs(a.r - b.r) <= 12 && abs(a.g - b.g) <= 12 && abs(a.b - b.b) <= 12;
}

TEST_F(HighAddresses, SceneLoadsAndDrawsLargePictures) {
  constexpr fixture::Rgb kRed = {220, 20, 20}, kGreen = {20, 200, 40};
  scene_test::SceneHost host;
  writer::SaverContent c;
  c.title = fixture::UniqueName("High Addresses ");
  c.settings = {2, 0, 0, 0, 0, 0, 0, 0, 0};
  c.pictures = {fixture::SolidJpeg(4000, 3000, kRed), fixture::SolidJpeg(4000, 3000, kGreen)};
  ASSERT_TRUE(fixture::WriteSaverData(host.data_path, c));
  ASSERT_NE(host.Open(), nullptr);
  const fixture::Rgb seen = host.Centre();
  EXPECT_PRED2(Near, seen, kRed) << (int)seen.r << "," << (int)seen.g << "," << (int)seen.b;
  EXPECT_TRUE(host.Close());
  EXPECT_EQ(scene_test::RunScene(host), 0b11) << "both pictures load again";
}

TEST_F(HighAddresses, MakerStoresATurnedPhotograph) {
  // 1600 x 1200, stored landscape with the tag that asks for a quarter
  // turn clockwise: the left half red, the right half blue.
  constexpr fixture::Rgb kRed = {220, 20, 20}, kBlue = {30, 40, 210};
  const std::string photo = fixture::WithSegments(
      fixture::EncodeJpeg(1600, 1200, [&](int x, int) { return x < 800 ? kRed : kBlue; }),
      {{0xE1, fixture::ExifPayload(6)}});
  std::string stream, refusal;
  maker::PictureSquare whole;  // stretched: the whole turned picture
  whole.fit = maker::SquareFit::kStretch;
  ASSERT_TRUE(maker::MakeStoredStream(photo, false, whole, &stream, &refusal)) << refusal;
  const fixture::Decoded upright = fixture::DecodeJpeg(stream);
  ASSERT_TRUE(upright.ok);
  EXPECT_EQ(upright.width, 1200);
  EXPECT_EQ(upright.height, 1600);
  EXPECT_PRED2(Near, upright.At(600, 400), kRed) << "the top, once the left";
  EXPECT_PRED2(Near, upright.At(600, 1200), kBlue) << "the bottom, once the right";
  EXPECT_EQ(stream.find("Exif"), std::string::npos) << "the metadata is dropped";
}

}  // namespace
