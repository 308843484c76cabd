#include "packed_dib.h"

namespace {

// The extraction writes every byte of its block, so it need not be zeroed.
void *AllocatePicture(uint32_t size) { return GlobalAlloc(GMEM_FIXED, size); }
void ReleasePicture(void *block) { GlobalFree(block); }

}  // namespace

PackedDib ExtractPackedDib(const char *data_path, int32_t offset, int32_t max_side,
                           const ExtractionTurns *turns) {
  return ExtractJpegToDib(data_path, offset, max_side, {AllocatePicture, ReleasePicture}, turns);
}

void FreePackedDib(PackedDib dib) { GlobalFree(dib); }
