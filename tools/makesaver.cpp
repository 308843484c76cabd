// makesaver: writes a saver's content file from JPEG pictures, and can lay
// out a whole saver folder (the content file, the saver program under the
// saver's name and its songs).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "saver_info.h"
#include "saver_writer.h"

namespace {

// Written by hand, so a change to an option, its limits or its default must be made here as well
// as in main, which holds the list of valued options, the parsing branches and the starting
// settings.
constexpr char kUsage[] =
    "usage: makesaver [options] --out FILE.dat\n"
    "       makesaver [options] --folder DIR --name NAME\n"
    "\n"
    "Writes a saver's content file. With --folder, also copies the saver\n"
    "program to DIR/NAME.scr and the songs to DIR/jukNNNNN.EXT.\n"
    "\n"
    "  --out FILE          the content file to write\n"
    "  --folder DIR        the saver folder to lay out (it must exist)\n"
    "  --name NAME         the saver's file name (NAME.scr, NAME.dat)\n"
    "  --program FILE      the saver program to copy (default: ORVELL.scr\n"
    "                      beside this tool)\n"
    "  --title TEXT        the name users see; also names the settings key\n"
    "                      (default: NAME)\n"
    "  --description TEXT  the description shown by the configuration dialog\n"
    "  --banner TEXT       the text scrolled along the bottom (default: none)\n"
    "  --picture FILE      a JPEG picture; up to 6, in face order. 1 to 4\n"
    "                      give a panel, 5 a pyramid, 6 a cube\n"
    "  --copies N          extra orbiting copies, 0 to 2 (default 0)\n"
    "  --distance N        distance index 0 (near) to 3 (far) (default 1)\n"
    "  --orbit             the main object circles on its orbit\n"
    "  --orbit-step N      degrees per tick on the orbit (default 1)\n"
    "  --spin X,Y,Z        degrees per tick about each axis (default 1,2,0)\n"
    "  --slow              advance every 1200 ms instead of every 25 ms\n"
    "  --song FILE         a song (.wav, .mp3, ...); repeatable, needs --folder\n"
    "  --shuffle           play the songs shuffled instead of sorted\n"
    "  --help              this text\n";

// Returns the exit code 1, so that main can report a problem and stop in one statement: return
// Fail(...).
int Fail(const std::string &message) {
  fprintf(stderr, "makesaver: %s\n", message.c_str());
  return 1;
}

// A whole number in [lo, hi], or 0 with ok false.
int ParseNumber(const char *text, int lo, int hi, bool *ok) {
  // strtol leaves end at the first character it did not use. Empty text or "abc" leaves it at the
  // start and "2x" leaves it on the x, so both are refused. A number too large for long comes back
  // as the nearest limit of long, which the range test then refuses.
  char *end = nullptr;
  long v = strtol(text, &end, 10);
  *ok = end != text && *end == '\0' && v >= lo && v <= hi;
  return *ok ? (int)v : 0;
}

// The extension keeps its dot: "a.b.mp3" gives ".mp3". A dot that belongs to a folder does not
// count, so "songs.v2/tune" gives an empty string.
std::string Extension(const std::string &path) {
  size_t slash = path.find_last_of("/\\");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot);
}

// A path such as "tools/makesaver" gives "tools"; a bare program name gives ".", the current
// directory.
std::string ToolFolder(const char *argv0) {
  std::string self = argv0;
  size_t slash = self.find_last_of("/\\");
  return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

}  // namespace

int main(int argc, char **argv) {
  // Taken only when it is the whole command line. Beside other arguments --info reaches the loop
  // below and is refused as unknown.
  if (argc == 3 && std::strcmp(argv[1], "--info") == 0) return ShowSaverInfo(argv[2], stdout);
  writer::SaverContent c;
  // These starting values must agree with the defaults the usage text states; options met later
  // overwrite them.
  c.settings.DistanceIndex = 1;
  c.settings.OrbitStep = 1;
  c.settings.SpinStepX = 1;
  c.settings.SpinStepY = 2;
  std::string out, folder, name, program, title;
  bool have_title = false, shuffle = false;
  std::vector<std::string> picture_paths, songs;

  for (int i = 1; i < argc; i++) {
    std::string opt = argv[i];
    // Acts as soon as it is met, so a bad option before it is reported instead.
    if (opt == "--help" || opt == "-h") {
      fputs(kUsage, stdout);
      return 0;
    }
    // The flags continue at once, before the step that takes the next argument as a value.
    if (opt == "--orbit") { c.settings.MainOrbits = 1; continue; }
    if (opt == "--slow") { c.settings.SlowTimer = 1; continue; }
    if (opt == "--shuffle") { shuffle = true; continue; }
    // An option that takes a value needs both an entry here and a branch below. With an entry
    // alone its value would be read and silently dropped; with a branch alone it would be refused
    // as unknown.
    static const char *const kValued[] = {"--out", "--folder", "--name", "--program", "--title",
                                          "--description", "--banner", "--picture", "--song",
                                          "--copies", "--distance", "--orbit-step", "--spin"};
    bool known = false;
    for (const char *v : kValued) known = known || opt == v;
    if (!known) return Fail("unknown option " + opt + " (see --help)");
    if (i + 1 >= argc) return Fail("option " + opt + " needs a value (see --help)");
    // The next argument is taken whatever it looks like: "--title --orbit" makes the title
    // "--orbit".
    const char *value = argv[++i];
    bool ok = true;
    if (opt == "--out") out = value;
    else if (opt == "--folder") folder = value;
    else if (opt == "--name") name = value;
    else if (opt == "--program") program = value;
    else if (opt == "--title") { title = value; have_title = true; }
    else if (opt == "--description") c.description = value;
    else if (opt == "--banner") c.banner = value;
    else if (opt == "--picture") picture_paths.push_back(value);
    else if (opt == "--song") songs.push_back(value);
    else if (opt == "--copies") c.settings.ExtraCopies = (int8_t)ParseNumber(value, 0, 2, &ok);
    else if (opt == "--distance") c.settings.DistanceIndex = (int8_t)ParseNumber(value, -128, 127, &ok);
    else if (opt == "--orbit-step") c.settings.OrbitStep = (int8_t)ParseNumber(value, -128, 127, &ok);
    else if (opt == "--spin") {
      int x, y, z;
      char tail;
      // The trailing %c catches leftovers: "1,2,0" converts three items, "1,2,0x" four and "1,2"
      // two, and only three is accepted.
      ok = sscanf(value, "%d,%d,%d%c", &x, &y, &z, &tail) == 3 && x >= -128 && x <= 127 &&
           y >= -128 && y <= 127 && z >= -128 && z <= 127;
      c.settings.SpinStepX = (int8_t)x;
      c.settings.SpinStepY = (int8_t)y;
      c.settings.SpinStepZ = (int8_t)z;
    }
    if (!ok) return Fail("bad value '" + std::string(value) + "' for " + opt);
  }

  // Equal means both were given or neither was; exactly one must be. An empty value counts as not
  // given.
  if (folder.empty() == out.empty()) return Fail("give either --out or --folder (see --help)");
  if (!folder.empty() && name.empty()) return Fail("--folder needs --name");
  if (!songs.empty() && folder.empty()) return Fail("songs need --folder");
  // Song file names have four digits for the number.
  if (songs.size() > 9999) return Fail("too many songs");
  if (!folder.empty() && name.find_first_of("/\\:*?\"<>|") != std::string::npos)
    return Fail("the name may not hold / \\ : * ? \" < > |");
  if (picture_paths.size() > (size_t)content::kPictureSlots)
    return Fail("a saver holds at most 6 pictures");
  // The flag lets an explicitly empty --title stand instead of falling back to the name.
  c.title = have_title ? title : name;
  for (const std::string &path : picture_paths) {
    std::string bytes;
    if (!writer::ReadFileBytes(path, &bytes)) return Fail("cannot read " + path);
    if (!writer::IsDecodableJpeg(bytes)) return Fail(path + " is not a JPEG file");
    c.pictures.push_back(bytes);
  }
  // Set before the check, which receives the finished content. The slot limit above bounds the
  // count before the cast.
  c.settings.PictureCount = (int8_t)c.pictures.size();
  std::string problem = writer::CheckSaverContent(c);
  if (!problem.empty()) return Fail(problem);

  // Everything is read before anything is written, so that a file that
  // cannot be read leaves no half-made saver folder behind.
  std::string program_bytes;
  // Sized in advance so that each song's bytes share the index of its path.
  std::vector<std::string> song_bytes(songs.size());
  if (!folder.empty()) {
    if (program.empty()) program = ToolFolder(argv[0]) + "/ORVELL.scr";
    if (!writer::ReadFileBytes(program, &program_bytes))
      return Fail("cannot read the saver program " + program);
    for (size_t i = 0; i < songs.size(); i++)
      if (!writer::ReadFileBytes(songs[i], &song_bytes[i])) return Fail("cannot read " + songs[i]);
  }

  if (out.empty()) out = folder + "/" + name + ".dat";
  if (!writer::WriteFileBytes(out, writer::LayOutSaverData(c))) return Fail("cannot write " + out);
  // With --out the content file is the whole job.
  if (folder.empty()) return 0;
  if (!writer::WriteFileBytes(folder + "/" + name + ".scr", program_bytes))
    return Fail("cannot write " + folder + "/" + name + ".scr");
  for (size_t i = 0; i < songs.size(); i++) {
    char song_name[16];
    // Numbers follow the command line's order from 1: the second song, an .mp3, becomes
    // juk00002.mp3, or juk_0002.mp3 with --shuffle.
    snprintf(song_name, sizeof song_name, "juk%c%04u", shuffle ? '_' : '0', (unsigned)(i + 1));
    const std::string target = folder + "/" + song_name + Extension(songs[i]);
    if (!writer::WriteFileBytes(target, song_bytes[i])) return Fail("cannot write " + target);
  }
  return 0;
}
