#include "make_saver.h"

#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "code_page.h"
#include "maker_files.h"
#include "saver_writer.h"
#include "setup_payload.h"

namespace maker {
namespace {

std::string Extension(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

bool IsFile(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A path's file name without its extension.
std::string FileStem(const std::string &path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

bool Cancelled(const MakeProgress &p) { return p.cancel && p.cancel->load(); }

// The files and folders a make has written so far, taken back unless the
// make ends well.
struct Written {
  std::vector<std::string> files, folders;
  bool kept = false;
  ~Written() {
    if (kept) return;
    for (const std::string &file : files) remove(file.c_str());
    for (size_t i = folders.size(); i-- > 0;) RemoveEmptyFolder(folders[i]);
  }
};

// The setup program of r: the setup stub beside the maker, followed by the
// saver program under the saver's name, its content file, its songs and
// the uninstaller beside the maker.
std::string LayOutSetup(const MakerRequest &r, const std::string &program_folder,
                        const std::string &program_bytes, const std::vector<std::string> &songs,
                        std::string *program) {
  const std::string sep(1, kPathSeparator);
  std::string stub, uninstaller;
  const std::string stub_path = program_folder + sep + kSetupStubFile;
  const std::string uninstaller_path = program_folder + sep + setup::kUninstallerName;
  if (!writer::ReadFileBytes(stub_path, &stub)) return "cannot read the setup stub " + stub_path;
  if (!writer::ReadFileBytes(uninstaller_path, &uninstaller))
    return "cannot read the uninstaller " + uninstaller_path;
  const std::string content = writer::LayOutSaverData(r.content);
  std::vector<std::string> song_names;
  for (size_t i = 0; i < songs.size(); i++) song_names.push_back(SongFileName(i, r.shuffle, r.songs[i]));
  using setup::FileRole;
  std::vector<setup::PayloadInput> files = {
      {FileRole::kSaverProgram, r.name + ".scr", &program_bytes},
      {FileRole::kContentFile, r.name + ".dat", &content}};
  for (size_t i = 0; i < songs.size(); i++) files.push_back({FileRole::kSong, song_names[i], &songs[i]});
  files.push_back({FileRole::kUninstaller, setup::kUninstallerName, &uninstaller});
  return setup::LayOutSetupProgram(stub, files, program);
}

}  // namespace

std::string CheckRequest(const MakerRequest &r) {
  if (r.out.empty() + r.folder.empty() + r.setup.empty() != 2)
    return "give either --out or --folder, or --setup (see --help)";
  if (!r.folder.empty() && r.name.empty()) return "--folder needs --name";
  if (!r.setup.empty() && r.name.empty()) return "--setup needs --name";
  if (!r.songs.empty() && r.folder.empty() && r.setup.empty()) return "songs need --folder or --setup";
  if (r.songs.size() > setup::kSongsMax) return "too many songs";
  if (r.out.empty() && r.name.find_first_of("/\\:*?\"<>|") != std::string::npos)
    return "the name may not hold / \\ : * ? \" < > |";
  // A setup program's names become file names on the receiver's Windows.
  if (!r.setup.empty() && !setup::IsPlainFileName(r.name + ".scr"))
    return "the name \"" + r.name + "\" cannot be a file's name on Windows";
  if (r.picture_paths.size() > (size_t)content::kPictureSlots)
    return "a saver holds at most 6 pictures";
  for (size_t i = r.picture_paths.size(); i < r.squares.size(); i++)
    if (r.squares[i])
      return "--fit " + std::to_string(i + 1) + ":... names picture " + std::to_string(i + 1) +
             ", but there " + (r.picture_paths.size() == 1 ? "is " : "are ") +
             std::to_string(r.picture_paths.size()) +
             (r.picture_paths.size() == 1 ? " picture" : " pictures");
  // The content file's own name names the saver: in the saver's code page.
  std::string name;
  const std::string problem =
      !r.out.empty() ? content::ToSaverCodePage(FileStem(r.out), r.code_page, &name) : "";
  if (!problem.empty()) return "the name of " + r.out + " " + problem;
  return "";
}

PictureSquare SquareOf(const MakerRequest &r, size_t i) {
  if (i < r.squares.size() && r.squares[i]) return *r.squares[i];
  PictureSquare square;
  square.fit = r.fit;
  return square;
}

std::string SaverNameOf(const MakerRequest &r) {
  if (r.out.empty()) return r.name;
  // CheckRequest has found the file's name convertible.
  std::string name;
  return content::ToSaverCodePage(FileStem(r.out), r.code_page, &name).empty() ? name : FileStem(r.out);
}

std::string SongFileName(size_t index, bool shuffle, const std::string &song_path) {
  char name[16];
  snprintf(name, sizeof name, "%s%c%04u", kSongLead, shuffle ? kShuffledSongMark : kSortedSongMark,
           (unsigned)(index + 1));
  return name + Extension(song_path);
}

bool IsShuffledSongFile(const std::string &file_name) {
  return IsShuffledSongName(file_name.c_str());
}

StoringChoice StoringOf(const MakerRequest &r) {
  StoringChoice choice;
  choice.keep_metadata = r.keep_metadata;
  choice.full_size = r.full_size;
  return choice;
}

int StorePhoto(const std::string &bytes, const StoringChoice &choice, const PictureSquare &square,
               std::string *stream, std::string *refusal, UprightGeometry *geometry) {
  // Stored once: a conversion keeps its pixels, so that a reduced square is
  // encoded once.
  PreparedPhoto prepared;
  if (!PreparePhoto(bytes, choice.keep_metadata, &prepared, refusal, true) ||
      !StorePreparedPhoto(prepared, square, choice, stream, refusal))
    return 0;
  if (geometry) *geometry = prepared.geometry;
  return 1;
}

std::string MakeSaver(MakerRequest &r, const std::string &program_folder,
                      const MakeProgress &progress) {
  std::string problem = CheckRequest(r);
  if (!problem.empty()) return problem;

  writer::SaverContent &c = r.content;
  c.title = r.have_title ? r.title : SaverNameOf(r);
  c.pictures.clear();
  for (size_t i = 0; i < r.picture_paths.size(); i++) {
    if (Cancelled(progress)) return kMakeCancelled;
    const std::string &path = r.picture_paths[i];
    // A picture taken from an existing saver is kept as it is stored there.
    if (i < r.stored_pictures.size() && !r.stored_pictures[i].empty()) {
      c.pictures.push_back(r.stored_pictures[i]);
    } else {
      std::string photo, stream, refusal;
      if (!writer::ReadFileBytes(path, &photo)) return "cannot read " + path;
      if (!StorePhoto(photo, StoringOf(r), SquareOf(r, i), &stream, &refusal))
        return path + " " + refusal;
      c.pictures.push_back(stream);
    }
    if (progress.picture_stored) progress.picture_stored(i + 1, r.picture_paths.size());
  }
  c.settings.PictureCount = (int8_t)c.pictures.size();
  problem = writer::CheckSaverContent(c);
  if (!problem.empty()) return problem;

  // Everything is read before anything is written, so that a file that
  // cannot be read leaves no half-made saver folder behind.
  const std::string sep(1, kPathSeparator);
  std::string program_bytes;
  std::vector<std::string> song_bytes(r.songs.size());
  if (r.out.empty()) {
    if (r.program.empty()) r.program = program_folder + sep + "ORVELL.scr";
    if (!writer::ReadFileBytes(r.program, &program_bytes))
      return "cannot read the saver program " + r.program;
    for (size_t i = 0; i < r.songs.size(); i++)
      if (!writer::ReadFileBytes(r.songs[i], &song_bytes[i])) return "cannot read " + r.songs[i];
  }
  if (Cancelled(progress)) return kMakeCancelled;
  std::string setup_program;
  if (!r.setup.empty()) {
    problem = LayOutSetup(r, program_folder, program_bytes, song_bytes, &setup_program);
    if (!problem.empty()) return problem;
  }

  Written written;
  // The folder to write into is made when it is missing: the saver folder,
  // or the one the setup program goes into.
  const size_t slash = r.setup.find_last_of(kPathSeparators);
  const std::string folder =
      !r.setup.empty() ? (slash == std::string::npos ? "" : r.setup.substr(0, slash)) : r.folder;
  if (!folder.empty() && !MakeFolders(folder, &written.folders))
    return "cannot make the folder " + folder;
  // A file that was opened is taken back, written in full or not; what
  // stands in a file's way (a folder of that name) is not.
  const auto write = [&written](const std::string &path, const std::string &bytes) {
    const int ok = writer::WriteFileBytes(path, bytes);
    if (ok || IsFile(path)) written.files.push_back(path);
    return ok;
  };
  if (!r.setup.empty()) {
    if (!write(r.setup, setup_program)) return "cannot write " + r.setup;
    written.kept = true;
    return "";
  }
  // The name is in the saver's code page; the files take it in the system's.
  const std::string file_name = content::SystemText(r.name, r.code_page);
  std::string out = r.out.empty() ? r.folder + sep + file_name + ".dat" : r.out;
  if (!write(out, writer::LayOutSaverData(c))) return "cannot write " + out;
  if (!r.folder.empty()) {
    out = r.folder + sep + file_name + ".scr";
    if (!write(out, program_bytes)) return "cannot write " + out;
    for (size_t i = 0; i < r.songs.size(); i++) {
      out = r.folder + sep + SongFileName(i, r.shuffle, r.songs[i]);
      if (!write(out, song_bytes[i])) return "cannot write " + out;
    }
  }
  written.kept = true;
  return "";
}

}  // namespace maker
