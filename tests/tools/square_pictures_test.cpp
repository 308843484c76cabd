// Every face is a square, so makesaver stores each picture square: the
// largest square cut out of it (fill), the whole picture with black bars
// (fit), or the picture as it is (stretch). One table of photographs, each
// made all three ways by the native command and by makesaver.exe under
// Wine: the stored picture is square where asked, its pixels are the
// photograph's own (held against a decode of the photograph itself, turned
// upright here), the bars are black, and --info notes what shows squeezed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "jpeg_fixture.h"
#include "maker_runner.h"
#include "photo_fixture.h"
#include "saver_writer.h"

namespace {

using fixture::Decoded;
using fixture::Rgb;
using maker_test::Scratch;

// A cut starts on a block boundary: every 8 pixels, or 16 across chroma
// kept at half resolution; so the stored square may lie up to 15 pixels
// from the place asked.
constexpr int kBoundary = 8, kFarthest = 15;

// A picture whose every region differs from its neighbours', so that a
// square found at the wrong place cannot match.
Rgb Texture(int x, int y) {
  return Rgb{(uint8_t)(x * 7 + y), (uint8_t)(y * 5 + (x / 3) * 11), (uint8_t)((x + y) * 3)};
}

struct Photo {
  const char *what;
  int width, height;  // as stored
  int orientation;    // its EXIF tag; 0 for none
  bool subsampled, progressive;
  fixture::Space space;
  const char *squeeze;  // what --info says of it stretched; nullptr when square
  bool adobe_inks;      // CMYK: inverted, with Adobe's marker
};

const Photo kPhotos[] = {
    {"4:3 phone photograph", 128, 96, 0, true, false, fixture::Space::Rgb, "1.33", true},
    {"3:2 camera photograph", 120, 80, 0, false, false, fixture::Space::Rgb, "1.50", true},
    {"16:9, height not a whole number of blocks", 160, 90, 0, true, false, fixture::Space::Rgb, "1.78", true},
    {"portrait", 80, 120, 0, true, false, fixture::Space::Rgb, "1.50", true},
    // Stored 120 x 90 and turned a quarter: upright 90 x 120, less the 10
    // columns of the partial blocks the turn cannot move.
    {"portrait phone photograph, turned by its tag", 120, 90, 6, true, false, fixture::Space::Rgb, "1.50", true},
    {"already square", 96, 96, 0, true, false, fixture::Space::Rgb, nullptr, true},
    {"odd sizes", 101, 67, 0, true, false, fixture::Space::Rgb, "1.51", true},
    {"progressive", 144, 96, 0, true, true, fixture::Space::Rgb, "1.50", true},
    {"grayscale", 100, 60, 0, false, false, fixture::Space::Gray, "1.67", true},
    {"CMYK", 96, 64, 0, false, false, fixture::Space::Cmyk, "1.50", true},
    {"YCCK", 64, 96, 0, false, false, fixture::Space::Ycck, "1.50", true},
    // The inks themselves, without Adobe's marker: stored so, black bars too.
    {"CMYK of plain inks", 96, 64, 0, false, false, fixture::Space::Cmyk, "1.50", false},
};

std::string PhotoBytes(const Photo &p) {
  fixture::JpegOptions o;
  o.full_chroma = !p.subsampled;
  o.progressive = p.progressive;
  o.adobe_inks = p.adobe_inks;
  const std::string jpeg = fixture::EncodeJpeg(p.width, p.height, Texture, o, p.space);
  if (!p.orientation) return jpeg;
  return fixture::WithSegments(jpeg, {{0xE1, fixture::ExifPayload(p.orientation)}});
}

// A picture of pixels, cut or turned here.
struct Pixels {
  int width = 0, height = 0;
  std::vector<Rgb> at;
  Rgb operator()(int x, int y) const { return at[(size_t)y * width + x]; }
};

Pixels FromDecoded(const Decoded &d) {
  Pixels p{d.width, d.height, {}};
  for (int y = 0; y < d.height; y++)
    for (int x = 0; x < d.width; x++) p.at.push_back(d.At(x, y));
  return p;
}

// The photograph as it looks upright. Only whole blocks can move, so the
// partial blocks at the stored right or bottom edge are lost where the
// turn would carry them to the left or top.
Pixels UprightOf(const Pixels &stored, int orientation, int block) {
  const bool turned = orientation >= 5;
  // Where the stored picture's right and bottom edges end up.
  const bool right_to_front = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool bottom_to_front = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
  const int kept_w = right_to_front ? stored.width / block * block : stored.width;
  const int kept_h = bottom_to_front ? stored.height / block * block : stored.height;
  Pixels up{turned ? kept_h : kept_w, turned ? kept_w : kept_h, {}};
  for (int uy = 0; uy < up.height; uy++)
    for (int ux = 0; ux < up.width; ux++) {
      // The stored pixel that shows at (ux, uy), within the kept part.
      int sx = ux, sy = uy;
      switch (orientation) {
        case 2: sx = kept_w - 1 - ux; break;
        case 3: sx = kept_w - 1 - ux, sy = kept_h - 1 - uy; break;
        case 4: sy = kept_h - 1 - uy; break;
        case 5: sx = uy, sy = ux; break;
        case 6: sx = uy, sy = kept_h - 1 - ux; break;
        case 7: sx = kept_w - 1 - uy, sy = kept_h - 1 - ux; break;
        case 8: sx = kept_w - 1 - uy, sy = ux; break;
      }
      up.at.push_back(stored(sx, sy));
    }
  return up;
}

int Distance(Rgb a, Rgb b) {
  const int d[3] = {abs(a.r - b.r), abs(a.g - b.g), abs(a.b - b.b)};
  return d[0] > d[1] ? (d[0] > d[2] ? d[0] : d[2]) : (d[1] > d[2] ? d[1] : d[2]);
}

// The largest difference between w x h pixels of a at (ax, ay) and of b at
// (bx, by).
int Difference(const Pixels &a, int ax, int ay, const Pixels &b, int bx, int by, int w, int h) {
  int worst = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int d = Distance(a(ax + x, ay + y), b(bx + x, by + y));
      if (d > worst) worst = d;
    }
  return worst;
}

// The block boundaries within reach of a place asked on an axis with room
// for the square to move.
std::vector<int> CornersNear(int asked, int room) {
  std::vector<int> corners;
  for (int at = 0; at <= room; at += kBoundary)
    if (abs(at - asked) <= kFarthest) corners.push_back(at);
  return corners;
}

// A turned block decodes a few levels apart from the same block unturned
// (the decoder rounds between its passes over rows and columns); every
// other pixel is decoded exactly.
int Tolerance(const Photo &p) { return p.orientation ? 4 : 0; }

std::string ReadAll(const std::string &path) {
  std::string bytes;
  writer::ReadFileBytes(path, &bytes);
  return bytes;
}

// The stored picture of the content file, and what --info says of it.
struct Made {
  Pixels picture;
  std::string info;
};

Made MakeAndRead(const std::string &photo_path, const std::vector<std::string> &fit,
                 const Scratch &dir) {
  std::vector<std::string> args = {"--out", dir / "x.dat", "--title", "x"};
  args.insert(args.end(), fit.begin(), fit.end());
  args.insert(args.end(), {"--picture", photo_path});
  const maker_test::Result made = maker_test::RunMaker(args);
  EXPECT_EQ(made.status, 0) << made.output;
  Made m;
  const Decoded d = fixture::DecodeBlockExact(fixture::StoredStream(ReadAll(dir / "x.dat"), 0));
  EXPECT_TRUE(d.ok);
  if (d.ok) m.picture = FromDecoded(d);
  m.info = maker_test::RunMaker({"--info", dir / "x.dat"}).output;
  return m;
}

class SquarePictures : public testing::TestWithParam<Photo> {};

TEST_P(SquarePictures, FillFitAndStretch) {
  const Photo &p = GetParam();
  Scratch dir("square");
  const std::string photo = PhotoBytes(p), path = dir / "photo.jpg";
  ASSERT_TRUE(writer::WriteFileBytes(path, photo));
  const Decoded whole = fixture::DecodeBlockExact(photo);
  ASSERT_TRUE(whole.ok);
  const int block = p.subsampled ? 16 : 8;
  const Pixels upright = UprightOf(FromDecoded(whole), p.orientation, block);
  const int w = upright.width, h = upright.height;
  const int side = w < h ? w : h, longer = w < h ? h : w;
  const bool wide = w > h;
  const std::string squeezed = "picture 1 is " + std::to_string(w) + " x " + std::to_string(h) +
                               ": shown squeezed " + (p.squeeze ? p.squeeze : "") + " times";

  {
    SCOPED_TRACE("stretch: the upright picture as it is");
    const Made m = MakeAndRead(path, {"--fit", "stretch"}, dir);
    ASSERT_EQ(m.picture.width, w);
    ASSERT_EQ(m.picture.height, h);
    EXPECT_LE(Difference(m.picture, 0, 0, upright, 0, 0, w, h), Tolerance(p));
    EXPECT_EQ(m.info.find("squeezed") != std::string::npos, p.squeeze != nullptr) << m.info;
    if (p.squeeze) {
      EXPECT_NE(m.info.find("note: " + squeezed), std::string::npos) << m.info;
    }
  }
  {
    SCOPED_TRACE("fill, by default: the largest square, centred");
    const Made m = MakeAndRead(path, {}, dir);
    ASSERT_EQ(m.picture.width, side);
    ASSERT_EQ(m.picture.height, side);
    const int room = longer - side;
    bool found = false;
    for (int at : CornersNear(room / 2, room)) {
      const int ux = wide ? at : 0, uy = wide ? 0 : at;
      found = found || Difference(m.picture, 0, 0, upright, ux, uy, side, side) <= Tolerance(p);
    }
    EXPECT_TRUE(found) << "no block boundary near the middle holds the stored square";
    EXPECT_EQ(m.info.find("squeezed"), std::string::npos) << m.info;
  }
  {
    SCOPED_TRACE("fit: the whole picture between black bars");
    const Made m = MakeAndRead(path, {"--fit", "fit"}, dir);
    ASSERT_EQ(m.picture.width, longer);
    ASSERT_EQ(m.picture.height, longer);
    // Where along the square the picture's rows (or columns) run on as
    // the photograph's: across the bars it keeps its whole blocks, so at
    // most the partial one at its far edge goes.
    int placed = -1, kept = 0;
    for (int at : CornersNear((longer - side) / 2, longer - side)) {
      int n = 0;
      while (n < side && Difference(m.picture, wide ? 0 : at + n, wide ? at + n : 0, upright,
                                    wide ? 0 : n, wide ? n : 0, wide ? w : 1,
                                    wide ? 1 : h) <= Tolerance(p))
        n++;
      if (n > kept) kept = n, placed = at;
    }
    ASSERT_GE(kept, side - kFarthest) << "the picture is not near the middle of its square";
    int brightest = 0;
    for (int y = 0; y < longer; y++)
      for (int x = 0; x < longer; x++) {
        const int along = wide ? y : x;
        if (along >= placed && along < placed + kept) continue;
        const int d = Distance(m.picture(x, y), Rgb{0, 0, 0});
        if (d > brightest) brightest = d;
      }
    EXPECT_EQ(brightest, 0) << "the bars are not black";
    EXPECT_EQ(m.info.find("squeezed"), std::string::npos) << m.info;
  }
  if (!p.squeeze) {
    SCOPED_TRACE("a picture already square is stored the same whatever the choice");
    std::vector<std::string> stored;
    for (const char *fit : {"fill", "fit", "stretch"}) {
      MakeAndRead(path, {"--fit", fit}, dir);
      stored.push_back(fixture::StoredStream(ReadAll(dir / "x.dat"), 0));
    }
    EXPECT_TRUE(stored[0] == stored[2] && stored[1] == stored[2]);
  }
}

std::string PhotoName(const testing::TestParamInfo<Photo> &info) {
  std::string name;
  for (const char *c = info.param.what; *c; c++) name += isalnum((unsigned char)*c) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Photographs, SquarePictures, testing::ValuesIn(kPhotos), PhotoName);

// The place asked for a picture's own square, and the other pictures'
// choice: the square's corner is the block boundary nearest the place
// within the picture. A 4:3 picture of 160 x 120 in blocks of 16 has room
// for its square from 0 to 40 along its width, and none along its height.
TEST(SquarePictures, EachPictureHasItsOwnChoiceAndPlace) {
  Scratch dir("square-place");
  fixture::JpegOptions subsampled;
  subsampled.full_chroma = false;
  const std::string photo = fixture::EncodeJpeg(160, 120, Texture, subsampled);
  const std::string path = dir / "photo.jpg";
  ASSERT_TRUE(writer::WriteFileBytes(path, photo));
  const Pixels whole = FromDecoded(fixture::DecodeBlockExact(photo));
  const struct {
    std::vector<std::string> fit;
    int width, x;  // the stored picture's width, and where it starts in the photograph
  } cases[] = {
      {{"--fit", "1:fill@0,0"}, 120, 0},
      {{"--fit", "1:fill@7,0"}, 120, 0},
      {{"--fit", "1:fill@9,90"}, 120, 16},  // the height has no room: its place is 0
      {{"--fit", "1:fill@25,0"}, 120, 32},
      {{"--fit", "1:fill@37,0"}, 120, 32},
      {{"--fit", "1:fill@40,0"}, 120, 32},  // 48 would leave the picture
      {{"--fit", "1:fill@500,500"}, 120, 32},
      {{"--fit", "fit", "--fit", "1:fill@0,0"}, 120, 0},
      {{"--fit", "1:fill@0,0", "--fit", "fit"}, 120, 0},
      {{"--fit", "1:stretch"}, 160, 0},
      {{"--fit", "stretch", "--fit", "1:fill"}, 120, 16},  // centred: 20 asked
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fit[1] + (c.fit.size() > 2 ? " " + c.fit[3] : ""));
    const Made m = MakeAndRead(path, c.fit, dir);
    ASSERT_EQ(m.picture.width, c.width);
    ASSERT_EQ(m.picture.height, 120);
    EXPECT_EQ(Difference(m.picture, 0, 0, whole, c.x, 0, c.width, 120), 0);
  }
}

// A thin strip fitted would become a square of its long side, past the
// bitmap the saver decodes into: refused by name, with nothing written,
// where its fill square is made.
TEST(SquarePictures, AStripTooLongToFitIsRefused) {
  Scratch dir("square-strip");
  const std::string path = dir / "strip.jpg";
  ASSERT_TRUE(writer::WriteFileBytes(path, fixture::EncodeJpeg(16, 40000, Texture)));
  const maker_test::Result fitted =
      maker_test::RunMaker({"--out", dir / "x.dat", "--fit", "fit", "--picture", path});
  EXPECT_NE(fitted.status, 0);
  EXPECT_NE(fitted.output.find("strip.jpg is 16 x 40000 pixels: fitted into a square of 40000 it is "
                               "larger than the saver can show"),
            std::string::npos)
      << fitted.output;
  EXPECT_FALSE(maker_test::Exists(dir / "x.dat"));
  const Made filled = MakeAndRead(path, {"--fit", "fill"}, dir);
  EXPECT_EQ(filled.picture.width, 16);
  EXPECT_EQ(filled.picture.height, 16);
}

}  // namespace
