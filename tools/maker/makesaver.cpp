// makesaver: writes a saver's content file from JPEG pictures, and can lay
// out a whole saver folder (the content file, the saver program under the
// saver's name and its songs). Builds as the native command and as the
// Windows program makesaver.exe, with the same options, messages and exit
// codes.
#include <cstdio>
#include <string>
#include <vector>

#include "maker_files.h"
#include "maker_options.h"
#include "saver_writer.h"
#include "settings_key.h"
#include "stored_photo.h"

namespace {

int Fail(const std::string &message) {
  fprintf(stderr, "makesaver: %s\n", message.c_str());
  return 1;
}

std::string Extension(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// The saver's name: the one given with --folder, or the content file's own
// name without its extension (the saver program beside it takes that name).
std::string SaverNameOf(const maker::MakerRequest &r) {
  if (!r.folder.empty()) return r.name;
  const size_t slash = r.out.find_last_of(maker::kPathSeparators);
  const std::string file = slash == std::string::npos ? r.out : r.out.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// What the request asks that a saver cannot hold; empty when it may be made.
std::string CheckRequest(const maker::MakerRequest &r) {
  if (r.folder.empty() == r.out.empty()) return "give either --out or --folder (see --help)";
  if (!r.folder.empty() && r.name.empty()) return "--folder needs --name";
  if (!r.songs.empty() && r.folder.empty()) return "songs need --folder";
  if (r.songs.size() > 9999) return "too many songs";
  if (!r.folder.empty() && r.name.find_first_of("/\\:*?\"<>|") != std::string::npos)
    return "the name may not hold / \\ : * ? \" < > |";
  if (r.picture_paths.size() > (size_t)content::kPictureSlots)
    return "a saver holds at most 6 pictures";
  return "";
}

}  // namespace

int main(int argc, char **argv) {
  maker::MakerRequest r;
  const maker::ParsedCommandLine line = maker::ParseMakerOptions(argc, argv, &r);
  if (!line.error.empty()) return Fail(line.error);
  if (line.action) return line.action->run(line.action_value);
  std::string problem = CheckRequest(r);
  if (!problem.empty()) return Fail(problem);

  writer::SaverContent &c = r.content;
  // The title names the settings key, which an uninstall removes by the
  // saver's name: by default the two are one.
  const std::string name = SaverNameOf(r);
  c.title = r.have_title ? r.title : name;
  for (const std::string &path : r.picture_paths) {
    std::string photo, stream, refusal;
    if (!writer::ReadFileBytes(path, &photo)) return Fail("cannot read " + path);
    if (!maker::MakeStoredStream(photo, r.keep_metadata, &stream, &refusal))
      return Fail(path + " " + refusal);
    c.pictures.push_back(stream);
  }
  c.settings.PictureCount = (int8_t)c.pictures.size();
  problem = writer::CheckSaverContent(c);
  if (!problem.empty()) return Fail(problem);
  const std::string left = content::SettingsKeyLeftByUninstall(name, c.title);
  if (!left.empty()) fprintf(stderr, "makesaver: note: %s\n", left.c_str());

  // Everything is read before anything is written, so that a file that
  // cannot be read leaves no half-made saver folder behind.
  const std::string sep(1, maker::kPathSeparator);
  std::string program_bytes;
  std::vector<std::string> song_bytes(r.songs.size());
  if (!r.folder.empty()) {
    if (r.program.empty()) r.program = maker::ProgramFolder(argv[0]) + sep + "ORVELL.scr";
    if (!writer::ReadFileBytes(r.program, &program_bytes))
      return Fail("cannot read the saver program " + r.program);
    for (size_t i = 0; i < r.songs.size(); i++)
      if (!writer::ReadFileBytes(r.songs[i], &song_bytes[i]))
        return Fail("cannot read " + r.songs[i]);
    if (!maker::MakeFolders(r.folder)) return Fail("cannot make the folder " + r.folder);
  }

  std::string out = r.out.empty() ? r.folder + sep + r.name + ".dat" : r.out;
  if (!writer::WriteFileBytes(out, writer::LayOutSaverData(c))) return Fail("cannot write " + out);
  if (r.folder.empty()) return 0;
  out = r.folder + sep + r.name + ".scr";
  if (!writer::WriteFileBytes(out, program_bytes)) return Fail("cannot write " + out);
  for (size_t i = 0; i < r.songs.size(); i++) {
    char song_name[16];
    snprintf(song_name, sizeof song_name, "juk%c%04u", r.shuffle ? '_' : '0', (unsigned)(i + 1));
    out = r.folder + sep + song_name + Extension(r.songs[i]);
    if (!writer::WriteFileBytes(out, song_bytes[i])) return Fail("cannot write " + out);
  }
  return 0;
}
