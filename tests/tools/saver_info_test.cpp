// The look inside a saver: content files made by the writer and broken ones,
// each with the lines and warnings the report must hold and its exit code;
// every cut of a file warns; the command on files and saver folders.
#include "saver_info.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "broken_content.h"
#include "content_reader.h"
#include "jpeg_fixture.h"
#include "saver_writer.h"
#include "settings_info.h"

namespace fs = std::filesystem;

namespace {

using fixture::Rgb;

// The code stays at -1 when no exit code was obtained: no temporary file, no pipe, or a command
// that did not end by exiting. The tests expect 0, 1 or 2, so such a run fails them instead of
// passing for a report.
struct Result {
  int code;
  std::string text;
};

// Runs the report on bytes held in memory. The printer writes to a FILE, so its text goes through
// a temporary file and is read back. The name given is Reef.dat to agree with the title Content
// sets; another title brings a note about the difference.
Result Info(const std::string &bytes, uint64_t memory_limit = info::kSaverMemory) {
  FILE *out = tmpfile();
  Result r{-1, ""};
  if (!out) return r;
  r.code = info::PrintSaverInfo(fixture::MemoryContentFile(&bytes), (uint32_t)bytes.size(),
                                "Reef.dat", out, memory_limit);
  // A stream that was written must be repositioned before it is read, and the report has to be
  // read from its first byte.
  rewind(out);
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, out)) > 0) r.text.append(buf, n);
  fclose(out);
  return r;
}

// A picture whose every pixel follows from its place. The casts wrap: red is 255 at x = 51 and 4
// at x = 52 (260 - 256), green 252 at y = 36 and 3 at y = 37, so larger pictures repeat the ramp
// and keep sharp edges.
std::string Picture(int width, int height, const fixture::JpegOptions &o = {},
                    fixture::Space space = fixture::Space::Rgb) {
  return fixture::EncodeJpeg(
      width, height,
      [](int x, int y) {
        return Rgb{(uint8_t)(x * 5), (uint8_t)(y * 7), 120};
      },
      o, space);
}

// The sound starting point the cases then spoil in one place. PictureCount follows the number of
// pictures given, so a test of a wrong count must set it after this call. An empty string among
// the pictures stands for an empty slot.
writer::SaverContent Content(const std::vector<std::string> &pictures) {
  writer::SaverContent c;
  c.title = "Reef";
  c.description = "Fish and coral.";
  c.banner = "Welcome to the reef";
  c.settings.PictureCount = (int8_t)pictures.size();
  c.settings.DistanceIndex = 1;
  c.settings.SpinStepY = 2;
  c.pictures = pictures;
  return c;
}

using broken::GetU32;
using broken::PutU32;
using broken::TableOf;

// A stream whose frame header claims width × height pixels.
std::string Claiming(int width, int height) {
  // Only the claimed size changes; the coded data stays that of a 16 x 16 picture, far too little
  // for a large claim. The sizes must fit in 16 bits, so 65535 is the most either can be.
  return broken::Claiming(Picture(16, 16), (uint16_t)width, (uint16_t)height);
}

// The stream's entropy-coded data turned to noise from its byte skip on,
// the end marker kept.
std::string Scrambled(const std::string &jpeg, size_t skip) {
  // The end marker is the last two bytes of a JPEG stream, hence the - 2. A skip above 0 leaves
  // that many bytes of the scan as they were coded.
  return broken::Scrambled(jpeg, broken::ScanData(jpeg) + skip, jpeg.size() - 2);
}

// The result of the read is not looked at here: the caller must take empty bytes to mean that
// there is no such image, as Cases does by leaving that case out.
std::string LibraryImage(const char *name) {
  std::string bytes;
  writer::ReadFileBytes(std::string(JPEG_TEST_IMAGES) + "/" + name, &bytes);
  return bytes;
}

std::string Laid(const writer::SaverContent &c) { return writer::LayOutSaverData(c); }

// The laid-out file with the table entry of slot i replaced.
std::string WithOffset(const writer::SaverContent &c, int i, uint32_t offset) {
  // Table entries lie 8 bytes apart with the offset at the start of each, and i counts from 0, so
  // i = 1 redirects picture 2. The streams themselves stay where they were laid, so only the table
  // is wrong.
  std::string bytes = Laid(c);
  PutU32(&bytes, TableOf(c) + 8 * i, offset);
  return bytes;
}

// One file and what its report must hold. The lines are searched for as parts of the text, in no
// order, so a case can give just the telling piece of a line. A code of 0 also demands that the
// word "warning:" appears nowhere.
struct Case {
  std::string what;
  std::string bytes;
  std::vector<std::string> lines;  // each must be in the report
  int code;
};

std::vector<Case> Cases() {
  fixture::JpegOptions progressive, arithmetic;
  progressive.progressive = true;
  arithmetic.arithmetic = true;
  // The two pictures most cases are built from: a is baseline and sound, b progressive, so a
  // report that mixed up the two slots would show in the sizes and the kind.
  const std::string a = Picture(64, 48), b = Picture(40, 30, progressive);
  std::vector<Case> cases;
  auto add = [&](std::string what, std::string bytes, std::vector<std::string> lines, int code) {
    cases.push_back({std::move(what), std::move(bytes), std::move(lines), code});
  };
  {
    writer::SaverContent c =
        Content({a, b, Picture(33, 17, arithmetic), Picture(16, 16, {}, fixture::Space::Gray),
                 Picture(24, 8, {}, fixture::Space::Cmyk), Picture(3000, 2000)});
    c.settings.ExtraCopies = 2, c.settings.DistanceIndex = 3, c.settings.MainOrbits = 1;
    // The rates per second expected below follow from the slow tick of 1200 ms: -3 degrees / 1.2 s
    // is -2.5 a second, and 1 / 1.2 is 0.833333.
    c.settings.OrbitStep = -3, c.settings.SpinStepX = 1, c.settings.SlowTimer = 1;
    add("a cube of six pictures of every kind", Laid(c),
        {"Title:        \"Reef\"",
         "Description:  \"Fish and coral.\"",
         "Banner:       \"Welcome to the reef\"",
         "PictureCount      6  a cube",
         "ExtraCopies       2  two copies circle",
         "DistanceIndex     3  the scene's centre 32 units",
         "MainOrbits        1  the object circles",
         "OrbitStep        -3  -3 degrees a tick on the orbit (-2.5 a second)",
         "SpinStepX         1  1 degree a tick about the x axis (0.833333 a second)",
         "SpinStepZ         0  no turn about the z axis",
         "SlowTimer         1  a tick every 1200 ms",
         "  1  at " + std::to_string(GetU32(Laid(c), TableOf(c))) +
             ": 64 x 48, baseline, YCbCr, stream of " + std::to_string(a.size()) +
             " bytes; texture 32 x 32",
         "2  at",
         ": 40 x 30, progressive, YCbCr, stream of " + std::to_string(b.size()) + " bytes",
         ": 33 x 17, sequential arithmetic-coded, YCbCr",
         ": 16 x 16, baseline, grayscale",
         ": 24 x 8, baseline, CMYK",
         ": 3000 x 2000, baseline, YCbCr",
         "texture 512 x 512 full screen",
         "Everything shows as expected."},
        0);
  }
  {
    writer::SaverContent c = Content({a});
    c.banner.clear();
    // Content sets a turn about the y axis, which must be taken back for a scene in which nothing
    // moves.
    c.settings.SpinStepY = 0;
    add("a panel of one picture, no banner, nothing moving", Laid(c),
        {"Banner:       none", "a two-sided panel with picture 1 on both sides", "nothing circles",
         "Everything shows as expected."},
        0);
  }
  {
    writer::SaverContent c = Content({a, a, a, a, a, a});
    // An empty slot is no fault, so the code stays 0: the face falls back on the picture before
    // it, here face 4 on picture 3.
    c.pictures[3].clear();
    add("a cube with an empty slot", Laid(c),
        {"4  no picture (offset 0); face 4 shows picture 3 instead", "Everything shows"}, 0);
    // Slot 4 is still empty from the case before, so this file lacks two pictures. Face 1 has no
    // earlier picture to fall back on and shows none, while face 4 still finds picture 3.
    c.pictures[0].clear();
    add("a cube without its first picture", Laid(c),
        {"1  no picture (offset 0); face 1 shows no picture",
         "4  no picture (offset 0); face 4 shows picture 3"},
        0);
  }
  // Seven pictures are laid out each time and only the count is changed afterwards, so the count
  // alone causes the one warning. Pictures 3 and 4 are still listed though no face of a panel
  // shows them; below 0 none is listed.
  for (int count : {3, 4, 7, -1}) {
    writer::SaverContent c = Content({a, a, a, a, a, a, a});
    c.settings.PictureCount = (int8_t)count;
    add("PictureCount " + std::to_string(count), Laid(c),
        {count == 3
             ? "warning: PictureCount 3: a panel shows pictures 1 and 2 only: picture 3 never shows"
         : count == 4 ? "pictures 3 and 4 never show"
         : count == 7 ? "warning: PictureCount 7: a count above 6: the saver reads six pictures"
                      : "warning: PictureCount -1: a count below 0 means no pictures",
         count < 0 ? "Pictures: none" : "  3  at", "1 warning: not everything shows as expected."},
        1);
  }
  // The nearest values on either side of the range: 4 is brought back to 3, and -1 to 0.
  for (int distance : {4, -1}) {
    writer::SaverContent c = Content({a});
    c.settings.DistanceIndex = (int8_t)distance;
    add("DistanceIndex " + std::to_string(distance), Laid(c),
        {"warning: DistanceIndex " + std::to_string(distance) +
         ": outside 0 to 3: the saver uses " + (distance < 0 ? "0" : "3")},
        1);
  }
  for (int copies : {3, -1}) {
    writer::SaverContent c = Content({a});
    c.settings.ExtraCopies = (int8_t)copies;
    add("ExtraCopies " + std::to_string(copies), Laid(c),
        {copies > 0 ? "the saver draws at most two copies" : "a number below 0 means no copies"},
        1);
  }
  {
    writer::SaverContent c = Content({a});
    // So long a banner fills its place to the last byte and leaves none for the terminating zero
    // that marks its end.
    c.banner = std::string(2048, 'B');
    add("a banner without its end", Laid(c), {"warning: the banner has no end"}, 1);
    c = Content({a});
    // One byte more than the 214 that fit, so the case stands right at the limit.
    c.title = std::string(215, 'T');
    add("a title too long for the settings key", Laid(c),
        {"warning: the title is longer than 214 bytes"}, 1);
    c.title.clear();
    add("an empty title", Laid(c), {"warning: the title is empty"}, 1);
    // The length must be given: built from the literal alone, the string would stop at the zero
    // byte and hold just "Re". The report prints the title up to that byte, as the saver would
    // read it, and warns of the rest.
    c.title = std::string("Re\0ef", 5);
    c.description = std::string(300, 'D');
    add("a title with a NUL byte, a long description", Laid(c),
        {"Title:        \"Re\"", "warning: the title holds a NUL byte", "... (300 bytes)"}, 1);
    // The description of 300 bytes is still in c, yet 0 is expected: a long description is
    // shortened in print without a warning, and a control byte is merely written as an escape.
    c.title = "Reef\x01";
    add("a title with a control byte", Laid(c), {"Title:        \"Reef\\x01\""}, 0);
    // The uninstall removes the settings key by the saver's name (Reef):
    // the saver's own key stays, which is no fault of what it shows.
    c = Content({a});
    // Reported as a note and not as a warning, so it leaves the exit code at 0.
    c.title = "Coral";
    add("a title other than the saver's name", Laid(c),
        {"note: the title \"Coral\" differs from the saver's name \"Reef\"",
         "Made with Lumivale\\Coral behind", "Everything shows as expected."},
        0);
  }
  {
    const writer::SaverContent two = Content({a, b});
    const std::string laid = Laid(two);
    // The offset of picture 1's stream, read back from the first table entry. Adding half the
    // stream's length to it gives a place inside the file where no stream begins.
    const uint32_t table = TableOf(two), first = GetU32(laid, table);
    const struct {
      const char *what;
      uint32_t offset;
      const char *line;
    } offsets[] = {
        {"an offset past the end", (uint32_t)laid.size() + 10,
         "names no stream: the offset lies past the file's end"},
        {"an offset of 2^31", 0x80000000u, "names no stream: the offset lies above 2^31"},
        {"an offset of all ones", 0xFFFFFFFFu, "names no stream: the offset lies above 2^31"},
        {"an offset into the other stream", first + (uint32_t)a.size() / 2,
         "names no stream: no JPEG stream starts there"},
        {"an offset into the picture table", table, "names no stream: no JPEG stream starts there"},
    };
    // Each offset goes into slot 1, which is picture 2. Picture 1 stays sound, so face 2 has
    // something to fall back on.
    for (const auto &o : offsets)
      add(o.what, WithOffset(two, 1, o.offset),
          {std::string("warning: picture 2 ") + o.line, "2  at", "face 2 shows picture 1 instead"},
          1);
  }
  {
    // Halfway between the start of the coded data and the end of the stream: with the scan at byte
    // 600 of 1000 the cut would fall at 800. The headers stay whole, so size and kind are still
    // reported and part of the picture decodes.
    const std::string cut = a.substr(0, (broken::ScanData(a) + a.size()) / 2);
    add("a stream cut at the file's end", Laid(Content({a, cut})),
        {"warning: picture 2 shows damaged: the file ends before the stream's end marker", "2  at",
         ": 64 x 48, baseline, YCbCr; texture 32 x 32"},
        1);
    // The same cut stream, now not the last in the file: the decoder runs on into the next
    // stream's bytes, and the picture is lost rather than shown damaged.
    add("a stream cut with another behind it", Laid(Content({cut, b})),
        {"warning: picture 1 will not decode", "face 1 shows no picture"}, 1);
    add("a stream with noise in its scan",
        Laid(Content({Scrambled(fixture::SolidJpeg(64, 48, {220, 20, 20}), 0)})),
        {"warning: picture 1 shows damaged: the stream is damaged (Corrupt JPEG data"}, 1);
    // Which fault the noise makes depends on the bytes it falls on. A change to Picture, to the
    // skip or to the noise can turn this case into another one, with other words to expect.
    add("a stream whose noise makes a marker", Laid(Content({Scrambled(a, 6)})),
        {"warning: picture 1 will not decode: Unsupported marker type"}, 1);
    add("a stream of its start marker only", Laid(Content({a.substr(0, 2)})),
        {"warning: picture 1 will not decode"}, 1);
    // At three bytes a pixel this claim comes to about 12.7 thousand million bytes, well over the
    // 4.29 of 4 GiB; the 30000 x 30000 of the next case comes to 2.7 and stays below.
    add("a stream claiming 65000 x 65000", Laid(Content({Claiming(65000, 65000)})),
        {"picture 1 will not decode: 65000 x 65000 pixels are too many for the saver's 4 GiB "
         "picture file"},
        1);
    // Within the BMP's 4 GiB it is decoded at the eighth its texture needs,
    // and what the short stream lacks is filled in.
    add("a stream claiming 30000 x 30000", Laid(Content({Claiming(30000, 30000)})),
        {"30000 x 30000, baseline", "texture 512 x 512 full screen",
         "warning: picture 1 shows damaged"},
        1);
    add("a stream claiming 0 x 0", Laid(Content({Claiming(0, 0)})),
        {"warning: picture 1 will not decode"}, 1);
  }
  for (const char *name : {"testorig12.jpg", "testorig.jpg"}) {
    const std::string image = LibraryImage(name);
    // Without the library's image the case is left out, so this test can pass without it.
    if (image.empty()) continue;
    const bool twelve = std::string(name) == "testorig12.jpg";
    add(name, Laid(Content({image})),
        {twelve ? "picture 1 will not decode: a stream of more than 8 bits per sample"
                : "227 x 149, baseline, YCbCr"},
        twelve ? 1 : 0);
  }
  const writer::SaverContent c = Content({a});
  const std::string laid = Laid(c);
  add("an empty file", "",
      {"warning: the file ends at byte 0, before the scene settings", "Nothing of it will show."},
      1);
  // The four bytes from the title's length on are kept and the title itself is gone, so the length
  // can be read but not what it promises. The 5645 expected is that offset plus 4; a change in the
  // layout before the title moves it.
  add("a file cut inside the title", laid.substr(0, content::kTitleLengthOffset + 4),
      {"warning: the file ends at byte 5645, before the end of the title"}, 1);
  add("a file cut inside the picture table", laid.substr(0, TableOf(c) + 2),
      {"warning: the file ends at byte " + std::to_string(TableOf(c) + 2) +
       ", before the end of the picture table"},
      1);
  return cases;
}

TEST(SaverInfo, ReportsEachFileWithItsLinesWarningsAndExitCode) {
  for (const Case &k : Cases()) {
    SCOPED_TRACE(k.what);
    const Result r = Info(k.bytes);
    EXPECT_EQ(r.code, k.code) << r.text;
    // Every missing line is reported with the whole text, as the loop goes on after a failure.
    for (const std::string &line : k.lines)
      EXPECT_NE(r.text.find(line), std::string::npos) << line << "\n" << r.text;
    // Every warning counts toward the exit code.
    EXPECT_EQ(r.text.find("warning:") != std::string::npos, k.code != 0) << r.text;
  }
}

// The findings the window and the maker read without the printed text:
// each warning names the slot it is about, or none, and its words are the
// printed warning's after "picture N ".
TEST(SaverInfo, FindingsNameTheSlotTheyAreAbout) {
  const std::string a = Picture(64, 48);
  writer::SaverContent c = Content({a, a, a});
  // Three slots with three different fates: picture 1 is sound, picture 2 is a bare start marker,
  // and picture 3 gets an offset above 2^31. The count of 3 adds a warning that belongs to no
  // slot.
  c.pictures[1] = a.substr(0, 2);
  const std::string bytes = WithOffset(c, 2, 0x80000000u);
  const info::SaverReport report =
      info::ReadSaverReport(fixture::MemoryContentFile(&bytes), (uint32_t)bytes.size(), "Reef.dat");
  // In the order the findings must come: the count first, then the pictures by slot. Slots count
  // from 0 here and from 1 in the printed text.
  const struct {
    int slot;
    const char *words;  // how the warning's words begin
  } want[] = {
      {info::kNoSlot, "PictureCount 3: a panel shows pictures 1 and 2 only"},
      {1, "will not decode: "},
      {2, "names no stream: the offset lies above 2^31"},
  };
  std::vector<info::Finding> warnings;
  // The list also holds findings that are no warnings, the closing sentence among them, so the
  // warnings are picked out before they are compared by position.
  for (const info::Finding &f : report.findings)
    if (f.kind == info::FindingKind::kWarning) warnings.push_back(f);
  // The loop below indexes want by the warnings' positions, so a different number must end the
  // test here.
  ASSERT_EQ(warnings.size(), std::size(want));
  EXPECT_EQ(report.warnings, (int)std::size(want));
  EXPECT_EQ(info::ReportExitCode(report), info::kSomethingWillNotShow);
  const std::string printed = Info(bytes).text;
  for (size_t i = 0; i < warnings.size(); i++) {
    SCOPED_TRACE(want[i].words);
    EXPECT_EQ(warnings[i].slot, want[i].slot);
    // Searching backwards from position 0 can match only at the start, so this tests how the words
    // begin.
    EXPECT_EQ(warnings[i].words.rfind(want[i].words, 0), 0u) << warnings[i].words;
    // The printed line is rebuilt from the finding: slot 1 gives "  warning: picture 2 will not
    // decode: " and the rest. The line break at the end makes sure nothing more is printed after
    // the words.
    const std::string line =
        "  warning: " +
        (want[i].slot == info::kNoSlot ? "" : "picture " + std::to_string(want[i].slot + 1) + " ") +
        warnings[i].words + "\n";
    EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
  }
  EXPECT_EQ(report.findings.back().words, "3 warnings: not everything shows as expected.");
}

// The shape of every count in words, from the scene's face tables: what
// the faces show, and what of the count never shows.
TEST(SaverInfo, ShapeOfEveryCount) {
  const struct {
    int count;
    const char *meaning, *warning;
  } cases[] = {
      {-1, "a panel without pictures", "a count below 0 means no pictures"},
      {0, "a panel without pictures", ""},
      {1, "a two-sided panel with picture 1 on both sides", ""},
      {2, "a two-sided panel, picture 1 in front and picture 2 behind", ""},
      {3, "a two-sided panel, picture 1 in front and picture 2 behind",
       "a panel shows pictures 1 and 2 only: picture 3 never shows"},
      {4, "a two-sided panel, picture 1 in front and picture 2 behind",
       "a panel shows pictures 1 and 2 only: pictures 3 and 4 never show"},
      {5, "a pyramid, one picture on each of its five faces", ""},
      {6, "a cube, one picture on each of its six faces", ""},
      {7, "a two-sided panel, picture 1 in front and picture 2 behind",
       "a count above 6: the saver reads six pictures, and a panel shows pictures 1 and 2"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.count);
    // A new string for each count, so that a warning from one cannot pass for the next one's. A
    // sound count must leave it empty.
    std::string warning;
    EXPECT_EQ(info::ShapeMeaning((int8_t)c.count, &warning), c.meaning);
    EXPECT_EQ(warning, c.warning);
  }
}

// A picture the saver has no memory for is refused before it is decoded.
TEST(SaverInfo, APictureOverTheMemoryLimitIsRefused) {
  const std::string bytes = Laid(Content({Picture(640, 480)}));
  EXPECT_EQ(Info(bytes).code, 0);
  // The same bytes pass with the usual limit just above, so only the limit of 1 MiB makes the
  // difference. The need is more than the bare pixels: 640 x 480 at three bytes is 921600 bytes,
  // which alone would fit.
  const Result r = Info(bytes, 1 << 20);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.text.find("640 x 480 pixels need about 2 MiB in the saver, more than its 1"),
            std::string::npos)
      << r.text;
}

// Whatever its length, a file cut short of its end warns, and never reads
// outside the bytes it has (the sanitizers watch).
TEST(SaverInfo, EveryCutOfAFileWarns) {
  const writer::SaverContent c = Content({Picture(16, 16), Picture(24, 16)});
  const std::string whole = Laid(c);
  // The whole file must be sound first, or a warning about a cut would prove nothing. The pictures
  // are small because the report runs once for every length.
  ASSERT_EQ(Info(whole).code, 0);
  for (size_t length = 0; length < whole.size(); length++) {
    const Result r = Info(whole.substr(0, length));
    ASSERT_EQ(r.code, 1) << "cut at " << length << "\n" << r.text;
  }
}

// The catalogue of broken content the saver itself is run on, each case in
// a two-picture panel: whatever breaks a file warns and exits with 1, and
// what shows as stored (an empty slot, a stream of another form) does not.
TEST(SaverInfo, WarnsAboutEveryBrokenCaseOfTheCatalogue) {
  const writer::SaverContent two = Content({Picture(96, 64), Picture(64, 48)});
  const std::string whole = Laid(two);
  ASSERT_EQ(Info(whole).code, 0) << Info(whole).text;
  // The trace names the case, and a failure does not stop the ones after it.
  auto expect = [](const std::string &what, const std::string &bytes, bool sound) {
    SCOPED_TRACE(what);
    const Result r = Info(bytes);
    EXPECT_EQ(r.code, sound ? 0 : 1) << r.text;
  };
  for (const broken::Cut &cut : broken::CutsOf(two))  // the last "cut" is the whole file
    expect("cut " + cut.what, whole.substr(0, cut.length), cut.length == whole.size());
  for (const broken::Settings &k : broken::SettingsOutsideTheDataModel()) {
    // The number of pictures laid out and the count stored are set apart from each other, so a
    // case can hold a count that does not match its table.
    writer::SaverContent c = Content(std::vector<std::string>((size_t)k.entries, Picture(16, 16)));
    c.settings.PictureCount = k.picture_count;
    c.settings.DistanceIndex = k.distance_index;
    expect(k.what, Laid(c), false);
  }
  for (const broken::Texts &k : broken::LongTexts()) {
    writer::SaverContent c = two;
    c.title = k.title;
    c.description = k.description;
    // The title names the settings key, whose path has room for 214 bytes.
    expect(k.what, Laid(c), k.title.size() <= 214);
  }
  const uint32_t table = TableOf(two);
  for (const broken::Offset &k :
       broken::OffsetsNamingNoStream(whole, table, (uint32_t)two.pictures[0].size())) {
    // A fresh copy each time, so that one case's offset does not linger in the next. The entry
    // changed is the second, 8 bytes into the table.
    std::string bytes = whole;
    PutU32(&bytes, table + 8, k.offset);
    expect("an offset of " + k.what, bytes, k.offset == 0);  // 0: an empty slot
  }
  // Streams of another form than the usual that show as stored.
  const std::vector<std::string> shown_as_stored = {
      "baseline", "progressive", "arithmetic-coded", "progressive, arithmetic, subsampled",
      "grayscale", "CMYK", "the library's testimgari.jpg", "the library's testorig.jpg"};
  const std::vector<broken::Stream> streams = broken::BrokenStreams(JPEG_TEST_IMAGES);
  // Guards against a stream that drops out unnoticed, which the loop alone would not show. A
  // stream added to the catalogue needs this number raised.
  EXPECT_EQ(streams.size(), 24u) << "every stream of the catalogue could be made";
  for (const broken::Stream &k : streams) {
    // The match is by the exact name: a stream whose name is not in the list above is expected to
    // warn, so a renamed or new sound form must be entered there too.
    const bool sound = std::find(shown_as_stored.begin(), shown_as_stored.end(), k.what) !=
                       shown_as_stored.end();
    expect(k.what, Laid(Content({k.bytes, Picture(64, 48)})), sound);
  }
}

// The command, as a user runs it on a content file and a saver folder.
class SaverInfoCommand : public testing::Test {
 protected:
  // The process id keeps test programs that run at the same time out of each other's folders.
  fs::path dir = fs::temp_directory_path() / ("saver-info-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  Result Run(const std::string &path) {
    Result r{-1, ""};
    // The path goes through a shell: the quotes hold a name with a space, such as Ocean Reef,
    // together, and path itself must contain no single quote. The pipe carries standard output
    // only, so the error output is joined to it for the messages to be found.
    FILE *p = popen((std::string(MAKESAVER) + " --info '" + path + "' 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.text += buf;
    // This is a wait status and not the exit code itself, which can be taken from it only if the
    // command exited; one ended by a signal gives -1.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
};

TEST_F(SaverInfoCommand, FilesAndFolders) {
  const std::string good = Laid(Content({Picture(16, 16)}));
  writer::SaverContent broken = Content({Picture(16, 16)});
  broken.settings.DistanceIndex = 9;
  fs::create_directories(dir / "Ocean Reef");
  fs::create_directories(dir / "empty");
  ASSERT_TRUE(writer::WriteFileBytes((dir / "Ocean Reef" / "Ocean Reef.dat").string(), good));
  // A file that is no content file beside the one that is: the folder must still be reported by
  // its .dat alone.
  ASSERT_TRUE(writer::WriteFileBytes((dir / "Ocean Reef" / "juk00001.wav").string(), "RIFF"));
  fs::create_directories(dir / "two");
  ASSERT_TRUE(writer::WriteFileBytes((dir / "two" / "A.dat").string(), good));
  // The extension in capitals must be recognised as well.
  ASSERT_TRUE(writer::WriteFileBytes((dir / "two" / "B.DAT").string(), Laid(broken)));
  // A folder's code takes in all its files: in "two" A.dat is sound and B.DAT is not, which gives
  // 1. A path that cannot be read, or a folder without a content file, gives 2.
  const struct {
    std::string path;
    int code;
    std::vector<std::string> lines;
  } cases[] = {
      {(dir / "Ocean Reef" / "Ocean Reef.dat").string(),
       0,
       {"Ocean Reef.dat: ", "Everything shows"}},
      {(dir / "Ocean Reef").string(), 0, {"Ocean Reef.dat: ", "Everything shows"}},
      {(dir / "two").string(), 1, {"A.dat: ", "B.DAT: ", "DistanceIndex 9"}},
      {(dir / "missing.dat").string(), 2, {"makesaver: cannot read"}},
      {(dir / "empty").string(), 2, {"holds no content file"}},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.path);
    const Result r = Run(k.path);
    EXPECT_EQ(r.code, k.code) << r.text;
    for (const std::string &line : k.lines)
      EXPECT_NE(r.text.find(line), std::string::npos) << line << "\n" << r.text;
  }
  const Result r = Run((dir / "two").string());
  EXPECT_LT(r.text.find("A.dat: "), r.text.find("B.DAT: ")) << "in the order of their names";
}

}  // namespace
