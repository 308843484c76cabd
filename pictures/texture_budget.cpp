/*
 * Totals the sides and shrinks one per pass, until they fit or none exceeds 1.
 */
#include "texture_budget.h"

#include "texture_side.h"

void FitTextureBudget(std::array<int32_t, content::kPictureSlots> *sides, uint64_t budget_bytes) {
  for (;;) {
    uint64_t total = 0;
    int largest = -1;
    for (int i = 0; i < (int)sides->size(); i++) {
      total += TextureBytes((*sides)[i]);
      if ((*sides)[i] > 1 && (largest < 0 || (*sides)[i] > (*sides)[largest])) largest = i;
    }
    if (total <= budget_bytes || largest < 0) return;
    (*sides)[largest] = FloorPowerOfTwo((*sides)[largest] - 1);
  }
}
