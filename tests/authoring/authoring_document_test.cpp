// The authoring window's document without a window: the request it fills
// against the one makesaver reads from the same choices, the numbers'
// ranges, the files a drop sorts into, the faces by count, the title's
// note, a saver read back with its songs and a fill square moved by hand.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring_document.h"
#include "jpeg_extract.h"
#include "jpeg_fixture.h"
#include "photo_fixture.h"
#include "make_saver.h"
#include "maker_options.h"
#include "photo_fixture.h"
#include "saver_writer.h"
#include "thumbnail.h"

namespace {

using namespace authoring;

maker::MakerRequest Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "makesaver");
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  maker::MakerRequest r;
  const maker::ParsedCommandLine line = maker::ParseMakerOptions((int)argv.size(), argv.data(), &r);
  EXPECT_EQ(line.error, "");
  return r;
}

void ExpectSameRequest(const maker::MakerRequest &a, const maker::MakerRequest &b) {
  EXPECT_EQ(writer::LayOutSaverData(a.content), writer::LayOutSaverData(b.content));
  EXPECT_EQ(a.folder, b.folder);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.have_title, b.have_title);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.shuffle, b.shuffle);
  EXPECT_EQ(a.keep_metadata, b.keep_metadata);
  EXPECT_EQ(a.picture_paths, b.picture_paths);
  EXPECT_EQ(a.songs, b.songs);
}

TEST(AuthoringDocument, AsksForTheRequestMakesaverReadsFromTheSameChoices) {
  const std::vector<std::vector<std::string>> kLines = {
      {"--folder", "C:\\Savers", "--name", "Plain"},
      {"--folder", "D:\\My Savers\\Reef", "--name", "Ocean Reef", "--title", "Reef at Night",
       "--description", "Fish and coral.", "--banner", "Welcome", "--copies", "2", "--distance",
       "3", "--orbit", "--orbit-step", "-128", "--spin", "127,-2,0", "--slow", "--keep-metadata",
       "--shuffle", "--song", "C:\\calm.mp3", "--song", "C:\\waves.wav"},
      {"--folder", "C:\\S", "--name", "Low", "--copies", "0", "--distance", "0", "--spin",
       "-128,-128,-128"},
  };
  for (const auto &line : kLines) {
    SCOPED_TRACE(line[3]);
    const maker::MakerRequest expected = Parse(line);
    // The document a saver of those choices opens as, given again.
    AuthoringDocument d = DocumentOf(expected);
    maker::MakerRequest asked;
    ASSERT_EQ(RequestOf(d, &asked), "");
    ExpectSameRequest(asked, expected);
  }

  // Pictures go in face order; one from a saver gives its stored stream.
  AuthoringDocument d = DocumentOf(maker::DefaultRequest());
  d.pictures.resize(3);
  d.pictures[0].path = "a.jpg";
  d.pictures[1].path = "Old.dat #2";
  d.pictures[1].stream = "stored";
  d.pictures[1].from_saver = true;
  d.pictures[2].path = "c.jpg";
  d.pictures[2].stream = "stored as it will be again";
  maker::MakerRequest r;
  ASSERT_EQ(RequestOf(d, &r), "");
  EXPECT_EQ(r.picture_paths, (std::vector<std::string>{"a.jpg", "Old.dat #2", "c.jpg"}));
  EXPECT_EQ(r.stored_pictures, (std::vector<std::string>{"", "stored", ""}));
}

TEST(AuthoringDocument, RefusesANumberOutsideItsRangeAndPreviewsItsDefault) {
  const maker::MakerRequest defaults = maker::DefaultRequest();
  const struct {
    std::string AuthoringDocument::*typed;
    const char *text;
    bool taken;
  } kCases[] = {
      {&AuthoringDocument::copies, "2", true},       {&AuthoringDocument::copies, "3", false},
      {&AuthoringDocument::copies, "-1", false},     {&AuthoringDocument::distance, "3", true},
      {&AuthoringDocument::distance, "4", false},    {&AuthoringDocument::distance, "", false},
      {&AuthoringDocument::orbit_step, "-128", true}, {&AuthoringDocument::orbit_step, "128", false},
      {&AuthoringDocument::spin_x, "12x", false},    {&AuthoringDocument::spin_y, "two", false},
      {&AuthoringDocument::spin_z, "-129", false},   {&AuthoringDocument::spin_z, "99999999999", false},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    AuthoringDocument d = DocumentOf(defaults);
    d.folder = "C:\\S";
    d.name = "N";
    d.*c.typed = c.text;
    const NumberChoice *choice = nullptr;
    for (const NumberChoice &n : kNumberChoices)
      if (n.typed == c.typed) choice = &n;
    ASSERT_NE(choice, nullptr);
    maker::MakerRequest r;
    const std::string refused = RequestOf(d, &r);
    const int8_t previewed = ContentOf(d).settings.*choice->setting;
    if (c.taken) {
      EXPECT_EQ(refused, "");
      EXPECT_EQ(r.content.settings.*choice->setting, atoi(c.text));
      EXPECT_EQ(previewed, atoi(c.text));
    } else {
      EXPECT_NE(refused.find(choice->label), std::string::npos) << refused;
      EXPECT_NE(refused.find(std::to_string(choice->range.lo) + " to " +
                             std::to_string(choice->range.hi)),
                std::string::npos)
          << refused;
      EXPECT_EQ(previewed, defaults.content.settings.*choice->setting);
    }
  }
}

TEST(AuthoringDocument, SaysWhatIsMissingBeforeAMake) {
  const struct {
    const char *folder, *name, *said;
  } kCases[] = {
      {"", "", "Choose the folder to make the saver in."},
      {"", "Reef", "Choose the folder to make the saver in."},
      {"C:\\S", "", "Give the saver a name."},
      {"C:\\S", "Reef", ""},
  };
  for (const auto &c : kCases) {
    AuthoringDocument d;
    d.folder = c.folder;
    d.name = c.name;
    EXPECT_EQ(MissingChoice(d), c.said) << c.folder << " / " << c.name;
  }
}

TEST(AuthoringDocument, SortsADropIntoSaversSongsAndPicturesWhileThereIsRoom) {
  const struct {
    const char *what;
    size_t pictures_already;
    std::vector<std::string> dropped;
    SortedFiles sorted;
  } kCases[] = {
      {"songs by their extension, in any case",
       0,
       {"C:\\a.WAV", "C:\\b.mp3", "C:\\c.mid", "C:\\d.rmi", "C:\\e.Wma", "C:\\f.jpg"},
       {{}, {"C:\\a.WAV", "C:\\b.mp3", "C:\\c.mid", "C:\\d.rmi", "C:\\e.Wma"}, {"C:\\f.jpg"}, {}}},
      {"a content file to open",
       0,
       {"C:\\Reef\\Reef.DAT", "C:\\x.jpeg"},
       {{"C:\\Reef\\Reef.DAT"}, {}, {"C:\\x.jpeg"}, {}}},
      {"a file whose name is only an extension is a picture", 0, {".wav"}, {{}, {}, {".wav"}, {}}},
      {"pictures beyond six refused by file name",
       4,
       {"C:\\p\\1.jpg", "C:\\p\\song.wav", "C:\\p\\2.jpg", "C:\\p\\3.jpg", "C:\\p\\4.png"},
       {{}, {"C:\\p\\song.wav"}, {"C:\\p\\1.jpg", "C:\\p\\2.jpg"}, {"3.jpg", "4.png"}}},
      {"a full saver takes songs only", 6, {"x.jpg", "y.wav"}, {{}, {"y.wav"}, {}, {"x.jpg"}}},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    const SortedFiles f = SortFiles(c.pictures_already, c.dropped);
    EXPECT_EQ(f.savers, c.sorted.savers);
    EXPECT_EQ(f.songs, c.sorted.songs);
    EXPECT_EQ(f.pictures, c.sorted.pictures);
    EXPECT_EQ(f.refused, c.sorted.refused);
  }
}

TEST(AuthoringDocument, NamesTheFaceEachPictureLandsOnAndTheShape) {
  const std::vector<std::vector<std::string>> kFaces = {
      {},
      {"front"},
      {"front", "back"},
      {"front", "back", "not shown"},
      {"front", "back", "not shown", "not shown"},
      {"front side", "back side", "left side", "right side", "base"},
      {"front", "back", "left", "right", "top", "bottom"},
  };
  for (size_t count = 0; count < kFaces.size(); count++) {
    SCOPED_TRACE(count);
    AuthoringDocument d;
    for (size_t i = 0; i < count; i++) {
      DocumentPicture p;
      p.path = "C:\\photos\\p" + std::to_string(i + 1) + ".jpg";
      d.pictures.push_back(p);
    }
    const std::vector<PictureRow> rows = PictureRows(d);
    ASSERT_EQ(rows.size(), count);
    for (size_t i = 0; i < count; i++) {
      EXPECT_EQ(rows[i].face, kFaces[count][i]);
      EXPECT_EQ(rows[i].label, std::to_string(i + 1) + "  p" + std::to_string(i + 1) + ".jpg");
      EXPECT_EQ(rows[i].note, "");
    }
    const std::string summary = ShapeSummary(d, {});
    EXPECT_EQ(summary.rfind(std::to_string(count) + (count == 1 ? " picture: " : " pictures: ") +
                                ShapeText((int)count) + ".",
                            0),
              0u)
        << summary;
  }

  // A refused picture and a picture that will not show are marked in the
  // list and under it, the refusal first; then the notes on the choices.
  AuthoringDocument d;
  d.pictures.resize(3);
  d.pictures[0].refusal = "is not a JPEG";
  d.pictures[0].note = "an older note";
  d.pictures[2].note = "is too large";
  const std::vector<PictureRow> rows = PictureRows(d);
  EXPECT_EQ(rows[0].note, "Will not show: is not a JPEG");
  EXPECT_EQ(rows[1].note, "");
  EXPECT_EQ(rows[2].note, "Will not show: is too large");
  EXPECT_EQ(ShapeSummary(d, {"the copies are too near"}),
            "3 pictures: " + ShapeText(3) +
                ".\nPicture 1 will not show: is not a JPEG\nPicture 3 will not show: is too "
                "large\nWill not show as asked: the copies are too near");
}

TEST(AuthoringDocument, NotesATitleWhoseSettingsKeyAnUninstallLeaves) {
  const struct {
    const char *name, *title;
    bool left;
  } kCases[] = {
      {"Reef", "", false},       {"Reef", "Reef", false},      {"Reef", "REEF", false},
      {"Reef", "Reefs", true},   {"", "Reef", true},           {"R\xe9" "f", "R\xc9" "F", true},
  };
  for (const auto &c : kCases) {
    AuthoringDocument d;
    d.name = c.name;
    d.title = c.title;
    const std::string note = TitleNote(d);
    if (c.left)
      EXPECT_EQ(note, std::string("The title differs from the name: an uninstall will leave the "
                                  "settings key \"") + c.title + "\" behind.")
          << c.name << " / " << c.title;
    else
      EXPECT_EQ(note, "The title is the name.") << c.name << " / " << c.title;
  }
}

TEST(AuthoringDocument, MovesAnEntryWithinItsList) {
  const struct {
    int at, step, lands;
    std::vector<std::string> after;
  } kCases[] = {
      {0, 1, 1, {"b", "a", "c"}}, {2, -1, 1, {"a", "c", "b"}}, {0, -1, -1, {"a", "b", "c"}},
      {2, 1, -1, {"a", "b", "c"}}, {-1, 1, -1, {"a", "b", "c"}}, {3, -1, -1, {"a", "b", "c"}},
  };
  for (const auto &c : kCases) {
    std::vector<std::string> list = {"a", "b", "c"};
    EXPECT_EQ(MoveEntry(&list, c.at, c.step), c.lands) << c.at << " by " << c.step;
    EXPECT_EQ(list, c.after) << c.at << " by " << c.step;
  }
}

// A file of the test's own, removed at the end of the case.
class TempFile {
 public:
  explicit TempFile(const std::string &bytes) {
    std::string name = (std::filesystem::temp_directory_path() / "authoring-document-XXXXXX").string();
    const int fd = mkstemp(&name[0]);
    path_ = name;
    if (fd >= 0) close(fd);
    writer::WriteFileBytes(path_, bytes);
  }
  ~TempFile() { remove(path_.c_str()); }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

TEST(AuthoringDocument, StoresAPictureWithItsThumbnailOrMarksItsRefusal) {
  const TempFile photo(fixture::SolidJpeg(64, 32, {200, 40, 40}));
  const TempFile text("a shopping list");
  content::SceneSettings settings = maker::DefaultRequest().content.settings;
  settings.PictureCount = 1;

  const DocumentPicture good = StorePicture({photo.path(), "", {}}, 16, settings);
  EXPECT_EQ(good.refusal, "");
  EXPECT_TRUE(writer::IsDecodableJpeg(good.stream));
  EXPECT_FALSE(good.from_saver);
  ASSERT_EQ(good.thumbnail.side, 16);
  // A 2:1 picture fills the middle half of the square; grey above and below
  // (the square the face shows, cut from its middle, is framed).
  const auto pixel = [&good](int x, int y) {
    return &good.thumbnail.bgr[(size_t)y * ThumbnailPixels::RowBytes(16) + x * 3];
  };
  EXPECT_NEAR(pixel(8, 8)[2], 200, 12);
  EXPECT_NEAR(pixel(8, 8)[0], 40, 12);
  EXPECT_EQ(pixel(8, 1)[0], 128);
  EXPECT_EQ(pixel(8, 14)[2], 128);

  const struct {
    const char *what;
    std::string path;
    const char *refusal;
  } kRefused[] = {
      {"not a JPEG", text.path(), "JPEG"},
      {"a file that cannot be read", (std::filesystem::temp_directory_path() / "no such folder" / "picture.jpg").string(), "cannot be read"},
  };
  for (const auto &r : kRefused) {
    SCOPED_TRACE(r.what);
    const DocumentPicture p = StorePicture({r.path, "", {}}, 16, settings);
    EXPECT_NE(p.refusal.find(r.refusal), std::string::npos) << p.refusal;
    EXPECT_EQ(p.stream, "");
    EXPECT_EQ(p.thumbnail.side, 0);
  }

  // A saver's stored stream is kept as it is, and shows as the saver shows
  // it: over the whole square.
  const DocumentPicture kept = StorePicture({"Old.dat #1", good.stream, {}}, 16, settings);
  EXPECT_TRUE(kept.from_saver);
  EXPECT_EQ(kept.stream, good.stream);
  ASSERT_EQ(kept.thumbnail.side, 16);
  EXPECT_NEAR(kept.thumbnail.bgr[(size_t)1 * ThumbnailPixels::RowBytes(16) + 8 * 3 + 2], 200, 12);
  EXPECT_EQ(SquareText(kept), "as stored");
  EXPECT_FALSE(ChoosesSquare(kept));
}

// A thumbnail shows each colour space in the colours the saver's own
// extraction gives it: both read through the one reading layer.
TEST(AuthoringDocument, ThumbnailsShowEveryColourSpaceAsTheSaverDoes) {
  const struct {
    const char *what;
    fixture::Space space;
  } kSpaces[] = {{"colour", fixture::Space::Rgb},
                 {"grayscale", fixture::Space::Gray},
                 {"CMYK", fixture::Space::Cmyk},
                 {"YCCK", fixture::Space::Ycck}};
  const PictureMemory memory = {[](uint32_t size) { return malloc(size); }, free};
  for (const auto &k : kSpaces) {
    SCOPED_TRACE(k.what);
    const std::string stream = fixture::EncodeJpeg(
        48, 48, [](int, int) { return fixture::Rgb{200, 120, 40}; }, {}, k.space);
    const TempFile file(stream);
    unsigned char *picture = (unsigned char *)ExtractJpegToDib(file.path().c_str(), 0, 0, memory);
    ASSERT_NE(picture, nullptr);
    const ThumbnailPixels t =
        SquareThumbnail(DecodeSmallPicture(stream, 8), 8, maker::SquareFit::kStretch, {}, 48);
    ASSERT_EQ(t.side, 8);
    const unsigned char *shown = picture + 40 + 24 * 3 * 48 + 24 * 3;  // the middle pixel
    const unsigned char *thumb = &t.bgr[(size_t)4 * ThumbnailPixels::RowBytes(8) + 4 * 3];
    for (int c = 0; c < 3; c++) EXPECT_NEAR(thumb[c], shown[c], 4) << "channel " << c;
    free(picture);
  }
}

// A photograph of 64 x 32, red on its left half and blue on its right,
// stored each way: the stream the preview shows, the thumbnail of what its
// face shows (16 pixels a side: the picture 16 x 8 in its middle rows), the
// list's words, and the request that makes it.
TEST(AuthoringDocument, StoresEachPictureSquareAsChosenAndShowsTheSquare) {
  const TempFile photo(fixture::EncodeJpeg(64, 32, [](int x, int) {
    return x < 32 ? fixture::Rgb{220, 20, 20} : fixture::Rgb{20, 20, 220};
  }));
  content::SceneSettings settings = maker::DefaultRequest().content.settings;
  settings.PictureCount = 1;
  using maker::SquareFit;
  const struct {
    const char *what;
    maker::PictureSquare square;
    int width, height;   // of the stored picture
    int margin;          // the thumbnail's rows above the picture
    const char *text;
    int dim_left;        // 1: the thumbnail's left quarter is dimmed
  } cases[] = {
      {"fill, centred", {SquareFit::kFill, maker::kCentred, maker::kCentred}, 32, 32, 128,
       "fill at 16, 0", 1},
      {"fill at the left", {SquareFit::kFill, 0, 0}, 32, 32, 128, "fill at 0, 0", 0},
      {"fit", {SquareFit::kFit, maker::kCentred, maker::kCentred}, 64, 64, 0, "fit", 0},
      {"stretch", {SquareFit::kStretch, maker::kCentred, maker::kCentred}, 64, 32, -1,
       "stretch", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const DocumentPicture p = StorePicture({photo.path(), "", c.square}, 16, settings);
    ASSERT_EQ(p.refusal, "");
    EXPECT_TRUE(ChoosesSquare(p));
    const fixture::Decoded stored = fixture::DecodeJpeg(p.stream);
    EXPECT_EQ(stored.width, c.width);
    EXPECT_EQ(stored.height, c.height);
    EXPECT_EQ(SquareText(p), c.text);
    ASSERT_EQ(p.thumbnail.side, 16);
    const auto pixel = [&p](int x, int y) {
      return &p.thumbnail.bgr[(size_t)y * ThumbnailPixels::RowBytes(16) + x * 3];
    };
    // Above the picture: grey (fill), black bars (fit), or the picture.
    if (c.margin >= 0) EXPECT_EQ(pixel(8, 1)[1], c.margin);
    else EXPECT_NEAR(pixel(2, 1)[2], 220, 16);
    const int red_left = pixel(2, 8)[2];
    if (c.dim_left) EXPECT_LT(red_left, 150);
    else EXPECT_NEAR(red_left, 220, 16);

    maker::MakerRequest r;
    AuthoringDocument d = DocumentOf(maker::DefaultRequest());
    d.pictures.push_back(p);
    ASSERT_EQ(RequestOf(d, &r), "");
    ASSERT_TRUE(r.squares[0].has_value());
    EXPECT_EQ(r.squares[0]->fit, c.square.fit);
  }

  // Dragged along the thumbnail, a fill square's corner moves 4 picture
  // pixels for each of the thumbnail's (64 across 16), from where it lay,
  // and stays in the picture.
  DocumentPicture p = StorePicture({photo.path(), "", {}}, 16, settings);
  const maker::SquareRegion from = FaceSquare(p);
  EXPECT_EQ(from.x, 16);
  const struct {
    int dx, dy;
    const char *text;
  } drags[] = {{2, 0, "fill at 24, 0"}, {-4, 0, "fill at 0, 0"}, {-9, 3, "fill at 0, 0"},
               {4, -2, "fill at 32, 0"}, {30, 30, "fill at 32, 0"}, {0, 5, "fill at 16, 0"}};
  for (const auto &drag : drags) {
    SCOPED_TRACE(drag.text);
    AuthoringDocument d;
    d.pictures.push_back(p);
    MoveSquare(&d, 0, from, PicturePixels(p, drag.dx, 16), PicturePixels(p, drag.dy, 16), 16);
    EXPECT_EQ(SquareText(d.pictures[0]), drag.text);
  }
}

// Moving a fill square by hand, as the drag and the keys both do: from
// where it lies by a distance in picture pixels, kept within the picture
// and on the block boundary nearest the place asked, where the makers cut
// it; the list says where it went and the thumbnail follows.
TEST(AuthoringDocument, MovesAFillSquareWithinThePictureOnItsBlocks) {
  content::SceneSettings settings = maker::DefaultRequest().content.settings;
  settings.PictureCount = 1;
  const auto photo = [](int width, int height, bool full_chroma) {
    fixture::JpegOptions o;
    o.full_chroma = full_chroma;
    return fixture::EncodeJpeg(width, height, [](int x, int y) {
      return fixture::Rgb{(uint8_t)(x * 4), (uint8_t)(y * 4), 90};
    }, o);
  };
  // Blocks of 8: a square of 32 with room for 28 pixels across (its last
  // boundary at 24), centred at 16. Blocks of 16: room for 32, centred at
  // 16. A tall picture moves down; one already square nowhere.
  const TempFile wide(photo(60, 32, true)), wide16(photo(80, 48, false)),
      tall(photo(32, 60, true)), square(photo(32, 32, true));
  const struct {
    const char *what;
    const TempFile &file;
    int dx, dy;
    int moved;
    const char *text;
  } cases[] = {
      {"a block right", wide, 8, 0, 1, "fill at 24, 0"},
      {"a block left", wide, -8, 0, 1, "fill at 8, 0"},
      {"less than half a block: back to where it was", wide, 3, 0, 0, "fill at 16, 0"},
      {"over half a block: to the next", wide, 5, 0, 1, "fill at 24, 0"},
      {"past the right edge: its last boundary", wide, 100, 0, 1, "fill at 24, 0"},
      {"onto the left edge", wide, -16, 0, 1, "fill at 0, 0"},
      {"one past the left edge: not centred", wide, -17, 0, 1, "fill at 0, 0"},
      {"far past the left edge", wide, -1000, 0, 1, "fill at 0, 0"},
      {"beyond any int", wide, INT_MAX, INT_MIN, 1, "fill at 24, 0"},
      {"along the side with no room", wide, 0, 8, 0, "fill at 16, 0"},
      {"blocks of 16, a half block on", wide16, 8, 0, 1, "fill at 32, 0"},
      {"blocks of 16, under half a block", wide16, 7, 0, 0, "fill at 16, 0"},
      {"blocks of 16, off the left edge", wide16, -17, 0, 1, "fill at 0, 0"},
      {"a tall picture, down past its edge", tall, 0, 100, 1, "fill at 0, 24"},
      {"a tall picture, up off its edge", tall, 0, -17, 1, "fill at 0, 0"},
      {"a tall picture, across", tall, 8, 0, 0, "fill at 0, 16"},
      {"a picture already square", square, 8, 8, 0, "fill at 0, 0"},
      {"a picture already square, back", square, -8, -8, 0, "fill at 0, 0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    AuthoringDocument d = DocumentOf(maker::DefaultRequest());
    d.pictures.push_back(StorePicture({c.file.path(), "", {}}, 16, settings));
    ASSERT_TRUE(MovesSquare(d.pictures[0]));
    const ThumbnailPixels before = d.pictures[0].thumbnail;
    EXPECT_EQ(MoveSquare(&d, 0, FaceSquare(d.pictures[0]), c.dx, c.dy, 16), c.moved);
    const DocumentPicture &p = d.pictures[0];
    EXPECT_EQ(SquareText(p), c.text);
    EXPECT_EQ(p.square.fit, maker::SquareFit::kFill);
    EXPECT_EQ(p.thumbnail.bgr != before.bgr, c.moved == 1) << "the thumbnail did not follow";
    // What the list says is where the makers cut it.
    if (c.moved) {
      maker::MakerRequest r;
      ASSERT_EQ(RequestOf(d, &r), "");
      ASSERT_TRUE(r.squares[0].has_value());
      const maker::SquareRegion face = FaceSquare(p);
      std::string bytes, stream, refusal;
      ASSERT_TRUE(writer::ReadFileBytes(c.file.path(), &bytes));
      ASSERT_TRUE(maker::MakeStoredStream(bytes, false, *r.squares[0], &stream, &refusal));
      const fixture::Decoded whole = fixture::DecodeBlockExact(bytes);
      const fixture::Decoded cut = fixture::DecodeBlockExact(stream);
      ASSERT_EQ(cut.width, face.side);
      for (int y = 0; y < face.side; y += 5)
        for (int x = 0; x < face.side; x += 5) {
          const fixture::Rgb a = cut.At(x, y), b = whole.At(face.x + x, face.y + y);
          ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "at " << x << ", " << y;
        }
    }
  }

  // Pictures with no square to move, and rows that are none, stay as they
  // are.
  const TempFile text("not a picture");
  const DocumentPicture stored = StorePicture({wide.path(), "", {}}, 16, settings);
  const struct {
    const char *what;
    PictureToAdd picture;
    const char *text;
  } unmoved[] = {
      {"fit", {wide.path(), "", {maker::SquareFit::kFit, maker::kCentred, maker::kCentred}},
       "fit"},
      {"stretch",
       {wide.path(), "", {maker::SquareFit::kStretch, maker::kCentred, maker::kCentred}},
       "stretch"},
      {"from a saver", {"Old.dat #1", stored.stream, {}}, "as stored"},
      {"refused", {text.path(), "", {}}, ""},
  };
  for (const auto &u : unmoved) {
    SCOPED_TRACE(u.what);
    AuthoringDocument d;
    d.pictures.push_back(StorePicture(u.picture, 16, settings));
    const maker::PictureSquare asked = d.pictures[0].square;
    EXPECT_FALSE(MovesSquare(d.pictures[0]));
    EXPECT_EQ(MoveSquare(&d, 0, FaceSquare(d.pictures[0]), -8, 0, 16), 0);
    EXPECT_EQ(d.pictures[0].square.fit, asked.fit);
    EXPECT_EQ(d.pictures[0].square.x, asked.x);
    EXPECT_EQ(d.pictures[0].square.y, asked.y);
    EXPECT_EQ(SquareText(d.pictures[0]), u.text);
  }
  AuthoringDocument d;
  d.pictures.push_back(stored);
  for (const int row : {-1, 1}) EXPECT_EQ(MoveSquare(&d, row, {}, 8, 0, 16), 0) << row;
  EXPECT_EQ(SquareText(d.pictures[0]), "fill at 16, 0");
}

TEST(AuthoringDocument, ReadsASaverBackWithItsSongsInTheOrderTheyPlay) {
  writer::SaverContent c;
  c.title = "Family at home";
  c.banner = "Hello";
  c.settings = maker::DefaultRequest().content.settings;
  c.settings.ExtraCopies = 1;
  c.pictures = {fixture::SolidJpeg(16, 16, {1, 2, 3}), fixture::SolidJpeg(8, 8, {4, 5, 6})};
  c.settings.PictureCount = 2;
  const std::string bytes = writer::LayOutSaverData(c);
  for (const bool shuffle : {false, true}) {
    SCOPED_TRACE(shuffle ? "shuffled" : "sorted");
    const std::vector<std::string> songs = {maker::SongFileName(2, shuffle, "c.mid"),
                                            maker::SongFileName(0, shuffle, "a.wav"),
                                            maker::SongFileName(1, shuffle, "b.mp3")};
    maker::MakerRequest r;
    ASSERT_EQ(ReadSaverRequest(bytes, "C:\\Savers\\Family\\Family.dat", songs, &r), "");
    EXPECT_EQ(r.folder, "C:\\Savers\\Family");
    EXPECT_EQ(r.name, "Family");
    EXPECT_EQ(r.title, "Family at home");
    EXPECT_EQ(r.shuffle, shuffle);
    EXPECT_EQ(r.songs, (std::vector<std::string>{"C:\\Savers\\Family\\" + songs[1],
                                                 "C:\\Savers\\Family\\" + songs[2],
                                                 "C:\\Savers\\Family\\" + songs[0]}));
    // Made again, its pictures are the streams as stored.
    AuthoringDocument d = DocumentOf(r);
    for (const PictureToAdd &p : PicturesOf(r)) d.pictures.push_back(StorePicture(p, 8, c.settings));
    maker::MakerRequest again;
    ASSERT_EQ(RequestOf(d, &again), "");
    EXPECT_EQ(again.stored_pictures, c.pictures);
    EXPECT_EQ(again.content.settings.ExtraCopies, 1);
  }
  maker::MakerRequest r;
  EXPECT_NE(ReadSaverRequest(bytes.substr(0, 10), "C:\\Cut.dat", {}, &r), "");
}

}  // namespace

// Photographs of the other kinds are stored as makesaver stores them, and
// their thumbnails show them upright: the picture each thumbnail is made
// from is the independent decode of the photograph (make-photo-fixtures),
// upright, decoded as small. A broken one is refused in the words of its
// conversion, which name its kind.
TEST(AuthoringDocument, PhotographsOfEveryKindShowUprightInTheirThumbnails) {
  const std::string folder = PHOTO_FIXTURES;
  const content::SceneSettings settings = maker::DefaultRequest().content.settings;
  constexpr int kSide = 48;
  const struct {
    const char *file, *reference;
  } kPhotos[] = {{"png-turned.png", "png-turned.ppm"},
                 {"png-alpha16.png", "png-alpha16.ppm"},
                 {"webp-turned.webp", "webp-turned.ppm"},
                 {"heic-turned.heic", "heic-turned.ppm"},
                 {"heic-alpha.heic", "heic-alpha.ppm"}};
  for (const auto &k : kPhotos) {
    SCOPED_TRACE(k.file);
    PictureToAdd add;
    add.path = folder + "/" + k.file;
    const DocumentPicture p = StorePicture(add, kSide, settings);
    ASSERT_EQ(p.refusal, "");
    ASSERT_EQ(p.thumbnail.side, kSide);
    const fixture::Decoded upright = fixture::ReadPpm(folder + "/" + k.reference);
    ASSERT_TRUE(upright.ok);
    const SmallPicture expected = DecodeSmallPicture(
        fixture::EncodeJpeg(upright.width, upright.height, [&](int x, int y) { return upright.At(x, y); }),
        kSide);
    ASSERT_EQ(p.small.width, expected.width);
    ASSERT_EQ(p.small.height, expected.height);
    double difference = 0;
    for (size_t i = 0; i < expected.bgr.size(); i++)
      difference += std::abs((int)p.small.bgr[i] - (int)expected.bgr[i]);
    EXPECT_LT(difference / (double)expected.bgr.size(), 4.0);
  }
  // In the colours the saver shows: a flat sRGB orange stored as Display
  // P3 numbers (186, 71, 52) shows as itself, not as those numbers.
  PictureToAdd p3;
  p3.path = folder + "/flat-display-p3.jpg";
  const DocumentPicture orange = StorePicture(p3, kSide, settings);
  ASSERT_EQ(orange.thumbnail.side, kSide);
  const unsigned char *centre =
      &orange.thumbnail.bgr[(size_t)(kSide / 2) * ThumbnailPixels::RowBytes(kSide) + kSide / 2 * 3];
  EXPECT_NEAR(centre[2], 201, 3);
  EXPECT_NEAR(centre[1], 60, 3);
  EXPECT_NEAR(centre[0], 40, 3);
  PictureToAdd cut;
  cut.path = folder + "/broken-cut.heic";
  const DocumentPicture refused = StorePicture(cut, kSide, settings);
  EXPECT_NE(refused.refusal.find("cannot be read as an HEIC"), std::string::npos) << refused.refusal;
  EXPECT_EQ(refused.small.width, 0);
}

// A photograph is read and converted once, when it is added: a square
// moved later is cut from the picture it was prepared into, even with its
// file gone, and stored as the file itself would be stored.
TEST(AuthoringDocument, AMovedSquareIsCutFromThePreparedPhotographNotTheFile) {
  const content::SceneSettings settings = maker::DefaultRequest().content.settings;
  std::string heic;
  ASSERT_TRUE(writer::ReadFileBytes(std::string(PHOTO_FIXTURES) + "/heic-turned.heic", &heic));
  maker::PictureSquare moved;
  moved.x = 0;
  moved.y = 64;
  PictureToAdd add;
  std::string fresh;
  DocumentPicture p;
  {
    const TempFile file(heic);
    add.path = file.path();
    p = StorePicture(add, 48, settings);
    ASSERT_EQ(p.refusal, "");
    add.square = moved;
    fresh = StorePicture(add, 48, settings).stream;
  }
  ASSERT_FALSE(std::filesystem::exists(add.path));
  add.upright = p.upright;
  const DocumentPicture again = StorePicture(add, 48, settings);
  EXPECT_EQ(again.refusal, "");
  EXPECT_EQ(again.stream, fresh);
  EXPECT_EQ(again.geometry.width, p.geometry.width);
  EXPECT_EQ(again.geometry.height, p.geometry.height);
  EXPECT_EQ(again.thumbnail.side, 48);
  EXPECT_NE(SquareText(again), SquareText(p));
}
