// The memory all of a scene's textures may take together, without Win32,
// so that the saver, makesaver --info and the benchmark's floors share one rule and
// it is tested natively.
#pragma once

#include <array>
#include <cstdint>

#include "saver_data.h"
#include "texture_image.h"

// Bytes the texture images of one scene may take together, summed over
// every slot at four bytes a texel, each image with its smaller levels (a
// third more than its largest alone): 128 MiB. Six pictures fit at 2048 x
// 2048 (just under 128 MiB with their levels), one at 4096 x 4096 beside
// two at 2048; the scenes of every monitor share these textures, so the
// budget holds for the whole saver. A 32-bit process keeps room for the
// decoded pictures, the driver's copies and the rest of the program.
constexpr uint64_t kTextureBudgetBytes = 128ull << 20;

// The bytes of a square texture image of side pixels with all its levels.
constexpr uint64_t TextureBytes(int32_t side) { return 4 * TextureTexels(side); }

// The largest power-of-two side whose image, with its levels, the budget
// holds for every slot at once: 2048. A face's texture is never larger
// than that when the saver's every slot holds a picture that large, so the
// makers store each picture at most at this side (the saver draws a
// smaller face from a smaller level of the same averaging).
constexpr int32_t BudgetedSideForEverySlot(uint64_t budget_bytes) {
  int32_t side = 1;
  while (side < kLargestTextureSide &&
         (uint64_t)content::kPictureSlots * TextureBytes(side * 2) <= budget_bytes)
    side *= 2;
  return side;
}
constexpr int32_t kStoredPictureSide = BudgetedSideForEverySlot(kTextureBudgetBytes);
static_assert(kStoredPictureSide == 2048, "six 2048 x 2048 images fit the budget");

// Fits the sides the slots would get (0: no texture) into budget_bytes:
// while their sum is above it, the largest side (the first of equal ones)
// drops to the next power of two below it, picture by picture, never below
// 1. Sides already within the budget stay as they are.
void FitTextureBudget(std::array<int32_t, content::kPictureSlots> *sides,
                      uint64_t budget_bytes = kTextureBudgetBytes);
