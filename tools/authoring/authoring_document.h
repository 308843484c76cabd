// The saver the authoring window is making, without the window: its
// pictures, its songs and its choices, and the rules between them (which
// files go where, the faces by count, the numbers' ranges, the title's
// note). It fills the maker's request itself. No Win32 here, so the rules
// are tested natively; the window shows the document and hands it what the
// user does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "make_saver.h"
#include "maker_options.h"
#include "picture_notes.h"
#include "thumbnail.h"

namespace authoring {

// A picture of the document.
struct DocumentPicture {
  std::string path;     // the photograph, or "NAME.dat #N" for one opened from a saver
  std::string stream;   // as the saver stores it; empty when refused
  bool from_saver = false;  // a stored stream, kept as it is when made
  std::string refusal;  // why the maker refuses it, in the look inside's words
  ThumbnailPixels thumbnail;  // the square its face shows
  // How a photograph becomes square, and the upright picture it is cut from
  // (its size, and small for the thumbnail): the photograph prepared once,
  // upright, whole and in sRGB, so that a new square is cut from it
  // without reading or converting the file again. A picture from a saver
  // stays as it is stored.
  maker::PictureSquare square;
  std::string upright;
  maker::UprightGeometry geometry;
  SmallPicture small;
  // Why the stored stream will not show, checked for faces of this texture
  // side limit (-1: not checked yet).
  std::string note;
  int32_t note_limit = -1;
};

struct AuthoringDocument {
  std::string folder, name, title, description, banner;
  // The numbers as typed, read against their ranges when asked for.
  std::string copies, distance, orbit_step, spin_x, spin_y, spin_z;
  bool orbit = false, slow = false, keep_metadata = false, shuffle = false;
  bool full_size = false;  // the make keeps the photographs' own size (StoringChoice)
  std::vector<DocumentPicture> pictures;
  std::vector<std::string> songs;
};

// A numeric choice: where the document keeps it as typed, the setting it
// gives, its range and its name in a refusal.
struct NumberChoice {
  std::string AuthoringDocument::*typed;
  int8_t content::SceneSettings::*setting;
  maker::SettingRange range;
  const char *label;
};
constexpr NumberChoice kNumberChoices[] = {
    {&AuthoringDocument::copies, &content::SceneSettings::ExtraCopies, maker::kCopiesRange,
     "extra copies"},
    {&AuthoringDocument::distance, &content::SceneSettings::DistanceIndex,
     maker::kDistanceRange, "distance"},
    {&AuthoringDocument::orbit_step, &content::SceneSettings::OrbitStep, maker::kStepRange,
     "orbit step"},
    {&AuthoringDocument::spin_x, &content::SceneSettings::SpinStepX, maker::kStepRange,
     "spin about X"},
    {&AuthoringDocument::spin_y, &content::SceneSettings::SpinStepY, maker::kStepRange,
     "spin about Y"},
    {&AuthoringDocument::spin_z, &content::SceneSettings::SpinStepZ, maker::kStepRange,
     "spin about Z"},
};

// The document of a request's choices and songs. Its pictures are added
// as PicturesOf gives them.
AuthoringDocument DocumentOf(const maker::MakerRequest &r);

// A picture to add: a photograph to store, or a stream a saver stored,
// kept as it is.
struct PictureToAdd {
  std::string path;
  std::string stream;  // empty for a photograph
  maker::PictureSquare square;  // a photograph's: fill, centred, unless chosen
  std::string upright = {};  // a photograph prepared before (DocumentPicture), not read again
};

// The pictures of a request read from a saver (its stored streams).
std::vector<PictureToAdd> PicturesOf(const maker::MakerRequest &r);

// The scene settings the choices give, for a saver of picture_count
// pictures; a number outside its range keeps its default.
content::SceneSettings SettingsOf(const AuthoringDocument &d, size_t picture_count);

// The request to make the document: empty, or why it cannot be asked for
// (a number outside its range). Every picture's path goes in; a picture
// from a saver gives its stored stream.
std::string RequestOf(const AuthoringDocument &d, maker::MakerRequest *r);

// What the user must still give before a make, as the window says it;
// empty when the folder and the name are given.
std::string MissingChoice(const AuthoringDocument &d);

// The content file the pictures stored so far and the choices give: what
// the preview shows and the look inside checks. A refused picture leaves
// its slot empty; a number that is not in its range keeps its default.
writer::SaverContent ContentOf(const AuthoringDocument &d);

// The note beside the title: whether an uninstall takes the settings key.
std::string TitleNote(const AuthoringDocument &d);

// Files a user chose or dropped, sorted by what the document does with
// them.
struct SortedFiles {
  std::vector<std::string> savers;    // content files (.dat) to open
  std::vector<std::string> songs;     // by their extension
  std::vector<std::string> pictures;  // the rest, while the saver has room
  std::vector<std::string> refused;   // pictures beyond the room, by file name
};
// pictures_held: the pictures the saver has, or will have, already.
SortedFiles SortFiles(size_t pictures_held, const std::vector<std::string> &paths);

// The file name of a path, after its last slash or backslash, and the
// folder before it ("." when there is none).
std::string FileNameOf(const std::string &path);
std::string FolderOf(const std::string &path);

// A picture as the saver will store it, checked for a saver of settings
// (its PictureCount included): the stream gives the thumbnail and the
// preview, or the refusal marks it.
DocumentPicture StorePicture(const PictureToAdd &picture, int thumbnail_side,
                             const content::SceneSettings &settings);

// Whether the user chooses how picture p becomes square: a photograph
// stored; a picture from a saver stays as it is stored.
bool ChoosesSquare(const DocumentPicture &p);

// The square p's face shows, in the upright picture's pixels.
maker::SquareRegion FaceSquare(const DocumentPicture &p);

// p's thumbnail of side made again for its square.
void ShowSquare(DocumentPicture *p, int side);

// The square's kind and place as the list shows it: "fill at X, Y" (the
// corner the square is stored at), "fit", "stretch", or "as stored".
std::string SquareText(const DocumentPicture &p);

// Whether the user moves p's square by hand: a photograph's fill square.
bool MovesSquare(const DocumentPicture &p);

// Moves picture i's fill square from the place from by (dx, dy) pixels of
// its upright picture: the corner asked is kept within the picture, and
// the square lies on the block boundary nearest it, where the makers cut.
// Its thumbnail of side is drawn again. Returns 1 when the square its face
// shows moved; 0 when it stays (at the picture's edge, or in a picture
// already square) or picture i has no square to move.
int MoveSquare(AuthoringDocument *d, int i, const maker::SquareRegion &from, int dx, int dy,
               int side);

// A distance across a thumbnail of side in pixels of p's upright picture,
// whose longer side the thumbnail holds across its own.
int PicturePixels(const DocumentPicture &p, int pixels, int side);

// Checks each stored picture again where the faces' side limit of the
// document's choices differs from the one it was checked for.
void CheckPictureNotes(AuthoringDocument *d);

// A picture's row in the list.
struct PictureRow {
  std::string label;  // "N  file name"
  std::string face;   // the face it lands on, or "not shown"
  std::string square;  // SquareText
  std::string note;   // "Will not show: ...", or empty
};

// What the look inside says will not show as the choices ask, the
// pictures aside.
std::vector<std::string> ChoiceNotes(const AuthoringDocument &d);

// The list's rows, and the text under it: the shape, each picture that
// will not show and why, and the choice notes.
std::vector<PictureRow> PictureRows(const AuthoringDocument &d);
std::string ShapeSummary(const AuthoringDocument &d, const std::vector<std::string> &choice_notes);

// Moves entry i of list by step (-1 up, 1 down); returns its new index, or
// -1 when it cannot move.
template <typename T>
int MoveEntry(std::vector<T> *list, int i, int step) {
  const int j = i + step;
  if (i < 0 || i >= (int)list->size() || j < 0 || j >= (int)list->size()) return -1;
  std::swap((*list)[i], (*list)[j]);
  return j;
}

// The saver in a content file's bytes read back as a request, with the
// songs found beside it (their file names, in any order) in the order it
// plays them. path is the content file's; returns empty, or why it cannot
// be made again.
std::string ReadSaverRequest(const std::string &bytes, const std::string &path,
                             std::vector<std::string> song_files, maker::MakerRequest *r);

}  // namespace authoring
