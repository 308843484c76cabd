// MakeTexture with a real OpenGL context: the side it chooses, the square
// bottom-up image it draws, and what it does to the caller's slots.
#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "gl_window.h"
#include "bmp_file_extract.h"
#include "jpeg_fixture.h"
#include "picture_files.h"
#include "texture.h"

namespace {

using namespace pictures_test;

// A window bound larger than any side here: the side is the picture's own.
constexpr int32_t kNoBound = 1 << 15;

// The four slots of one picture, with the bitmap released at the end.
struct Slots {
  PackedDib picture = nullptr;
  int side = -1;
  HBITMAP bitmap = nullptr;
  void *pixels = nullptr;
  ~Slots() {
    if (picture) FreePackedDib(picture);
    if (bitmap) DeleteObject(bitmap);
  }
};

PackedDib LoadBmpBytes(const std::string &bytes) {
  ScratchFiles files;
  return LoadDibFile(files.Write("picture.bmp", bytes).c_str());
}

PackedDib SolidPicture(int width, int height, uint32_t colour) {
  BmpDescription d;
  d.width = width, d.height = height;
  d.pixels = Rows24(width, height, std::vector<uint32_t>((size_t)width * height, colour));
  return LoadBmpBytes(LayOutBmp(d));
}

uint32_t TexturePixel(const Slots &s, int x, int row) {
  return ((const uint32_t *)s.pixels)[(size_t)row * s.side + x] & 0xFFFFFF;
}

int Distance(uint32_t a, uint32_t b) {
  return ColourDistance({(uint8_t)(a >> 16), (uint8_t)(a >> 8), (uint8_t)a},
                        {(uint8_t)(b >> 16), (uint8_t)(b >> 8), (uint8_t)b});
}

class Texture : public testing::Test {
 protected:
  void SetUp() override {
    if (!gl_.ok()) GTEST_SKIP() << "no OpenGL context on this display";
  }
  GlWindow gl_;
};

TEST_F(Texture, SideFromTheMeanOfWidthAndHeight) {
  struct Case {
    int width, height, side;
    bool palette;
    int32_t bound = kNoBound;
  } cases[] = {{640, 480, 512, false},  {1600, 1200, 1024, false}, {300, 200, 128, false},
               {1, 1, 1, false},        {2000, 10, 512, false},    {640, 480, 512, true},
               // The window's bound cuts the side; one of 1 still leaves a texture.
               {1600, 1200, 256, false, 256}, {640, 480, 512, false, 1024},
               {640, 480, 1, false, 1}};
  HPALETTE palette = nullptr;
  {
    struct {
      WORD version, entries;
      PALETTEENTRY e[256];
    } lp = {0x300, 256, {}};
    for (int i = 0; i < 256; i++) lp.e[i] = {(BYTE)i, (BYTE)(255 - i), (BYTE)(i / 2), 0};
    palette = CreatePalette((LOGPALETTE *)&lp);
  }
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height
                                    << (c.palette ? " with a palette" : "") << " within " << c.bound);
    Slots s;
    s.picture = SolidPicture(c.width, c.height, 0x3366CC);
    ASSERT_NE(s.picture, nullptr);
    ASSERT_EQ(MakeTexture(gl_.window(), c.palette ? palette : nullptr, c.bound, &s.picture,
                          &s.side, &s.bitmap, &s.pixels),
              1);
    EXPECT_EQ(s.picture, nullptr);
    EXPECT_EQ(s.side, c.side);
    DIBSECTION ds;
    ASSERT_EQ(GetObjectA(s.bitmap, sizeof ds, &ds), (int)sizeof ds);
    EXPECT_EQ(ds.dsBmih.biWidth, c.side);
    EXPECT_EQ(ds.dsBmih.biHeight, c.side);  // positive: bottom-up
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    EXPECT_EQ(ds.dsBm.bmBits, s.pixels);
    // The whole square is the picture, squeezed or not.
    for (int p : {0, c.side / 2, c.side - 1}) {
      EXPECT_EQ(TexturePixel(s, p, 0), 0x3366CCu);
      EXPECT_EQ(TexturePixel(s, 0, p), 0x3366CCu);
      EXPECT_EQ(TexturePixel(s, c.side - 1, p), 0x3366CCu);
      EXPECT_EQ(TexturePixel(s, p, c.side - 1), 0x3366CCu);
    }
  }
  DeleteObject(palette);
}

TEST_F(Texture, RowZeroIsTheBottomOfThePicture) {
  // Lower half red, upper half blue: once through the whole pipeline from a
  // JPEG stream, once as a top-down bitmap.
  const fixture::PixelFn halves = [](int, int y) {
    return y < 32 ? fixture::Rgb{0, 0, 255} : fixture::Rgb{255, 0, 0};
  };
  ScratchFiles files;
  const std::string jpeg = files.Write("halves.jpg", fixture::EncodeJpeg(64, 64, halves));
  const std::string bmp = files.Path("halves.bmp");
  ASSERT_EQ(ExtractJpegToBmp(jpeg.c_str(), bmp.c_str(), 0, 0), 1);

  std::vector<uint32_t> top_down;
  for (int y = 0; y < 64; y++) top_down.insert(top_down.end(), 64, y < 32 ? 0x0000FFu : 0xFF0000u);
  BmpDescription d;
  d.width = 64, d.height = -64, d.size_image = 64 * 64 * 3;
  const std::string bottom_up = Rows24(64, 64, top_down);
  for (int r = 63; r >= 0; r--) d.pixels += bottom_up.substr((size_t)r * 192, 192);

  struct Case {
    const char *what;
    PackedDib picture;
  } cases[] = {{"from a JPEG stream", LoadDibFile(bmp.c_str())},
               {"top-down", LoadBmpBytes(LayOutBmp(d))}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Slots s;
    s.picture = c.picture;
    ASSERT_NE(s.picture, nullptr);
    ASSERT_EQ(MakeTexture(gl_.window(), nullptr, kNoBound, &s.picture, &s.side, &s.bitmap, &s.pixels), 1);
    ASSERT_EQ(s.side, 64);
    for (int row = 0; row < 64; row++)
      for (int x = 0; x < 64; x += 7)
        EXPECT_LE(Distance(TexturePixel(s, x, row), row < 32 ? 0xFF0000u : 0x0000FFu), 8)
            << "row " << row << ", x " << x;
  }
}

TEST_F(Texture, SlotsAcrossCalls) {
  Slots s;
  s.picture = SolidPicture(40, 24, 0x00FF00);
  ASSERT_EQ(MakeTexture(gl_.window(), nullptr, kNoBound, &s.picture, &s.side, &s.bitmap, &s.pixels), 1);
  const HBITMAP first = s.bitmap;
  void *const first_pixels = s.pixels;
  ASSERT_EQ(s.side, 32);

  // The picture was consumed: a second call finds nothing and touches nothing.
  EXPECT_EQ(MakeTexture(gl_.window(), nullptr, kNoBound, &s.picture, &s.side, &s.bitmap, &s.pixels), 0);
  EXPECT_EQ(s.bitmap, first);
  EXPECT_EQ(s.pixels, first_pixels);
  EXPECT_EQ(s.side, 32);
  EXPECT_EQ(TexturePixel(s, 5, 5), 0x00FF00u);

  // A new picture in the same slots replaces the first bitmap.
  s.picture = SolidPicture(16, 16, 0xFF00FF);
  ASSERT_EQ(MakeTexture(gl_.window(), nullptr, kNoBound, &s.picture, &s.side, &s.bitmap, &s.pixels), 1);
  EXPECT_EQ(s.side, 16);
  EXPECT_EQ(GetObjectType(first), 0u) << "the first bitmap was not deleted";
  EXPECT_EQ(TexturePixel(s, 3, 3), 0xFF00FFu);
}

TEST_F(Texture, NoSideLeavesNoPixels) {
  struct Case {
    const char *what;
    int width, height;
    int32_t max_side;
  } cases[] = {{"a picture without width and height", 0, 0, kNoBound},
               {"no limit (no context to read it from)", 64, 64, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Slots s;
    s.picture = SolidPicture(8, 8, 0x123456);  // an earlier texture in the slots
    ASSERT_EQ(MakeTexture(gl_.window(), nullptr, kNoBound, &s.picture, &s.side, &s.bitmap, &s.pixels), 1);
    const HBITMAP earlier = s.bitmap;
    s.picture = SolidPicture(c.width, c.height, 0x123456);
    ASSERT_NE(s.picture, nullptr);
    EXPECT_EQ(MakeTexture(gl_.window(), nullptr, c.max_side, &s.picture, &s.side, &s.bitmap, &s.pixels), 0);
    EXPECT_EQ(s.picture, nullptr);
    EXPECT_EQ(s.side, 0);
    EXPECT_EQ(s.bitmap, nullptr);
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(GetObjectType(earlier), 0u);
  }
}

}  // namespace
