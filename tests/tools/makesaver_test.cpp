// The makesaver command as a user runs it: one table of cases, run against
// the native command and against makesaver.exe under Wine. Each case gives
// the command line, the exit code and words of the message it must print,
// the files it must and must not leave, and what the content file holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "content_reader.h"
#include "jpeg_fixture.h"
#include "maker_runner.h"
#include "orvell_version.h"
#include "photo_fixture.h"
#include "saver_writer.h"

#ifdef _WIN32
#include <direct.h>
#endif

namespace {

using fixture::Rgb;
using maker_test::Scratch;
using namespace std::string_literals;

// The upright picture every oriented photograph shows: four quadrants.
constexpr int kUprightWidth = 96, kUprightHeight = 64;
// In reading order: top left red, top right green, bottom left blue, bottom right yellow. Any two
// differ by at least 190 in some channel, far more than the 40 that Near allows.
constexpr Rgb kQuadrants[4] = {{220, 30, 30}, {30, 200, 30}, {30, 30, 220}, {230, 220, 30}};

Rgb Upright(int x, int y, int width, int height) {
  // The lower half adds 2 and the right half adds 1, which gives the index into kQuadrants. In 96
  // x 64, the pixel (72, 16) is right but not low, so it takes entry 1.
  return kQuadrants[(y >= height / 2) * 2 + (x >= width / 2)];
}

// Where the pixel (x, y) of a photograph stored w x h with EXIF orientation
// o lies in the upright picture.
void ToUpright(int o, int x, int y, int w, int h, int *ux, int *uy) {
  // Indexed directly by the orientation, 1 to 8; entry 0 only fills the gap. From 5 on the axes
  // are exchanged. With o = 6 and a stored 64 x 96, the stored corner (0, 0) lands at (95, 0), the
  // upright picture's top right.
  const int map[9][2] = {{x, y},         {x, y},         {w - 1 - x, y},
                         {w - 1 - x, h - 1 - y}, {x, h - 1 - y}, {y, x},
                         {h - 1 - y, x}, {h - 1 - y, w - 1 - x}, {y, w - 1 - x}};
  *ux = map[o][0];
  *uy = map[o][1];
}

// A photograph stored as a camera held in orientation o stores it.
std::string OrientedPhoto(int o, int upright_w, int upright_h, const fixture::JpegOptions &opt) {
  // Orientations 5 to 8 are quarter turns, with or without a mirror, so the stored sides are
  // exchanged: an upright 96 x 64 is stored as 64 x 96.
  const bool turned = o >= 5;
  const int w = turned ? upright_h : upright_w, h = turned ? upright_w : upright_h;
  std::string jpeg = fixture::EncodeJpeg(w, h, [=](int x, int y) {
    int ux, uy;
    ToUpright(o, x, y, w, h, &ux, &uy);
    return Upright(ux, uy, upright_w, upright_h);
  }, opt);
  // The pixels are already turned by the encoder callback; this segment adds the tag that tells a
  // reader how to undo it. The two must use the same o.
  return fixture::WithSegments(jpeg, {{0xE1, fixture::ExifPayload(o)}});
}

bool Near(Rgb a, Rgb b) {
  // Leaves room for what JPEG coding changes in a flat colour. The channels are promoted to int
  // before the subtraction, so a negative difference is kept.
  return abs(a.r - b.r) < 40 && abs(a.g - b.g) < 40 && abs(a.b - b.b) < 40;
}

std::string ReadAll(const std::string &path) {
  std::string bytes;
  writer::ReadFileBytes(path, &bytes);
  return bytes;
}

// The inputs every case may name, in the case's scratch folder.
struct Inputs {
  // Members are built before the constructor's body runs, so the folder exists by the time At
  // names files in it. It goes away with this object.
  Scratch dir{"inputs"};
  std::string At(const std::string &name) const { return dir / name; }
  Inputs() {
    const fixture::JpegOptions plain;
    fixture::JpegOptions progressive, arithmetic, subsampled;
    progressive.progressive = true;
    arithmetic.arithmetic = true;
    // Subsampled chroma gives coding blocks of 16 pixels a side instead of 8. The partial edge
    // case needs that: 60 rows are three blocks and 12 rows left over.
    subsampled.full_chroma = false;
    fixture::JpegOptions both = progressive;
    both.arithmetic = true;
    // In 80 x 48 pixels the first two channels stay below 256, but x * y reaches 3713 and wraps,
    // which gives the blue channel fine detail. A slip in the pixels is then easy to detect.
    const fixture::PixelFn gradient = [](int x, int y) {
      return Rgb{(uint8_t)(x * 3), (uint8_t)(y * 5), (uint8_t)(x * y)};
    };
    // A baseline stream whose frame marker says lossless (SOF3).
    std::string lossless = fixture::SolidJpeg(16, 16, {10, 200, 10});
    // Changes only the second byte of the frame marker, so lengths and data stay as they were.
    // This relies on the solid picture being coded as baseline, with an FF C0 to find.
    lossless[lossless.find("\xFF\xC0") + 1] = '\xC3';
    const std::string photo = fixture::EncodeJpeg(80, 48, gradient);
    // Names with a space and with a byte outside ASCII are there to test how arguments and paths
    // are passed. The metadata payloads are string literals with the s suffix because they hold
    // NUL bytes, at which a plain literal would be cut. The last few files only need to exist, so
    // a few bytes of text do.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a.jpg", fixture::SolidJpeg(16, 16, {200, 10, 10})},
        {"not-a-jpeg.jpg", "GIF89a: a picture, but not a JPEG"},
        {"my photo \xE9.jpg", photo},
        {"progressive.jpg", fixture::EncodeJpeg(80, 48, gradient, progressive)},
        {"arithmetic.jpg", fixture::EncodeJpeg(80, 48, gradient, arithmetic)},
        {"progressive arithmetic.jpg", fixture::EncodeJpeg(80, 48, gradient, both)},
        {"gps.jpg", fixture::WithSegments(photo, {{0xE1, fixture::ExifPayload(1)}})},
        {"gps-mm.jpg", fixture::WithSegments(photo, {{0xE1, fixture::ExifPayload(6, true)}})},
        {"metadata.jpg",
         fixture::WithSegments(
             photo, {{0xE1, fixture::ExifPayload(1)},
                     {0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta GPSLatitude=\"47,22N\"/>"s},
                     {0xED, "Photoshop 3.0\0" "8BIM\4\4 IPTC city Zurich"s},
                     {0xFE, "comment: taken at home, 12 Elm Street"s},
                     {0xE0, "JFXX\0\x10 thumbnail bytes of the photo"s},
                     {0xE2, "ICC_PROFILE\0\1\1 a colour profile"s}})},
        {"twelve-bit.jpg", ReadAll(JPEG_TEST_IMAGES "/testorig12.jpg")},
        {"lossless.jpg", lossless},
        {"cut.jpg", photo.substr(0, 120)},
        {"two-component.jpg", fixture::TwoComponentJpeg(16, 16)},
        {"program.scr", "the saver program"},
        {"song.wav", "RIFF"},
        {"song.mp3", "ID3"},
    };
    for (const auto &f : files) writer::WriteFileBytes(At(f.first), f.second);
    for (int o = 1; o <= 8; o++)
      writer::WriteFileBytes(At("oriented-" + std::to_string(o) + ".jpg"),
                             OrientedPhoto(o, kUprightWidth, kUprightHeight, plain));
    // Upright 60 x 100, so stored as 100 x 60. The oriented pictures above have sides that are
    // multiples of 16 and lose nothing when turned; this one does.
    writer::WriteFileBytes(At("odd-size-6.jpg"), OrientedPhoto(6, 60, 100, subsampled));
    // A folder where a saver program would go: writing the program fails.
#ifdef _WIN32
    _mkdir(At("Blocked.scr").c_str());
#else
    mkdir(At("Blocked.scr").c_str(), 0777);
#endif
  }
};

using Check = std::function<void(const Inputs &)>;

// One row of the table. Everything in args, says, made and not_made may hold the placeholders that
// Expand replaces, because the folder's name is known only once the test runs. A null check means
// that the exit code, the words and the files are all there is to test.
struct Case {
  std::string what;
  std::vector<std::string> args;  // "{d}" stands for the inputs' folder and a separator
  int status;
  std::vector<std::string> says;  // words of the output
  std::vector<std::string> made, not_made;
  Check check;
};

// Characters as the system's command line gives them: UTF-8 natively, the
// ANSI code page (Windows-1252 here) on Windows. The maker stores them in
// the saver's code page, Windows-1252 unless asked otherwise.
constexpr struct {
  const char *mark, *system;
} kCharacters[] = {
#ifdef _WIN32
    {"{é}", "\xE9"}, {"{€}", "\x80"}, {"{ü}", "\xFC"},
#else
    {"{é}", "\xC3\xA9"}, {"{€}", "\xE2\x82\xAC"}, {"{ü}", "\xC3\xBC"},
#endif
};

std::string Expand(std::string s, const Inputs &in) {
  for (const auto &c : kCharacters)
    for (size_t at; (at = s.find(c.mark)) != std::string::npos;) s.replace(at, strlen(c.mark), c.system);
  for (size_t at; (at = s.find("{d}")) != std::string::npos;)
    s.replace(at, 3, in.dir.path() + maker_test::kSeparator);
  for (size_t at; (at = s.find("{s}")) != std::string::npos;)
    s.replace(at, 3, std::string(1, maker_test::kSeparator));
  return s;
}

// Puts the options for a lone content file, x.dat with the title T, before those of the case. The
// vector is taken by value, so the caller's list is untouched.
std::vector<std::string> Out(std::vector<std::string> more) {
  more.insert(more.begin(), {"--out", "{d}x.dat", "--title", "T"});
  return more;
}

// The cases of what the stored picture keeps of the photograph, its pixels
// and its turn, see all of it: stretched, as the saver once took every one.
std::vector<std::string> Whole(std::vector<std::string> more) {
  more.insert(more.begin(), {"--fit", "stretch"});
  return Out(more);
}

fixture::ReadBack Content(const Inputs &in, const std::string &file = "x.dat") {
  return fixture::ReadContentBytes(ReadAll(in.At(file)));
}

// The stored picture: a baseline Huffman stream with the photograph's pixels.
Check SamePixelsAsBaseline(const std::string &photo) {
  // The name is captured by value because the check runs long after this function has returned,
  // when the table's case is tested.
  return [photo](const Inputs &in) {
    const std::string stored = fixture::StoredStream(ReadAll(in.At("x.dat")), 0);
    // 0xC0 is the baseline Huffman frame marker, so a progressive or arithmetic stream copied
    // through unchanged fails here even though its pixels would match.
    EXPECT_EQ(fixture::FrameMarker(stored), 0xC0);
    const fixture::Decoded a = fixture::DecodeJpeg(ReadAll(in.At(photo))),
                           b = fixture::DecodeJpeg(stored);
    // A failed ASSERT leaves only this lambda, but it keeps the comparisons below from looking at
    // a picture that was not decoded.
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    // Equality is exact, with no tolerance. The maker has to recode the stream without loss;
    // decoding and compressing again would change some pixels.
    EXPECT_TRUE(a.rgb == b.rgb) << "the pixels differ";
  };
}

// None (or, kept, each) of the telltale bytes is in the content file.
Check Metadata(const std::vector<std::string> &telltales, bool kept) {
  // Searches the raw bytes of the whole content file, not just the stored picture, so a remnant
  // anywhere in it is found. The list is captured by value, as the check outlives the call.
  return [=](const Inputs &in) {
    const std::string content = ReadAll(in.At("x.dat"));
    for (const std::string &t : telltales)
      EXPECT_EQ(content.find(t) != std::string::npos, kept) << t;
  };
}

Check ShowsUpright(int width, int height) {
  return [=](const Inputs &in) {
    const fixture::Decoded d = fixture::DecodeJpeg(fixture::StoredStream(ReadAll(in.At("x.dat")), 0));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    for (int q = 0; q < 4; q++) {
      // Samples the middle of each quadrant, away from the borders where colours blend: x is 24 or
      // 72 and y is 16 or 48 in 96 x 64. In the trimmed 48 x 100 picture x is 12 or 36. With 12
      // columns gone from the left these were columns 24 and 48 of 60, still on either side of the
      // old middle at 30.
      const int x = (q % 2 ? 3 : 1) * d.width / 4, y = (q / 2 ? 3 : 1) * d.height / 4;
      const Rgb seen = d.At(x, y);
      EXPECT_TRUE(Near(seen, kQuadrants[q]))
          << "quadrant " << q << " shows " << (int)seen.r << "," << (int)seen.g << "," << (int)seen.b;
    }
  };
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::vector<std::string> seven = Out({});
  for (int i = 0; i < 7; i++) seven.insert(seven.end(), {"--picture", "{d}a.jpg"});
  const std::vector<std::string> folder = {"--folder", "{d}", "--name", "Half", "--picture",
                                           "{d}a.jpg"};
  auto with = [](std::vector<std::string> a, const std::vector<std::string> &more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  cases = {
      {"seven pictures", seven, 1, {"at most 6 pictures"}, {}, {"x.dat"}, nullptr},
      {"long title", {"--out", "{d}x.dat", "--title", std::string(215, 'x')}, 1,
       {"too long for the settings key"}, {}, {"x.dat"}, nullptr},
      {"distance 4", Out({"--distance", "4"}), 1, {"distance index must be 0 to 3"}, {}, {"x.dat"}, nullptr},
      {"distance -1", Out({"--distance", "-1"}), 1, {"distance index must be 0 to 3"}, {}, {"x.dat"}, nullptr},
      {"not a JPEG", Out({"--picture", "{d}not-a-jpeg.jpg"}), 1,
       {"{d}not-a-jpeg.jpg is not a JPEG, HEIC, PNG or WebP photograph"}, {}, {"x.dat"}, nullptr},
      {"missing picture", Out({"--picture", "{d}missing.jpg"}), 1, {"cannot read {d}missing.jpg"},
       {}, {"x.dat"}, nullptr},
      {"12-bit", Out({"--picture", "{d}twelve-bit.jpg"}), 1,
       {"{d}twelve-bit.jpg is a 12-bit JPEG"}, {}, {"x.dat"}, nullptr},
      {"lossless", Out({"--picture", "{d}lossless.jpg"}), 1, {"{d}lossless.jpg is a lossless JPEG"},
       {}, {"x.dat"}, nullptr},
      {"cut in its header", Out({"--picture", "{d}cut.jpg"}), 1,
       {"{d}cut.jpg cannot be read as a JPEG: "}, {}, {"x.dat"}, nullptr},
      {"two components", Out({"--picture", "{d}two-component.jpg"}), 1,
       {"{d}two-component.jpg has a colour space the saver cannot show"}, {}, {"x.dat"}, nullptr},
      {"unknown option", Out({"--bogus"}), 1, {"unknown option --bogus"}, {}, {"x.dat"}, nullptr},
      {"missing value", Out({"--copies"}), 1, {"--copies needs a value"}, {}, {"x.dat"}, nullptr},
      {"neither out nor folder", {"--title", "T"}, 1, {"either --out or --folder"}, {}, {}, nullptr},
      // A setup program's names become file names on its receiver's Windows.
      {"setup program without a name", {"--setup", "{d}S.exe", "--picture", "{d}a.jpg"}, 1,
       {"--setup needs --name"}, {}, {"S.exe"}, nullptr},
      {"setup program and folder", {"--setup", "{d}S.exe", "--folder", "{d}f", "--name", "N"}, 1,
       {"either --out or --folder, or --setup"}, {}, {"S.exe", "f"}, nullptr},
      {"setup program of a device's name", {"--setup", "{d}S.exe", "--name", "Nul"}, 1,
       {"the name \"Nul\" cannot be a file's name on Windows"}, {}, {"S.exe"}, nullptr},
      {"setup program of a name ending in a dot", {"--setup", "{d}S.exe", "--name", "Reef."}, 1,
       {"cannot be a file's name on Windows"}, {}, {"S.exe"}, nullptr},
      // The title names the settings key, which an uninstall removes by the
      // saver's name: by default they are one, and a title that differs is
      // made as asked, with the key it leaves named.
      {"title by default the content file's name", {"--out", "{d}Reef.dat", "--picture", "{d}a.jpg"},
       0, {}, {"Reef.dat"}, {}, [](const Inputs &in) {
         EXPECT_EQ(Content(in, "Reef.dat").scene.title, "Reef");
       }},
      {"title other than the name", Out({"--picture", "{d}a.jpg"}), 0,
       {"note: the title \"T\" differs from the saver's name \"x\"", "Made with Lumivale\\T behind"},
       {"x.dat"}, {}, nullptr},
      {"program missing", with(folder, {"--program", "{d}missing"}), 1, {"cannot read"}, {},
       {"Half.dat", "Half.scr"}, nullptr},
      // Once writing has begun, a write that fails takes back what was written.
      {"a write that fails", {"--folder", "{d}", "--name", "Blocked", "--program", "{d}program.scr"},
       1, {"cannot write ", "Blocked.scr"}, {"Blocked.scr"}, {"Blocked.dat"}, nullptr},
      {"song missing", with(folder, {"--program", "{d}program.scr", "--song", "{d}missing"}), 1,
       {"cannot read {d}missing"}, {}, {"Half.dat", "Half.scr"}, nullptr},
      {"name with a separator", {"--folder", "{d}f", "--name", "a\\b", "--program", "{d}program.scr"}, 1,
       {"the name may not hold"}, {}, {"f"}, nullptr},
      {"help", {"--help"}, 0,
       {"--picture", "--keep-metadata", "--folder DIR", "--setup FILE --name NAME", "--spin X,Y,Z",
        "(default 1,2,0)", "--fit [N:]HOW", "(default fill)",
        "drops it (at most 15 pixels), as trimming",
        "advance every 1200 ms instead of every 25 ms"}, {}, {}, nullptr},
      // The version is the build's one version, and nothing is made.
      {"version", Out({"--version"}), 0, {"makesaver (ORVELL) " ORVELL_VERSION_TEXT}, {},
       {"x.dat"}, nullptr},
      {"defaults", Out({"--picture", "{d}a.jpg"}), 0, {}, {"x.dat"}, {}, [](const Inputs &in) {
         const content::SceneSettings s = Content(in).scene.settings;
         EXPECT_EQ(s.PictureCount, 1);
         EXPECT_EQ(s.ExtraCopies, 0);
         EXPECT_EQ(s.DistanceIndex, 1);
         EXPECT_EQ(s.OrbitStep, 1);
         EXPECT_EQ(s.SpinStepX, 1);
         EXPECT_EQ(s.SpinStepY, 2);
         EXPECT_EQ(s.SpinStepZ, 0);
         EXPECT_EQ(s.MainOrbits, 0);
         EXPECT_EQ(s.SlowTimer, 0);
       }},
      // A folder with spaces and a name outside ASCII, under parents that
      // are not there yet.
      {"whole saver folder",
       {"--folder", "{d}new parent{s}Caf\xE9 savers", "--name", "Caf{é} Reef", "--program",
        "{d}program.scr", "--picture", "{d}my photo \xE9.jpg", "--picture", "{d}a.jpg",
        "--banner", "Hi there", "--copies", "2", "--distance", "3", "--orbit", "--spin", "5,-6,7",
        "--slow", "--song", "{d}song.wav", "--song", "{d}song.wav", "--shuffle"},
       0, {}, {"new parent{s}Caf\xE9 savers{s}Caf{é} Reef.scr", "new parent{s}Caf\xE9 savers{s}juk_0001.wav",
               "new parent{s}Caf\xE9 savers{s}juk_0002.wav"}, {},
       [](const Inputs &in) {
         const std::string f = in.At("new parent") + maker_test::kSeparator + "Caf\xE9 savers" +
                               maker_test::kSeparator;
         EXPECT_EQ(ReadAll(f + Expand("Caf{é} Reef.scr", in)), "the saver program");
         const fixture::ReadBack back =
             fixture::ReadContentBytes(ReadAll(f + Expand("Caf{é} Reef.dat", in)));
         EXPECT_EQ(back.title, "Caf\xE9 Reef");
         EXPECT_EQ(back.banner, "Hi there");
         const content::SceneSettings &s = back.scene.settings;
         EXPECT_EQ(s.PictureCount, 2);
         EXPECT_EQ(s.ExtraCopies, 2);
         EXPECT_EQ(s.DistanceIndex, 3);
         EXPECT_NE(s.MainOrbits, 0);
         EXPECT_EQ(s.SpinStepX, 5);
         EXPECT_EQ(s.SpinStepY, -6);
         EXPECT_EQ(s.SpinStepZ, 7);
         EXPECT_NE(s.SlowTimer, 0);
         EXPECT_NE(back.scene.jpeg_offsets[1], 0u);
       }},
      {"sorted songs",
       {"--folder", "{d}", "--name", "Beach", "--program", "{d}program.scr", "--song", "{d}song.mp3",
        "--song", "{d}song.mp3"},
       0, {}, {"juk00001.mp3", "juk00002.mp3", "Beach.scr", "Beach.dat"}, {}, nullptr},
      // The texts in the saver's code page, whichever the system's is.
      {"texts in the saver's code page",
       {"--out", "{d}Caf{é}.dat", "--title", "Caf{é} {€}", "--description", "Gr{ü}n",
        "--banner", "{€}5"},
       0, {}, {"Caf{é}.dat"}, {},
       [](const Inputs &in) {
         const fixture::ReadBack back = fixture::ReadContentBytes(ReadAll(in.At(Expand("Caf{é}.dat", in))));
         EXPECT_EQ(back.title, "Caf\xE9 \x80");
         EXPECT_EQ(back.description, "Gr\xFCn");
         EXPECT_EQ(back.banner, "\x80" "5");
       }},
      {"another code page asked for", Out({"--code-page", "1251", "--banner", "{€}"}), 0, {}, {}, {},
       [](const Inputs &in) { EXPECT_EQ(Content(in).banner, "\x88"); }},
      {"a character the code page cannot hold",
       {"--out", "{d}x.dat", "--code-page", "1251", "--title", "Caf{é}"}, 1,
       {"--title holds \"{é}\" (U+00E9), which code page 1251 cannot hold"}, {}, {"x.dat"},
       nullptr},
      {"a name the code page cannot hold", {"--out", "{d}Caf{é}.dat", "--code-page", "1251"}, 1,
       {"holds \"{é}\" (U+00E9), which code page 1251 cannot hold"}, {}, {"Caf{é}.dat"}, nullptr},
      {"a code page that is no number", Out({"--code-page", "latin"}), 1,
       {"bad value 'latin' for --code-page"}, {}, {"x.dat"}, nullptr},
      {"progressive", Whole({"--picture", "{d}progressive.jpg"}), 0, {}, {}, {},
       SamePixelsAsBaseline("progressive.jpg")},
      {"arithmetic", Whole({"--picture", "{d}arithmetic.jpg"}), 0, {}, {}, {},
       SamePixelsAsBaseline("arithmetic.jpg")},
      {"progressive arithmetic", Whole({"--picture", "{d}progressive arithmetic.jpg"}), 0, {}, {}, {},
       SamePixelsAsBaseline("progressive arithmetic.jpg")},
      {"GPS dropped", Whole({"--picture", "{d}gps.jpg"}), 0, {}, {}, {},
       [](const Inputs &in) {
         Metadata(fixture::ExifTelltales(), false)(in);
         SamePixelsAsBaseline("gps.jpg")(in);
       }},
      {"GPS dropped, big-endian", Out({"--picture", "{d}gps-mm.jpg"}), 0, {}, {}, {},
       Metadata(fixture::ExifTelltales(true), false)},
      {"GPS kept", Out({"--keep-metadata", "--picture", "{d}gps.jpg"}), 0, {}, {}, {},
       Metadata(fixture::ExifTelltales(), true)},
      {"every kind of metadata dropped", Out({"--picture", "{d}metadata.jpg"}), 0, {}, {}, {},
       Metadata({"Exif", "xmpmeta", "Photoshop 3.0", "IPTC city", "12 Elm Street", "JFXX",
                 "thumbnail bytes", "ICC_PROFILE"}, false)},
      // Kept, the EXIF block of a turned picture says upright, or a viewer
      // that reads the tag would turn it once more.
      {"orientation tag kept as upright", Whole({"--keep-metadata", "--picture", "{d}oriented-6.jpg"}),
       0, {}, {}, {},
       [](const Inputs &in) {
         Metadata({fixture::ExifPayload(1)}, true)(in);
         Metadata({fixture::ExifPayload(6)}, false)(in);
         ShowsUpright(kUprightWidth, kUprightHeight)(in);
       }},
      // A turned picture is fitted in a second pass over its turned stream:
      // its metadata goes through both once.
      {"orientation tag kept as upright, fitted", Out({"--fit", "fit", "--keep-metadata", "--picture",
                                                     "{d}oriented-6.jpg"}),
       0, {}, {}, {},
       [](const Inputs &in) {
         Metadata({fixture::ExifPayload(1)}, true)(in);
         Metadata({fixture::ExifPayload(6)}, false)(in);
         const std::string content = ReadAll(in.At("x.dat"));
         EXPECT_EQ(content.find("Exif"), content.rfind("Exif")) << "the EXIF block is there twice";
         const fixture::Decoded d = fixture::DecodeJpeg(fixture::StoredStream(content, 0));
         EXPECT_EQ(d.width, kUprightWidth);
         EXPECT_EQ(d.height, kUprightWidth);
       }},
      {"every kind of metadata kept", Out({"--keep-metadata", "--picture", "{d}metadata.jpg"}), 0,
       {}, {}, {},
       Metadata({"Exif", "xmpmeta", "Photoshop 3.0", "12 Elm Street", "thumbnail bytes",
                 "ICC_PROFILE"}, true)},
      // Stored 100 x 60 in blocks of 16 and turned a quarter: the 12 rows of
      // the bottom edge's partial blocks cannot move to the left edge and
      // are dropped, so the upright picture is 48 wide, not 60.
      {"partial edge blocks trimmed", Whole({"--picture", "{d}odd-size-6.jpg"}), 0, {}, {}, {},
       ShowsUpright(48, 100)},
  };
  for (const char *spin : {"1,2", "1,2,3,4", "1,,3", "x,y,z", "300,0,0", "", "1,2,3x"})
    cases.push_back({std::string("spin '") + spin + "'", Out({"--spin", spin}), 1,
                     {std::string("bad value '") + spin + "' for --spin"}, {}, {"x.dat"}, nullptr});
  for (const char *fit : {"squash", "", "0:fill", "7:fill", "x:fill", "1:", "fill@1,2", "1:fit@0,0",
                          "1:stretch@0,0", "1:fill@-1,0", "1:fill@5", "1:fill@5,6,7", "1:fill@,"})
    cases.push_back({std::string("fit '") + fit + "'", Out({"--fit", fit, "--picture", "{d}a.jpg"}), 1,
                     {std::string("bad value '") + fit + "' for --fit"}, {}, {"x.dat"}, nullptr});
  // A choice for a picture that is not there is a slip of the user's.
  cases.push_back({"fit for a picture not given",
                   Out({"--picture", "{d}a.jpg", "--fit", "2:fill"}), 1,
                   {"--fit 2:... names picture 2, but there is 1 picture"}, {}, {"x.dat"}, nullptr});
  for (int o = 1; o <= 8; o++) {
    cases.push_back({"orientation " + std::to_string(o),
                     Whole({"--picture", "{d}oriented-" + std::to_string(o) + ".jpg"}), 0, {}, {}, {},
                     ShowsUpright(kUprightWidth, kUprightHeight)});
  }
  return cases;
}

// GoogleTest finds this by the argument's type when it prints a parameter. Without it the listing
// would show the raw bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.what; }

class Makesaver : public testing::TestWithParam<Case> {};

TEST_P(Makesaver, Case) {
  const Case &k = GetParam();
  // Writes every input afresh for each case, so no case sees files left by another and a check for
  // an absent file means something.
  Inputs in;
  std::vector<std::string> args;
  for (const std::string &a : k.args) args.push_back(Expand(a, in));
  const maker_test::Result r = maker_test::RunMaker(args);
  // Stops here on a wrong exit code, with the maker's output as the message, since the files could
  // then say little more.
  ASSERT_EQ(r.status, k.status) << r.output;
  // The expected words are expanded too, because many messages quote the path they were given.
  for (const std::string &words : k.says)
    EXPECT_NE(r.output.find(Expand(words, in)), std::string::npos) << words << "\n" << r.output;
  for (const std::string &f : k.made) EXPECT_TRUE(maker_test::Exists(in.At(Expand(f, in)))) << f;
  for (const std::string &f : k.not_made) EXPECT_FALSE(maker_test::Exists(in.At(Expand(f, in)))) << f;
  if (k.check) k.check(in);
}

// GoogleTest allows only letters, digits and underscores in these names. Replacing the rest can
// make two names alike, so the index is added: "distance -1" becomes distance__1_3.
std::string CaseName(const testing::TestParamInfo<Case> &info) {
  std::string name;
  for (char c : info.param.what) name += isalnum((unsigned char)c) ? c : '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, Makesaver, testing::ValuesIn(Cases()), CaseName);

}  // namespace
