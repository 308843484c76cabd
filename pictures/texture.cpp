#include "texture.h"

#include "bmp_layout.h"

namespace {

// The rows of the picture whose block of block_size bytes begins with
// info, when the block holds all of them as 24-bit pixels laid out as the
// extraction lays them out (bmp_layout.h).
int RowsOf(const DibHeader *info, SIZE_T block_size, PictureRows *rows) {
  if (info->biSize != kDibInfoHeaderSize || info->biBitCount != 24 ||
      info->biCompression != BI_RGB || info->biWidth <= 0 || info->biHeight == 0 ||
      info->biHeight == INT32_MIN)
    return 0;
  const int32_t height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  const uint64_t start = (uint64_t)info->biSize + DibColorTableSize(info);
  const uint64_t stride = BmpRowSize((uint32_t)info->biWidth);
  if (start + stride * (uint64_t)height > block_size) return 0;
  *rows = {(const uint8_t *)info + start, info->biWidth, height, (size_t)stride, info->biHeight < 0};
  return 1;
}

}  // namespace

TextureImage AverageTexture(int32_t max_side, PackedDib picture) {
  TextureImage image;
  if (!picture) return image;
  if (const DibHeader *info = (const DibHeader *)GlobalLock(picture)) {
    PictureRows rows = {};
    if (RowsOf(info, GlobalSize(picture), &rows)) {
      image = AllocateTextureImage(TextureSide(rows.width, rows.height, max_side));
      if (image.side && !AverageIntoTexture(rows, &image)) image = TextureImage{};
    }
    GlobalUnlock(picture);
  }
  return image;
}

TextureImage MakeTexture(int32_t max_side, PackedDib *picture) {
  TextureImage image = AverageTexture(max_side, *picture);
  if (*picture) FreePackedDib(*picture);
  *picture = nullptr;
  return image;
}
