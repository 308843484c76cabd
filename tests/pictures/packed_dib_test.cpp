// LoadDibFile and the operations on a PackedDib: the block each kind of BMP
// file gives, what it refuses, and that drawing a block shows its picture.
#include <gtest/gtest.h>

#include <cstring>

#include "bmp_builder.h"
#include "gl_window.h"
#include "bmp_file_extract.h"
#include "dib_drawing.h"
#include "jpeg_fixture.h"
#include "dib_file_header.h"
#include "dib_file_loader.h"
#include "picture_files.h"
#include "saver_writer.h"

namespace {

using namespace pictures_test;

// What one file must load to. rows are the bytes expected at 40 + the table
// size; drawn are the colours a 1:1 drawing must show, top row first.
struct LoadCase {
  const char *what;
  std::string file;
  bool loads;
  // Refused cases keep these zeros, because the test stops once the loader has returned no block.
  // For files that load, they are compared with the block's own header and GlobalSize.
  uint32_t block_size = 0, size_image = 0, clr_used = 0, clr_important = 0;
  std::string table;
  std::string rows;
  // The values expected in the block's header, so height is negative for rows stored top row
  // first. The drawing check takes its absolute value.
  int width = 0, height = 0;
  // 0xRRGGBB values. Left empty, the case skips the drawing check.
  std::vector<uint32_t> drawn;
  // Largest difference allowed in one channel of a drawn pixel.
  int tolerance = 0;
};

LoadCase Refused(const char *what, const std::string &file) {
  LoadCase c;
  c.what = what;
  c.file = file;
  c.loads = false;
  return c;
}

// Table entries as they lie in memory, low byte first: 0x102030 becomes 30 20 10 00, which is
// blue, green, red and a zero.
std::string Quads(const std::vector<uint32_t> &colours) {
  std::string q;
  for (uint32_t c : colours) PutLE32(&q, c & 0xFFFFFF);
  return q;
}

// The factor is odd, so no two entries are equal and a wrong index or a shifted table shows as a
// wrong colour. Entry 1, for example, is 0x1B2537. Unsigned wrap-around does no harm, since only
// the low 24 bits are kept.
std::vector<uint32_t> Palette(int n) {
  std::vector<uint32_t> p;
  for (uint32_t i = 0; i < (uint32_t)n; i++) p.push_back((i * 0x0B0507u + 0x102030u) & 0xFFFFFF);
  return p;
}

// Rows of 8-bit indices, bottom row first, from indices given top row first.
std::string Rows8(int width, int height, const std::vector<uint8_t> &top_down) {
  std::string rows;
  for (int y = height - 1; y >= 0; y--) {
    for (int x = 0; x < width; x++) rows.push_back((char)top_down[(size_t)y * width + x]);
    // Pads each row to four bytes: a width of 4 adds nothing, a width of 2 adds two zeros.
    rows.append((4 - width % 4) % 4, '\0');
  }
  return rows;
}

// The colours a drawing of these indices must show. The index is not checked, so each one must lie
// below the palette's size.
std::vector<uint32_t> Lookup(const std::vector<uint32_t> &palette, const std::vector<uint8_t> &ix) {
  std::vector<uint32_t> c;
  for (uint8_t i : ix) c.push_back(palette[i]);
  return c;
}

std::vector<LoadCase> Cases() {
  std::vector<LoadCase> cases;

  // A 3 x 2 picture as the extraction writes it.
  {
    ScratchFiles files;
    const fixture::PixelFn six = [](int x, int y) {
      return fixture::Rgb{(uint8_t)(60 * x + 40), (uint8_t)(100 * y + 30), 90};
    };
    const std::string data = files.Write("six.jpg", fixture::EncodeJpeg(3, 2, six));
    const std::string bmp_path = files.Path("six.bmp");
    ExtractJpegToBmp(data.c_str(), bmp_path.c_str(), 0, 0);
    const std::string bmp = ReadBytes(bmp_path);
    std::vector<uint32_t> drawn;
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 3; x++) {
        // The expected colours are read back from the written BMP, not taken from six, because
        // JPEG coding is lossy and need not return the exact input.
        const fixture::Rgb p = BmpPixel(bmp, 3, 2, x, y);
        drawn.push_back((uint32_t)(p.r << 16 | p.g << 8 | p.b));
      }
    // Three pixels take 9 bytes, padded to 12, so two rows make 24 and the block 40 + 24 = 64. The
    // rows start at 54 in the file, behind the 14-byte file header and the 40-byte info header.
    LoadCase c{"a 3 x 2 file from the extraction", bmp, true, 64, 24, 0, 0, "", bmp.substr(54),
               3, 2, drawn};
    cases.push_back(c);
    c.what = "the same without its file header";
    // Dropping the first 14 bytes leaves the info header at the front; the block must come out the
    // same.
    c.file = bmp.substr(14);
    cases.push_back(c);
  }

  // Given top row first. Index 255 reaches the last entry of a full table.
  const std::vector<uint8_t> indices = {0, 50, 100, 255, 1, 2, 3, 4};
  const std::vector<uint32_t> palette = Palette(256);
  {
    BmpDescription d;
    d.width = 4, d.height = 2, d.bit_count = 8, d.colours = palette;
    d.pixels = Rows8(4, 2, indices);
    // The file's biClrUsed of 0 must become 256 in the block, while biClrImportant stays 0.
    cases.push_back({"8-bit, biClrUsed 0", LayOutBmp(d), true, 40 + 1024 + 8, 8, 256, 0,
                     Quads(palette), d.pixels, 4, 2, Lookup(palette, indices)});
    d.header_size = 12;
    // Even from a 12-byte header the block must hold a 40-byte header and four-byte table entries.
    // The one expected difference from the case above is biClrImportant, here 256.
    cases.push_back({"8-bit behind a core header", LayOutBmp(d), true, 40 + 1024 + 8, 8, 256, 256,
                     Quads(palette), d.pixels, 4, 2, Lookup(palette, indices)});
  }
  {
    const std::vector<uint32_t> sixteen = Palette(16);
    // Each index stays below 16, the number of entries in this palette.
    const std::vector<uint8_t> few = {0, 5, 10, 15, 1, 2, 3, 4};
    BmpDescription d;
    d.width = 4, d.height = 2, d.bit_count = 8, d.clr_used = 16, d.colours = sixteen;
    d.pixels = Rows8(4, 2, few);
    cases.push_back({"8-bit, biClrUsed 16", LayOutBmp(d), true, 40 + 64 + 8, 8, 16, 0,
                     Quads(sixteen), d.pixels, 4, 2, Lookup(sixteen, few)});
  }
  {
    // More entries than a 16-bit table size can count: the rows still lie
    // behind the whole table.
    const std::vector<uint32_t> many = Palette(16384);
    BmpDescription d;
    d.width = 4, d.height = 2, d.bit_count = 8, d.clr_used = 16384, d.colours = many;
    d.pixels = Rows8(4, 2, indices);
    // 16384 entries of four bytes make 65536, which is 0 when cut to 16 bits; the rows would then
    // be looked for at 40, inside the table.
    cases.push_back({"8-bit with 16384 colours", LayOutBmp(d), true, 40 + 65536 + 8, 8, 16384, 0,
                     Quads(many), d.pixels, 4, 2, Lookup(many, indices)});
  }
  {
    BmpDescription d;
    // Compression 3 is BI_BITFIELDS; the masks give red 5 bits, green 6 and blue 5.
    d.width = 2, d.height = 2, d.bit_count = 16, d.compression = 3;
    d.masks = {0xF800, 0x07E0, 0x001F};
    // Bottom row blue, white; top row red, green.
    for (uint32_t p : {0x001Fu, 0xFFFFu, 0xF800u, 0x07E0u}) PutLE16(&d.pixels, p);
    std::string masks;
    for (uint32_t m : d.masks) PutLE32(&masks, m);
    // The three masks take the table's place: 40 + 12 + 8 = 60. The tolerance of 8 covers widening
    // 5 bits to 8, where a full channel may come out as 248 instead of 255.
    cases.push_back({"16-bit BI_BITFIELDS, pixels at 52", LayOutBmp(d), true, 60, 8, 0, 0, masks,
                     d.pixels, 2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, 8});
  }
  {
    // 32 bits without masks and without a file header: the pixels follow
    // the header at once.
    BmpDescription d;
    d.file_header = false, d.width = 3, d.height = 2, d.bit_count = 32;
    const std::vector<uint32_t> top_down = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0xFFFFFF};
    // Writes the second row first, since the file holds its rows bottom-up. Four-byte pixels need
    // no padding.
    for (int i : {3, 4, 5, 0, 1, 2}) PutLE32(&d.pixels, top_down[i]);
    cases.push_back({"32-bit BI_RGB without a file header", LayOutBmp(d), true, 64, 24, 0, 0, "",
                     d.pixels, 3, 2, top_down});
  }
  const std::vector<uint32_t> six = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0x405060, 0xFFFFFF};
  {
    BmpDescription d;
    d.width = 3, d.height = 2, d.gap = 10, d.pixels = Rows24(3, 2, six);
    // The 10 gap bytes must not reach the block, which stays at 40 + 24.
    cases.push_back({"24-bit, pixels after a gap", LayOutBmp(d), true, 64, 24, 0, 0, "", d.pixels,
                     3, 2, six});
    d.gap = 0, d.size_image = 4;
    // The stated 4 bytes must give way to the 24 that the rows need.
    cases.push_back({"biSizeImage too small for its rows", LayOutBmp(d), true, 64, 24, 0, 0, "",
                     d.pixels, 3, 2, six});
    d.size_image = 0;
    d.pixels.resize(10);
    // The block keeps its full size, but only the 10 bytes present in the file are compared.
    // Nothing is drawn, as the rest of the picture has no expected content.
    LoadCase cut{"pixels cut short", LayOutBmp(d), true, 64, 24, 0, 0, "", d.pixels, 3, 2, {}};
    cases.push_back(cut);
  }
  {
    // Rows stored top row first, with their size given: trusted.
    BmpDescription d;
    d.width = 2, d.height = -2, d.size_image = 16;
    const std::string bottom_up = Rows24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    // Two pixels take 6 bytes, padded to 8, so swapping the 8-byte halves puts the top row first.
    d.pixels = bottom_up.substr(8) + bottom_up.substr(0, 8);
    cases.push_back({"top-down with biSizeImage", LayOutBmp(d), true, 56, 16, 0, 0, "", d.pixels,
                     2, -2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}});
    d.size_image = 0;
    cases.push_back(Refused("top-down with biSizeImage 0", LayOutBmp(d)));
  }
  {
    BmpDescription d;
    d.pixels = Rows24(1, 1, {0x123456});
    // At three bytes a pixel one row is about 6.4 thousand million bytes, more than 32 bits can
    // count.
    d.width = 0x7FFFFFFF;
    cases.push_back(Refused("rows past 32 bits", LayOutBmp(d)));
    // Adding the 40-byte header to 0xFFFFFFF0 wraps to 24 in 32 bits, less than the header alone.
    // Each step here first resets the field spoilt before it, so a refusal has one cause.
    d.width = 1, d.size_image = 0xFFFFFFF0u;
    cases.push_back(Refused("biSizeImage leaving no room for the header", LayOutBmp(d)));
    // 65537 would turn into 1 if cut to 16 bits.
    d.size_image = 0, d.clr_used = 0x10001;
    cases.push_back(Refused("biClrUsed above 65535", LayOutBmp(d)));
    d.clr_used = 0, d.header_size = 64;
    cases.push_back(Refused("a 64-byte header", LayOutBmp(d)));
    d.header_size = 108;
    cases.push_back(Refused("a 108-byte header", LayOutBmp(d)));
    d.header_size = 40;
    // Leaves 39 of the info header's 40 bytes.
    cases.push_back(Refused("a header cut short", LayOutBmp(d).substr(0, 14 + 39)));
  }
  return cases;
}

TEST(PackedDib, BlocksOfEachKindOfFile) {
  for (const LoadCase &c : Cases()) {
    SCOPED_TRACE(c.what);
    ScratchFiles files;
    const std::string path = files.Write("picture.bmp", c.file);
    PackedDib dib = LoadDibFile(path.c_str());
    // Windows does not normally delete a file that is still held open, so this shows that the
    // loader closed it. It comes before the branch so that refused files are checked too.
    EXPECT_TRUE(RemoveFile(path)) << "the file is still open";
    if (!c.loads) {
      EXPECT_EQ(dib, nullptr);
      if (dib) FreePackedDib(dib);
      continue;
    }
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(GlobalSize(dib), c.block_size);
    // The handle is used directly as an address, which holds only for fixed global memory.
    const BITMAPINFOHEADER *h = (const BITMAPINFOHEADER *)dib;
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, c.width);
    EXPECT_EQ(h->biHeight, c.height);
    EXPECT_EQ(h->biSizeImage, c.size_image);
    EXPECT_EQ(h->biClrUsed, c.clr_used);
    EXPECT_EQ(h->biClrImportant, c.clr_important);
    const char *block = (const char *)dib;
    const uint32_t table = FileDibColorTableSize(h);
    EXPECT_EQ(table, c.table.size());
    EXPECT_EQ(std::string(block + 40, c.table.size()), c.table);
    // Stops here if the rows would run past the block, because the next line reads them.
    ASSERT_LE(40 + table + c.rows.size(), c.block_size);
    EXPECT_EQ(std::string(block + 40 + table, c.rows.size()), c.rows);

    if (!c.drawn.empty()) {
      const int height = c.height < 0 ? -c.height : c.height;
      Canvas canvas(c.width, height);
      // Source and target have the same size, so no stretching blends pixels and each can be
      // compared on its own.
      DrawPackedDib(canvas.dc(), 0, 0, c.width, height, dib, 0, 0, c.width, height, SRCCOPY);
      for (int y = 0; y < height; y++)
        for (int x = 0; x < c.width; x++) {
          const uint32_t got = canvas.Pixel(x, y), want = c.drawn[(size_t)y * c.width + x];
          EXPECT_LE(ColourDistance({(uint8_t)(got >> 16), (uint8_t)(got >> 8), (uint8_t)got},
                                   {(uint8_t)(want >> 16), (uint8_t)(want >> 8), (uint8_t)want}),
                    c.tolerance)
              << "pixel " << x << "," << y << std::hex << ": got " << got << ", want " << want;
        }
    }
    FreePackedDib(dib);
  }
}

TEST(PackedDib, MissingFilesAndLongPaths) {
  ScratchFiles files;
  EXPECT_EQ(LoadDibFile(files.Path("missing.bmp").c_str()), nullptr);

  // A path past the 127 characters an OFSTRUCT holds still loads.
  const std::string folder = files.Path(std::string(120, 'f'));
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  BmpDescription d;
  d.pixels = Rows24(1, 1, {0x123456});
  const std::string path = folder + "\\picture.bmp";
  // Makes sure the scratch folder's path really takes this past the limit, or the test would prove
  // nothing.
  ASSERT_GT(path.size(), 128u);
  ASSERT_TRUE(writer::WriteFileBytes(path, LayOutBmp(d)));
  PackedDib dib = LoadDibFile(path.c_str());
  EXPECT_NE(dib, nullptr);
  if (dib) FreePackedDib(dib);
  // This file was not named through Path, so ScratchFiles will not remove it. It has to go before
  // the folder, as RemoveDirectoryA takes only empty ones.
  EXPECT_TRUE(RemoveFile(path));
  RemoveDirectoryA(folder.c_str());
}

TEST(PackedDib, HeaderReadLeavesTheFileAtThePixels) {
  // A bitmap 100 bytes into a bigger file: bfOffBits counts from the start
  // of the bitmap, and without a file header the pixels follow the table.
  BmpDescription d;
  d.width = 2, d.height = 1, d.bit_count = 8, d.clr_used = 4, d.colours = Palette(4), d.gap = 6;
  d.pixels = Rows8(2, 1, {1, 3});
  for (bool file_header : {true, false}) {
    SCOPED_TRACE(file_header ? "with a file header" : "without a file header");
    d.file_header = file_header;
    ScratchFiles files;
    const std::string path = files.Write("inside.bin", std::string(100, 'x') + LayOutBmp(d) + "tail");
    OFSTRUCT of;
    HFILE file = OpenFile(path.c_str(), &of, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    _llseek(file, 100, FILE_BEGIN);
    PackedDib dib = ReadPackedDibHeader(file);
    ASSERT_NE(dib, nullptr);
    // Moving by 0 from the current position just returns that position; it must be read before the
    // file is closed.
    const LONG at = _llseek(file, 0, FILE_CURRENT);
    _lclose(file);
    // With a file header that is 176, the 6-byte gap included; without one it is 156, right behind
    // the 16-byte table.
    EXPECT_EQ(at, file_header ? 100 + 14 + 40 + 16 + 6 : 100 + 40 + 16);
    // Header and table only: this call makes no room for the rows.
    EXPECT_EQ(GlobalSize(dib), 40u + 16);
    EXPECT_EQ(memcmp((const char *)dib + 40, Quads(Palette(4)).data(), 16), 0);
    FreePackedDib(dib);
  }
  EXPECT_EQ(ReadPackedDibHeader(HFILE_ERROR), nullptr);
}

TEST(PackedDib, InfoFillsInTheCopyOnly) {
  EXPECT_FALSE(GetDibInfo(nullptr, nullptr));
  // Zeroed memory leaves biSizeImage and biClrUsed at 0, the values GetDibInfo has to fill in.
  PackedDib dib = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, 40 + 1024 + 12);
  ASSERT_NE(dib, nullptr);
  BITMAPINFOHEADER *h = (BITMAPINFOHEADER *)dib;
  h->biSize = 40, h->biWidth = 5, h->biHeight = 3, h->biPlanes = 1, h->biBitCount = 8;
  BITMAPINFOHEADER copy;
  ASSERT_TRUE(GetDibInfo(dib, &copy));
  // Five 8-bit pixels are padded to 8 bytes, times 3 rows.
  EXPECT_EQ(copy.biSizeImage, 24u);
  EXPECT_EQ(copy.biClrUsed, 256u);
  EXPECT_EQ(copy.biWidth, 5);
  EXPECT_EQ(h->biSizeImage, 0u);
  EXPECT_EQ(h->biClrUsed, 0u);
  // Values that are already set must come through unchanged, even 99 where the rows would give 24.
  h->biSizeImage = 99, h->biClrUsed = 7;
  ASSERT_TRUE(GetDibInfo(dib, &copy));
  EXPECT_EQ(copy.biSizeImage, 99u);
  EXPECT_EQ(copy.biClrUsed, 7u);
  FreePackedDib(dib);
}

TEST(PackedDib, DrawingWithoutABlockFillsWithTheRasterOperation) {
  Canvas canvas(8, 8);
  DrawPackedDib(canvas.dc(), 2, 3, 4, 2, nullptr, 0, 0, 100, 100, WHITENESS);
  for (int y = 0; y < 8; y++)
    for (int x = 0; x < 8; x++) {
      // The rectangle at 2,3 of size 4 x 2 covers columns 2 to 5 and rows 3 to 4; pixels outside
      // it must still be black.
      const bool inside = x >= 2 && x < 6 && y >= 3 && y < 5;
      EXPECT_EQ(canvas.Pixel(x, y), inside ? 0xFFFFFFu : 0u) << x << "," << y;
    }
}

}  // namespace
