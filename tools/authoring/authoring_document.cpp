/*
 * Converts between the maker's request and the document the user edits, and works out the notes,
 * rows and squares shown for it. A request read by ReadSaverRequest becomes a document through
 * DocumentOf and PicturesOf; StorePicture turns an added picture into its stored stream; RequestOf
 * and ContentOf then gather the document for a make or a preview. The functions keep no state
 * between calls: what they remember, such as the upright picture and the limit a note was checked
 * for, lives in the document's pictures. Since settings include the picture count,
 * CheckPictureNotes belongs after a change of pictures or choices.
 */
#include "authoring_document.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "make_saver.h"
#include "photo_kinds.h"
#include "saver_info.h"
#include "saver_reading.h"
#include "settings_key.h"

namespace authoring {
namespace {

// Files whose extension is one of these are songs; every other file but a
// content file is offered as a picture.
constexpr const char *kSongExtensions[] = {".wav", ".mp3", ".mid", ".rmi", ".wma"};
constexpr char kSaverDataExtension[] = ".dat";

// Until the saver has a name, the look inside and the preview take this.
constexpr char kUnnamedTitle[] = "Preview";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// Compares the last characters without regard to ASCII case, so "A.WAV" matches ".wav". A path no
// longer than the extension is turned away first, which keeps path.size() - n from wrapping round.
bool HasExtension(const std::string &path, const char *ext) {
  const size_t n = strlen(ext);
  if (path.size() <= n) return false;
  for (size_t i = 0; i < n; i++)
    if (AsciiLower(path[path.size() - n + i]) != AsciiLower(ext[i])) return false;
  return true;
}

bool IsSong(const std::string &path) {
  for (const char *ext : kSongExtensions)
    if (HasExtension(path, ext)) return true;
  return false;
}

// A whole number of range typed as text; false, leaving *value, otherwise.
bool ReadNumber(const std::string &text, maker::SettingRange range, int8_t *value) {
  // strtol reads an empty text as 0 and leaves *end at the terminator, which would pass the test
  // below as a typed 0.
  if (text.empty()) return false;
  char *end = nullptr;
  const long v = strtol(text.c_str(), &end, 10);
  // The whole text must be used up: "12a" stops at the a and is refused. A number too large for
  // long comes back as the nearest end of long, for the range to refuse. The cast below needs a
  // range that fits int8_t.
  if (*end != '\0' || v < range.lo || v > range.hi) return false;
  *value = (int8_t)v;
  return true;
}

// The settings the numbers and flags give over the table's defaults; the
// first number outside its range in *refused, when asked.
content::SceneSettings ReadSettings(const AuthoringDocument &d, size_t picture_count,
                                    std::string *refused) {
  // The defaults go in first, because ReadNumber leaves a setting alone when it refuses the text.
  content::SceneSettings s = maker::DefaultRequest().content.settings;
  for (const NumberChoice &n : kNumberChoices)
    if (!ReadNumber(d.*n.typed, n.range, &(s.*n.setting)) && refused && refused->empty())
      *refused = "the " + std::string(n.label) + " must be a whole number from " +
                 std::to_string(n.range.lo) + " to " + std::to_string(n.range.hi) +
                 ", not \"" + d.*n.typed + "\"";
  s.MainOrbits = d.orbit;
  s.SlowTimer = d.slow;
  // The count must fit int8_t, so at most 127.
  s.PictureCount = (int8_t)picture_count;
  return s;
}

}  // namespace

AuthoringDocument DocumentOf(const maker::MakerRequest &r) {
  AuthoringDocument d;
  d.folder = r.folder;
  d.name = r.name;
  // No title and an empty title become the same here; RequestOf turns both into have_title false.
  d.title = r.have_title ? r.title : "";
  d.description = r.content.description;
  d.banner = r.content.banner;
  for (const NumberChoice &n : kNumberChoices)
    d.*n.typed = std::to_string(r.content.settings.*n.setting);
  d.orbit = r.content.settings.MainOrbits != 0;
  d.slow = r.content.settings.SlowTimer != 0;
  d.keep_metadata = r.keep_metadata;
  d.full_size = r.full_size;
  d.shuffle = r.shuffle;
  d.songs = r.songs;
  return d;
}

std::vector<PictureToAdd> PicturesOf(const maker::MakerRequest &r) {
  std::vector<PictureToAdd> pictures;
  // Path and stream belong together by index, so the walk ends with the shorter list.
  for (size_t i = 0; i < r.stored_pictures.size() && i < r.picture_paths.size(); i++)
    pictures.push_back({r.picture_paths[i], r.stored_pictures[i], {}});
  return pictures;
}

content::SceneSettings SettingsOf(const AuthoringDocument &d, size_t picture_count) {
  return ReadSettings(d, picture_count, nullptr);
}

std::string RequestOf(const AuthoringDocument &d, maker::MakerRequest *r) {
  *r = maker::DefaultRequest();
  std::string refused;
  r->content.settings = ReadSettings(d, d.pictures.size(), &refused);
  // On a refusal *r holds the defaults and the settings read, but no folder, name or pictures, so
  // it is not ready to make.
  if (!refused.empty()) return refused;
  r->folder = d.folder;
  r->name = d.name;
  r->have_title = !d.title.empty();
  r->title = d.title;
  r->content.description = d.description;
  r->content.banner = d.banner;
  r->keep_metadata = d.keep_metadata;
  r->full_size = d.full_size;
  r->shuffle = d.shuffle;
  r->songs = d.songs;
  for (size_t i = 0; i < d.pictures.size(); i++) {
    const DocumentPicture &p = d.pictures[i];
    r->picture_paths.push_back(p.path);
    // A photograph still pushes an empty entry, which keeps stored_pictures in step with
    // picture_paths.
    r->stored_pictures.push_back(p.from_saver ? p.stream : "");
    // squares is filled in place and does not grow here, hence the check of its size.
    if (!p.from_saver && i < r->squares.size()) r->squares[i] = p.square;
  }
  return "";
}

std::string MissingChoice(const AuthoringDocument &d) {
  if (d.folder.empty()) return "Choose the folder to make the saver in.";
  if (d.name.empty()) return "Give the saver a name.";
  return "";
}

writer::SaverContent ContentOf(const AuthoringDocument &d) {
  writer::SaverContent c;
  c.banner = d.banner;
  c.description = d.description;
  c.title = !d.title.empty() ? d.title : !d.name.empty() ? d.name : kUnnamedTitle;
  c.settings = SettingsOf(d, d.pictures.size());
  // Refused pictures are pushed too, so the ones after them keep their slot numbers.
  for (const DocumentPicture &p : d.pictures) c.pictures.push_back(p.stream);
  return c;
}

std::string TitleNote(const AuthoringDocument &d) {
  // An empty title is settled first, as ContentOf then takes the name for it.
  if (d.title.empty() || content::UninstallRemovesSettings(d.name, d.title))
    return "The title is the name.";
  return "The title differs from the name: an uninstall will leave the settings key \"" +
         d.title + "\" behind.";
}

std::string FileNameOf(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  // The slash is dropped, so whoever joins the folder to a file name puts one back, as
  // ReadSaverRequest does.
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

SortedFiles SortFiles(size_t pictures_held, const std::vector<std::string> &paths) {
  SortedFiles f;
  for (const std::string &path : paths) {
    // Content files and songs are told apart before room is counted, so a full saver still takes
    // them. Pictures accepted earlier in this call count as held: with one slot left, the first
    // picture is kept and the second refused.
    if (HasExtension(path, kSaverDataExtension))
      f.savers.push_back(path);
    else if (IsSong(path))
      f.songs.push_back(path);
    else if (pictures_held + f.pictures.size() < (size_t)content::kPictureSlots)
      f.pictures.push_back(path);
    else
      f.refused.push_back(FileNameOf(path));
  }
  return f;
}

DocumentPicture StorePicture(const PictureToAdd &picture, int thumbnail_side,
                             const content::SceneSettings &settings) {
  DocumentPicture p;
  p.path = picture.path;
  // It stays empty when the picture is refused, and the thumbnail step at the end goes by that.
  std::string upright;  // the upright picture whole, which the square is cut from
  if (!picture.stream.empty()) {
    // Its note waits for CheckPictureNotes, as the saver's settings may
    // change once it is open.
    p.stream = upright = picture.stream;
    p.from_saver = true;
    p.square.fit = maker::SquareFit::kStretch;  // the saver stretches it as it is
  } else {
    std::string photo, refusal;
    p.square = picture.square;
    maker::PictureSquare whole;
    whole.fit = maker::SquareFit::kStretch;
    maker::StoringChoice own_size;
    // Only the upright copy is stored at its own size; the square below is cut with a default
    // StoringChoice.
    own_size.full_size = true;
    // Prepared once, upright and whole, in sRGB: the thumbnail's and every
    // square's source (the same coefficients the preview shows). A picture
    // prepared before is not read again.
    maker::PreparedPhoto prepared;
    bool stored = false;
    if (!picture.upright.empty()) {
      upright = picture.upright;
      stored = maker::PreparePhoto(upright, false, &prepared, &refusal);
    } else if (!writer::ReadFileBytes(picture.path, &photo)) {
      p.refusal = "cannot be read";
    } else {
      // Each step needs the one before, and the first failure leaves its reason in refusal. The
      // second PreparePhoto reads the upright copy just written, so that prepared, and the
      // geometry taken from it, describe the picture that squares are placed in and not the file
      // as it was read.
      stored = maker::PreparePhoto(photo, false, &prepared, &refusal) &&
               maker::StorePreparedPhoto(prepared, whole, own_size, &upright, &refusal) &&
               maker::PreparePhoto(upright, false, &prepared, &refusal);
    }
    stored = stored && maker::StorePreparedPhoto(prepared, p.square, maker::StoringChoice(),
                                                 &p.stream, &refusal);
    if (stored) {
      // Handing this back as PictureToAdd::upright lets a later call cut another square without
      // the file.
      p.upright = upright;
      p.geometry = prepared.geometry;
      p.note = StoredPictureNote(settings, p.stream);
      // Noting the limit lets CheckPictureNotes pass this picture over until the limit changes.
      p.note_limit = info::FullScreenSideLimit(settings);
    } else if (p.refusal.empty()) {
      // A failure may come after upright was written. Left in place, it would give a refused
      // picture a thumbnail, and a leftover stream would reach ContentOf.
      p.stream.clear();
      upright.clear();
      // In the look inside's words, as it would read the file stored as it
      // is; an HEIC, PNG or WebP in the conversion's own, which names it.
      const maker::PhotoKind kind = maker::PhotoKindOf(photo);
      const bool as_is = kind == maker::PhotoKind::kJpeg || kind == maker::PhotoKind::kUnknown;
      p.refusal = as_is ? RefusedPictureNote(photo, refusal) : refusal;
    }
  }
  if (!upright.empty()) {
    // ShowSquare draws from p.small, so the decoding comes first.
    p.small = DecodeSmallPicture(upright, thumbnail_side);
    ShowSquare(&p, thumbnail_side);
  }
  return p;
}

bool ChoosesSquare(const DocumentPicture &p) { return !p.from_saver && p.refusal.empty(); }

// Fit and stretch, or a picture of unknown size, take a square as long as the longer side: 600 by
// 400 gives a side of 600, which reaches past the shorter side.
maker::SquareRegion FaceSquare(const DocumentPicture &p) {
  const maker::UprightGeometry &g = p.geometry;
  if (p.square.fit == maker::SquareFit::kFill && g.width > 0 && g.height > 0)
    return maker::FillSquare(g.width, g.height, g.block_width, g.block_height, p.square);
  maker::SquareRegion whole;
  whole.side = g.width > g.height ? g.width : g.height;
  return whole;
}

void ShowSquare(DocumentPicture *p, int side) {
  // StorePicture records no geometry for a picture from a saver, so the small picture's own width
  // serves.
  const int width = p->from_saver ? p->small.width : p->geometry.width;
  p->thumbnail = SquareThumbnail(p->small, side, p->square.fit, FaceSquare(*p), width);
}

std::string SquareText(const DocumentPicture &p) {
  if (p.from_saver) return "as stored";
  if (!p.refusal.empty()) return "";
  switch (p.square.fit) {
    case maker::SquareFit::kFill: {
      // The corner comes from FaceSquare because p.square may still hold kCentred in place of a
      // real position.
      const maker::SquareRegion r = FaceSquare(p);
      return "fill at " + std::to_string(r.x) + ", " + std::to_string(r.y);
    }
    case maker::SquareFit::kFit: return "fit";
    case maker::SquareFit::kStretch: return "stretch";
  }
  return "";
}

bool MovesSquare(const DocumentPicture &p) {
  return ChoosesSquare(p) && p.square.fit == maker::SquareFit::kFill;
}

int MoveSquare(AuthoringDocument *d, int i, const maker::SquareRegion &from, int dx, int dy,
               int side) {
  // The index is checked before MovesSquare reads the picture.
  if (i < 0 || i >= (int)d->pictures.size() || !MovesSquare(d->pictures[i])) return 0;
  DocumentPicture &p = d->pictures[i];
  const maker::UprightGeometry &g = p.geometry;
  if (g.width <= 0 || g.height <= 0 || g.block_width <= 0 || g.block_height <= 0) return 0;
  const maker::SquareRegion before = FaceSquare(p);
  // Asked within the picture: a corner asked left of or above it would
  // otherwise read as centred (kCentred is -1).
  const auto within = [](int at, int by, int room) {
    // The sum is made in long long so that it cannot overflow int, and room is held at 0 or more
    // because std::clamp needs its bounds in order. With a width of 1000 and a side of 600, a
    // corner asked at 450 becomes 400.
    return (int)std::clamp((long long)at + by, 0LL, (long long)std::max(room, 0));
  };
  maker::PictureSquare moved = p.square;
  // The distance counts from the caller's place, not from the present square, so repeated calls
  // with one starting place do not add up the rounding to blocks.
  moved.x = within(from.x, dx, g.width - before.side);
  moved.y = within(from.y, dy, g.height - before.side);
  const maker::SquareRegion after =
      maker::FillSquare(g.width, g.height, g.block_width, g.block_height, moved);
  // A move too small to reach another block changes nothing, and a centred square stays marked as
  // centred.
  if (after.x == before.x && after.y == before.y) return 0;
  // The corner FillSquare settled on is kept, not the one asked for, so the document agrees with
  // what is drawn.
  p.square.x = after.x;
  p.square.y = after.y;
  ShowSquare(&p, side);
  return 1;
}

int PicturePixels(const DocumentPicture &p, int pixels, int side) {
  const maker::UprightGeometry &g = p.geometry;
  const int longer = g.width > g.height ? g.width : g.height;
  // In a picture 4000 by 3000 with a thumbnail of side 100, 5 pixels become 5 * 4000 / 100 = 200.
  // The product is made in long long, as it could pass the range of int.
  return side > 0 ? (int)((long long)pixels * longer / side) : 0;
}

void CheckPictureNotes(AuthoringDocument *d) {
  const content::SceneSettings settings = SettingsOf(*d, d->pictures.size());
  // The limit is worked out once for all the pictures, and a stream is examined again only where
  // its recorded limit differs. Pictures from a saver get their first note this way.
  const int32_t limit = info::FullScreenSideLimit(settings);
  for (DocumentPicture &p : d->pictures)
    if (p.refusal.empty() && p.note_limit != limit) {
      p.note = StoredPictureNote(settings, p.stream);
      p.note_limit = limit;
    }
}

std::vector<std::string> ChoiceNotes(const AuthoringDocument &d) {
  // The choices without their pictures: each stored picture has its own
  // note, which its slot does not change.
  writer::SaverContent c = ContentOf(d);
  // The streams are emptied, not removed, so the number of slots stays as it was; c is a copy and
  // the document is untouched.
  for (std::string &picture : c.pictures) picture.clear();
  return NotesOnContent(c).others;
}

namespace {

// Why picture i will not show: the maker's refusal, or the note on its
// stored stream; empty when it shows.
const std::string &PictureNote(const DocumentPicture &p) {
  // The reference points into p, so it must not outlive the picture or a change to the list.
  return p.refusal.empty() ? p.note : p.refusal;
}

}  // namespace

std::vector<PictureRow> PictureRows(const AuthoringDocument &d) {
  std::vector<PictureRow> rows;
  const int count = (int)d.pictures.size();
  for (int i = 0; i < count; i++) {
    PictureRow row;
    row.label = std::to_string(i + 1) + "  " + FileNameOf(d.pictures[i].path);
    // The face depends on the count as well as the index, so adding or removing one picture can
    // change other rows.
    const char *face = FaceOf(i, count);
    row.face = *face ? face : "not shown";
    row.square = SquareText(d.pictures[i]);
    const std::string &note = PictureNote(d.pictures[i]);
    if (!note.empty()) row.note = "Will not show: " + note;
    rows.push_back(row);
  }
  return rows;
}

std::string ShapeSummary(const AuthoringDocument &d, const std::vector<std::string> &choice_notes) {
  const int count = (int)d.pictures.size();
  std::string text = std::to_string(count) + (count == 1 ? " picture: " : " pictures: ") +
                     ShapeText(count) + ".";
  // Numbers run from 1 here, as in PictureRows, so that the text and the list name the same
  // picture.
  for (int i = 0; i < count; i++) {
    const std::string &note = PictureNote(d.pictures[i]);
    if (!note.empty()) text += "\nPicture " + std::to_string(i + 1) + " will not show: " + note;
  }
  for (const std::string &other : choice_notes) text += "\nWill not show as asked: " + other;
  return text;
}

std::string ReadSaverRequest(const std::string &bytes, const std::string &path,
                             std::vector<std::string> song_files, maker::MakerRequest *r) {
  const std::string folder = FolderOf(path), file = FileNameOf(path);
  std::string name = file;
  // The 4 is the length of ".dat"; HasExtension has made sure that something is left before it.
  if (HasExtension(name, kSaverDataExtension)) name.resize(name.size() - 4);
  *r = maker::DefaultRequest();
  const std::string error = ReadSaverChoices(bytes, name, file, r);
  // *r may be partly filled by now, and its folder and songs are not set.
  if (!error.empty()) return error;
  r->folder = folder;
  // The saver plays its songs in the order of their file names.
  std::sort(song_files.begin(), song_files.end());
  for (const std::string &song : song_files) {
    // One such name is enough to set shuffle; without one, it stays as ReadSaverChoices left it.
    if (maker::IsShuffledSongFile(song)) r->shuffle = true;
    r->songs.push_back(folder + "\\" + song);
  }
  return "";
}

}  // namespace authoring
