// Making a saver from a request: the pictures stored as the saver shows
// them, the content file, and with a folder the saver program under the
// saver's name and its songs. The makesaver command and the authoring
// window both make savers through this one operation.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "saver_writer.h"
#include "prepared_photo.h"

namespace maker {

// What to make: the content file's texts and settings, where the saver
// goes, its pictures and songs. makesaver fills it from its command line
// (maker_options.h), the authoring window from its document.
struct MakerRequest {
  writer::SaverContent content;
  std::string out, folder, setup, name, program, title;
  bool have_title = false, shuffle = false, keep_metadata = false;
  // Pictures at the photographs' own size, losslessly (StoringChoice).
  bool full_size = false;
  std::vector<std::string> picture_paths, songs;
  // Streams already stored by a saver, by picture: a non-empty entry is
  // kept as it is instead of storing the photograph at its path again.
  std::vector<std::string> stored_pictures;
  // How each picture becomes square (--fit), and the choices of pictures
  // that have their own (--fit N:...), by picture.
  SquareFit fit = SquareFit::kFill;
  std::array<std::optional<PictureSquare>, content::kPictureSlots> squares;
  // The code page name, title, description and banner are in, as the
  // saver reads them (code_page.h): 0 the default. Paths are the system's.
  int code_page = 0;
};

// The square picture i (from 0) is stored as: its own choice, or the
// request's fit centred.
PictureSquare SquareOf(const MakerRequest &r, size_t i);

// Told after each picture is stored (done of total); the make stops before
// writing anything once *cancel is set.
struct MakeProgress {
  std::function<void(size_t done, size_t total)> picture_stored;
  const std::atomic<bool> *cancel = nullptr;
};

// The setup stub every setup program begins with, beside the maker.
constexpr char kSetupStubFile[] = "setupstub.exe";

// The words a cancelled make ends with.
constexpr char kMakeCancelled[] = "cancelled: nothing was written";

// The saver's name: the one given with --folder, or the content file's own
// name without its extension (the saver program beside it takes that name).
// The title names the settings key, which an uninstall removes by this
// name: unless the request gives a title, the title is this name
// (content::SettingsKeyLeftByUninstall says what a title that differs
// leaves behind).
std::string SaverNameOf(const MakerRequest &r);

// How the request asks each picture to be stored.
StoringChoice StoringOf(const MakerRequest &r);

// Any photograph the makers take, made into the stream a saver stores,
// square as asked: prepared, then stored (PreparePhoto and
// StorePreparedPhoto, prepared_photo.h). Returns 1, or 0 with *refusal in
// words that follow the file's name. With geometry, tells the upright
// picture's.
int StorePhoto(const std::string &bytes, const StoringChoice &choice, const PictureSquare &square,
               std::string *stream, std::string *refusal, UprightGeometry *geometry = nullptr);

// What the request asks that a saver cannot hold; empty when it may be made.
std::string CheckRequest(const MakerRequest &r);

// The file name a song gets in the saver folder (shared_names.h):
// juk_NNNN (shuffled) or jukNNNNN (sorted), numbered from 1, with the
// song's own extension.
std::string SongFileName(size_t index, bool shuffle, const std::string &song_path);

// Whether a song file of a saver folder was named for shuffled play, as
// SongFileName names it.
bool IsShuffledSongFile(const std::string &file_name);

// Makes what r asks for; the saver program is program_folder's ORVELL.scr
// unless r names one; a setup program takes the setup stub and the
// uninstaller from program_folder too. Everything is read and stored
// before anything is written, and a write that fails takes back every file
// and folder the make wrote, so that no half-made saver is left. Returns
// empty, or why nothing was made.
std::string MakeSaver(MakerRequest &r, const std::string &program_folder,
                      const MakeProgress &progress = MakeProgress());

}  // namespace maker
