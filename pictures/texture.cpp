#include "texture.h"

namespace {

// The rows of the picture whose block of block_size bytes begins with
// info, when the block holds all of them as 24-bit pixels.
int RowsOf(const DibHeader *info, SIZE_T block_size, PictureRows *rows) {
  uint32_t rows_size = 0;
  const uint64_t start = (uint64_t)info->biSize + DibColorTableSize(info);
  if (info->biSize != kDibInfoHeaderSize || info->biBitCount != 24 ||
      info->biCompression != BI_RGB || info->biWidth <= 0 || info->biHeight == 0 ||
      !DibRowsSize(*info, &rows_size) || start + rows_size > block_size)
    return 0;
  const int32_t height = info->biHeight < 0 ? -info->biHeight : info->biHeight;
  *rows = {(const uint8_t *)info + start, info->biWidth, height,
           ((size_t)info->biWidth * 3 + 3) & ~(size_t)3, info->biHeight < 0};
  return 1;
}

}  // namespace

TextureImage MakeTexture(int32_t max_side, PackedDib *picture) {
  TextureImage image;
  if (!*picture) return image;
  if (const DibHeader *info = (const DibHeader *)GlobalLock(*picture)) {
    PictureRows rows = {};
    if (RowsOf(info, GlobalSize(*picture), &rows)) {
      image = AllocateTextureImage(TextureSide(rows.width, rows.height, max_side));
      if (image.side && !AverageIntoTexture(rows, &image)) image = TextureImage{};
    }
    GlobalUnlock(*picture);
  }
  FreePackedDib(*picture);
  *picture = nullptr;
  return image;
}
