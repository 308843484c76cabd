// The bitmap header arithmetic: colour counts, colour-table sizes and the
// completion of a header read from a file. Runs in both trees.
#include <gtest/gtest.h>

#include "dib_file_header.h"

namespace {

// Fields without a parameter stay zero, so with the defaults a header states neither an image size
// nor a colour count.
DibHeader Info(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0,
               uint32_t size_image = 0, uint32_t clr_used = 0) {
  DibHeader h{};
  h.biSize = kDibInfoHeaderSize;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  h.biSizeImage = size_image;
  h.biClrUsed = clr_used;
  return h;
}

TEST(DibHeader, ColourCountsAndTableSizes) {
  struct Case {
    DibHeader h;
    uint16_t count;
    uint32_t table;
  } cases[] = {
      {Info(1, 1, 0), 1, 4},
      {Info(1, 1, 1), 2, 8},
      {Info(1, 1, 4), 16, 64},
      {Info(1, 1, 8), 256, 1024},
      {Info(1, 1, 8, 0, 0, 16), 16, 64},
      {Info(1, 1, 24), 0, 0},
      {Info(1, 1, 24, 0, 0, 5), 5, 20},
      {Info(1, 1, 16, kDibBitFields), 0, 12},
      {Info(1, 1, 32, kDibBitFields), 0, 12},
      // More entries than 16 bits of bytes can count: the size is not cut.
      {Info(1, 1, 8, 0, 0, 16384), 16384, 65536},
      {Info(1, 1, 8, kDibBitFields, 0, 65535), 65535, 65535 * 4 + 12},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.h.biBitCount << " bits, " << c.h.biClrUsed << " used");
    EXPECT_EQ(FileDibColorCount(&c.h), c.count);
    EXPECT_EQ(FileDibColorTableSize(&c.h), c.table);
    // The saver's own arithmetic agrees wherever no masks follow.
    EXPECT_EQ(DibColorCount(&c.h), c.count);
    if (c.h.biCompression != kDibBitFields) {
      EXPECT_EQ(DibColorTableSize(&c.h), c.table);
    }
  }

  // A core header's bit count lies at offset 10, and its entries are triples.
  DibCoreHeader core{kDibCoreHeaderSize, 3, 2, 1, 8};
  EXPECT_EQ(FileDibColorCount(&core), 256);
  EXPECT_EQ(FileDibColorTableSize(&core), 768u);
  core.bcBitCount = 24;
  EXPECT_EQ(FileDibColorCount(&core), 0);
  const DibHeader from_core = DibHeaderFromCore(DibCoreHeader{kDibCoreHeaderSize, 40000, 3, 1, 4}, 16);
  EXPECT_EQ(from_core.biSize, 40u);
  EXPECT_EQ(from_core.biWidth, 40000);  // the 16-bit sides are unsigned
  EXPECT_EQ(from_core.biHeight, 3);
  EXPECT_EQ(from_core.biBitCount, 4);
  EXPECT_EQ(from_core.biClrUsed, 16u);
  EXPECT_EQ(from_core.biClrImportant, 16u);
}

// Rows round up to 4 bytes: 33 pixels of 1 bit take 8 bytes, and 3 of 24 bits take 9, padded to
// 12. The block is header, table or masks, and image: 40 + 0 + 24 = 64 for the first case. A
// stated size cannot rescue 70000 x 70000 at 32 bits, whose rows need 19.6 billion bytes. The
// colour count 0x10001 is refused, where cutting it to 16 bits would leave 1.
TEST(DibHeader, CompletionFillsInRefusesAndRaises) {
  struct Case {
    const char *what;
    DibHeader h;
    int ok;
    uint32_t size_image, clr_used, block;
  } cases[] = {
      {"24-bit 3 x 2, rows of 12", Info(3, 2, 24), 1, 24, 0, 64},
      {"8-bit 5 x 3, rows of 8", Info(5, 3, 8), 1, 24, 256, 40 + 1024 + 24},
      {"1-bit 33 x 1, rows of 8", Info(33, 1, 1), 1, 8, 2, 40 + 8 + 8},
      {"16-bit with masks", Info(2, 2, 16, kDibBitFields), 1, 8, 0, 40 + 12 + 8},
      {"a given size is trusted", Info(3, 2, 24, 0, 1000), 1, 1000, 0, 1040},
      {"a given size too small is raised", Info(3, 2, 24, 0, 4), 1, 24, 0, 64},
      {"top-down with a size", Info(3, -2, 24, 0, 24), 1, 24, 0, 64},
      {"top-down with a size too small", Info(3, -2, 24, 0, 12), 1, 24, 0, 64},
      {"no pixels", Info(0, 0, 24), 1, 0, 0, 40},
      {"top-down without a size", Info(3, -2, 24), 0, 0, 0, 0},
      {"negative width", Info(-3, 2, 24, 0, 24), 0, 0, 0, 0},
      {"rows past 32 bits", Info(0x7FFFFFFF, 2, 24), 0, 0, 0, 0},
      {"rows past 32 bits with a size", Info(70000, 70000, 32, 0, 16), 0, 0, 0, 0},
      {"more colours than 16 bits count", Info(2, 2, 8, 0, 0, 0x10001), 0, 0, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Completion writes into the header it is given, so it works on a copy of the constant case.
    DibHeader h = c.h;
    ASSERT_EQ(CompleteDibHeader(&h), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(h.biSizeImage, c.size_image);
    EXPECT_EQ(h.biClrUsed, c.clr_used);
    uint32_t block = 0;
    // The block size is taken from the completed header, whose image size and colour count are now
    // filled in.
    EXPECT_EQ(DibBlockSize(h, &block), 1);
    EXPECT_EQ(block, c.block);
  }

  // A trusted size close to 4 GiB leaves no room for header and table.
  DibHeader big = Info(1, 1, 24, 0, 0xFFFFFFF0u);
  ASSERT_EQ(CompleteDibHeader(&big), 1);
  uint32_t block = 0;
  // 0xFFFFFFF0 + 40 passes 32 bits and would wrap round to 24.
  EXPECT_EQ(DibBlockSize(big, &block), 0);
}

}  // namespace
