/*
 * Turns makesaver's command line into a MakerRequest and writes the help text, both from one table
 * of options. A table row carries an option's name, help, default and either a function that
 * stores its value in the request or one that runs in place of a make. Parsing begins from a
 * request filled with the defaults, applies the options in the order given, and stops at the first
 * error or at the first option that runs something. The texts are converted to the saver's code
 * page only after the last option, because the code page may be named after them.
 */
#include "maker_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "code_page.h"
#include "info_files.h"
#include "orvell_version.h"
#include "scene_math.h"
#include "texture_budget.h"

namespace maker {
namespace {

// A whole number in [lo, hi] stored in *target; false, leaving it, otherwise.
template <class Number>
bool SetNumber(const char *text, long lo, long hi, Number *target) {
  char *end = nullptr;
  // Empty text leaves end at text, and trailing characters leave it short of the terminator, so
  // "", "5x" and "5 " are refused. A number too large for long comes back as the limit of long and
  // then fails the range check, as long as lo and hi lie inside those limits. Both must also fit
  // Number, since the cast below checks nothing.
  const long v = strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi) return false;
  *target = (Number)v;
  return true;
}

// count whole numbers in [lo, hi] separated by commas ("X,Y,Z"). Nothing
// is stored unless all are.
bool ReadWholes(const char *text, int count, long lo, long hi, long *values) {
  // A copy, so that each comma can be overwritten with a terminator and each field read as a
  // string of its own.
  std::string fields = text;
  std::vector<long> read((size_t)count);
  size_t begin = 0;
  for (int i = 0; i < count; i++) {
    // The last field runs to the end of the text and is not searched for a comma. With count 3,
    // "1,2,3,4" leaves "3,4" as the last field, which SetNumber refuses, and "1,2" fails earlier
    // for want of a second comma.
    size_t end = fields.size();
    if (i + 1 < count) {
      end = fields.find(',', begin);
      if (end == std::string::npos) return false;
      fields[end] = '\0';
    }
    if (!SetNumber(fields.c_str() + begin, lo, hi, &read[(size_t)i])) return false;
    begin = end + 1;
  }
  for (int i = 0; i < count; i++) values[i] = read[(size_t)i];
  return true;
}

// "X,Y,Z", each a whole number of -128 to 127.
bool SetSpin(const char *text, content::SceneSettings *s) {
  long xyz[3];
  if (!ReadWholes(text, 3, kStepRange.lo, kStepRange.hi, xyz)) return false;
  s->SpinStepX = (int8_t)xyz[0];
  s->SpinStepY = (int8_t)xyz[1];
  s->SpinStepZ = (int8_t)xyz[2];
  return true;
}

struct FitName {
  const char *name;
  SquareFit fit;
};
constexpr FitName kFitNames[] = {
    {"fill", SquareFit::kFill}, {"fit", SquareFit::kFit}, {"stretch", SquareFit::kStretch}};

// The largest side a JPEG frame gives a picture, and so a square's place.
constexpr long kLargestSide = 65535;

// "HOW" for every picture, "N:HOW" for picture N alone, and "N:fill@X,Y"
// for picture N's square at X,Y.
bool SetFit(MakerRequest &r, const char *value) {
  // Nothing in r changes unless the whole value is good. "2:fill@10,20" gives picture 2, then the
  // place 10,20, then the word "fill", and is stored in squares[1].
  std::string text = value;
  // Stays 0 when no picture is named. The range check on N starts at 1, so 0 cannot come from the
  // text, and it ends at kPictureSlots, which keeps the index into squares in bounds.
  long picture = 0;
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    if (!SetNumber(text.substr(0, colon).c_str(), 1, content::kPictureSlots, &picture)) return false;
    text.erase(0, colon + 1);
  }
  PictureSquare square;
  const size_t at = text.find('@');
  if (at != std::string::npos) {
    long place[2];
    // A place needs a picture number: "fill@10,20" is refused.
    if (!picture || !ReadWholes(text.c_str() + at + 1, 2, 0, kLargestSide, place)) return false;
    square.x = (int)place[0];
    square.y = (int)place[1];
    text.erase(at);
  }
  const FitName *named = nullptr;
  for (const FitName &f : kFitNames)
    if (text == f.name) named = &f;
  // Only fill takes a place, so "2:fit@10,20" is refused although both of its halves can be read.
  if (!named || (at != std::string::npos && named->fit != SquareFit::kFill)) return false;
  square.fit = named->fit;
  // The two kinds of choice are kept apart and SquareOf looks at the picture's own first, so
  // "--fit 2:fit --fit stretch" gives the same result in either order. Whether picture N exists is
  // left to CheckRequest, as pictures may follow on the command line.
  if (picture) r.squares[(size_t)picture - 1] = square;
  else r.fit = square.fit;
  return true;
}

int RunInfo(const char *path) { return ShowSaverInfo(path, stdout); }

int RunVersion(const char *) {
  fputs("makesaver (" ORVELL_PRODUCT_NAME ") " ORVELL_VERSION_TEXT "\n", stdout);
  return 0;
}

int RunHelp(const char *) {
  fputs(MakerHelp().c_str(), stdout);
  return 0;
}

// A help text put together when the program is built, so that it says the
// numbers of the rules it describes.
struct HelpText {
  char text[160];
};
// Adds words at position at and moves it on. The last byte of h.text is never written and h starts
// zeroed, so the text stays terminated; words that do not fit are cut off without a sign, so a
// longer help text needs a larger array.
constexpr void Append(HelpText &h, size_t &at, const char *words) {
  while (*words && at + 1 < sizeof h.text) h.text[at++] = *words++;
}
// The number must not be negative. Its digits come out last first and are copied backwards: 120 is
// collected as '0', '2', '1' and appended as "120". The do loop runs once even for 0, which gives
// "0".
constexpr void Append(HelpText &h, size_t &at, int number) {
  char digits[12] = {};
  int n = 0;
  do digits[n++] = (char)('0' + number % 10);
  while ((number /= 10) > 0);
  while (n > 0 && at + 1 < sizeof h.text) h.text[at++] = digits[--n];
}
constexpr HelpText SlowHelp() {
  HelpText h = {};
  size_t at = 0;
  Append(h, at, "advance every ");
  Append(h, at, scene::kSlowTickMs);
  Append(h, at, " ms instead of every ");
  Append(h, at, scene::kTickMs);
  Append(h, at, " ms");
  return h;
}
// Kept as a constant of its own because the option table holds a pointer into its text.
constexpr HelpText kSlowHelp = SlowHelp();

constexpr HelpText FullSizeHelp() {
  HelpText h = {};
  size_t at = 0;
  Append(h, at, "store each picture at its photograph's own size,\n"
                "losslessly (default: a picture larger than the\n"
                "saver draws, ");
  Append(h, at, kStoredPictureSide);
  Append(h, at, " x ");
  Append(h, at, kStoredPictureSide);
  Append(h, at, ", is averaged down to it)");
  return h;
}
constexpr HelpText kFullSizeHelp = FullSizeHelp();

// The targets an option's value goes to.
using R = MakerRequest;
using S = content::SceneSettings;
using C = writer::SaverContent;

// The setters below take the member to fill as a template argument, so that each use in the table
// is a plain function of the one signature the table stores. An option given twice keeps its last
// value here.
template <std::string R::*field>
bool Text(R &r, const char *v) {
  r.*field = v;
  return true;
}
template <std::string C::*field>
bool ContentText(R &r, const char *v) {
  r.content.*field = v;
  return true;
}
// Repeated options add up in the order given, which decides the pictures' faces and the songs'
// numbers. The explicit template argument in the table tells this apart from the help text's
// Append.
template <std::vector<std::string> R::*list>
bool Append(R &r, const char *v) {
  (r.*list).push_back(v);
  return true;
}
template <bool R::*flag>
bool Flag(R &r, const char *) {
  return r.*flag = true;
}
// For options without a value: v is null there, so it is not looked at.
template <int8_t S::*setting>
bool SettingOn(R &r, const char *) {
  r.content.settings.*setting = 1;
  return true;
}
// lo and hi must lie within int8_t, as the value is cast to it once it passes the check.
template <int8_t S::*setting, int lo, int hi>
bool Setting(R &r, const char *v) {
  return SetNumber(v, lo, hi, &(r.content.settings.*setting));
}
// have_title records that a title was given, even an empty one; without it MakeSaver uses the
// saver's name as the title.
bool Title(R &r, const char *v) {
  r.title = v;
  return r.have_title = true;
}
bool Spin(R &r, const char *v) { return SetSpin(v, &r.content.settings); }
// 0 stands for the default code page in the request and cannot be asked for here.
bool CodePage(R &r, const char *v) { return SetNumber(v, 1, 65535, &r.code_page); }

// The request's texts in the saver's code page (code_page.h), each named
// by its option when it cannot be.
std::string ConvertTexts(R *r) {
  // Paths are missing from this list on purpose: they stay in the system's code page. A failure
  // returns at once, leaving the texts before it converted and the rest not, so the request is of
  // no use after an error.
  const struct {
    const char *option;
    std::string *text;
  } texts[] = {{"--name", &r->name},
               {"--title", &r->title},
               {"--description", &r->content.description},
               {"--banner", &r->content.banner}};
  for (const auto &t : texts) {
    std::string converted;
    const std::string problem = content::ToSaverCodePage(*t.text, r->code_page, &converted);
    if (!problem.empty()) return std::string(t.option) + " " + problem + " (see --code-page)";
    *t.text = converted;
  }
  return "";
}

// In each row: name, the value's name in the help (null when the option takes none), default,
// help, setter, action. Exactly one of the last two is set. The order here is the order of the
// help. A default goes through the row's own setter and is also printed, so it must be a value
// that setter accepts.
constexpr MakerOption kOptions[] = {
    {"--out", "FILE", nullptr, "the content file to write", Text<&R::out>, nullptr},
    {"--folder", "DIR", nullptr, "the saver folder to lay out (made when missing)",
     Text<&R::folder>, nullptr},
    {"--setup", "FILE", nullptr,
     "the saver's setup program to write: one file that\n"
     "installs the saver where it is opened (FILE is\n"
     "usually \"NAME Setup.exe\")",
     Text<&R::setup>, nullptr},
    {"--name", "NAME", nullptr, "the saver's file name (NAME.scr, NAME.dat)", Text<&R::name>,
     nullptr},
    {"--program", "FILE", nullptr,
     "the saver program to copy (default: ORVELL.scr\nbeside this tool)", Text<&R::program>,
     nullptr},
    {"--title", "TEXT", nullptr,
     "the name users see; also names the settings key,\n"
     "which an uninstall removes only when it is the\n"
     "saver's name (default: NAME, or the name of the\n"
     "--out file)", Title, nullptr},
    {"--description", "TEXT", nullptr, "the description shown by the configuration dialog",
     ContentText<&C::description>, nullptr},
    {"--banner", "TEXT", nullptr, "the text scrolled along the bottom (default: none)",
     ContentText<&C::banner>, nullptr},
    {"--picture", "FILE", nullptr,
     "a JPEG picture; up to 6, in face order. 1 to 4\n"
     "give a panel, 5 a pyramid, 6 a cube. Each is stored\n"
     "upright as its orientation tag asks, turned without\n"
     "loss; a turn that cannot move the partial block at\n"
     "an edge drops it (at most 15 pixels), as trimming\n"
     "does. Progressive and arithmetic-coded pictures are\n"
     "stored as baseline streams with the same pixels",
     Append<&R::picture_paths>, nullptr},
    {"--fit", "[N:]HOW", "fill",
     "how each picture becomes the square every face\n"
     "shows: fill (the largest square, cut out of it),\n"
     "fit (the whole picture, with black bars) or\n"
     "stretch (as it is: the saver squeezes it). N:HOW\n"
     "chooses for picture N alone; N:fill@X,Y puts its\n"
     "square's top-left corner at X,Y in the upright\n"
     "picture instead of in the middle, moved to the\n"
     "nearest block boundary that keeps the square in\n"
     "the picture (at most 15 pixels)",
     SetFit, nullptr},
    {"--keep-metadata", nullptr, nullptr,
     "keep the pictures' EXIF, XMP, IPTC, comments and\n"
     "thumbnails (default: dropped; they may hold the\n"
     "place a photo was taken and the camera's serial)",
     Flag<&R::keep_metadata>, nullptr},
    {"--full-size", nullptr, nullptr,
     kFullSizeHelp.text, Flag<&R::full_size>, nullptr},
    {"--copies", "N", "0", "extra orbiting copies, 0 to 2",
     Setting<&S::ExtraCopies, kCopiesRange.lo, kCopiesRange.hi>,
     nullptr},
    // Any distance a byte holds is read; the content check names the range.
    {"--distance", "N", "1", "distance index 0 (near) to 3 (far)",
     Setting<&S::DistanceIndex, -128, 127>, nullptr},
    {"--orbit", nullptr, nullptr, "the main object circles on its orbit",
     SettingOn<&S::MainOrbits>, nullptr},
    {"--orbit-step", "N", "1", "degrees per tick on the orbit",
     Setting<&S::OrbitStep, kStepRange.lo, kStepRange.hi>, nullptr},
    {"--spin", "X,Y,Z", "1,2,0", "degrees per tick about each axis", Spin, nullptr},
    {"--slow", nullptr, nullptr, kSlowHelp.text,
     SettingOn<&S::SlowTimer>, nullptr},
    {"--code-page", "N", nullptr,
     "the Windows code page the texts are stored in, as\n"
     "the saver's Windows reads them (default: 1252, or\n"
     "on Windows the system's own); a character it lacks\n"
     "is refused", CodePage, nullptr},
    {"--song", "FILE", nullptr, "a song (.wav, .mp3, ...); repeatable, needs --folder\nor --setup",
     Append<&R::songs>, nullptr},
    {"--shuffle", nullptr, nullptr, "play the songs shuffled instead of sorted",
     Flag<&R::shuffle>, nullptr},
    {"--info", "FILE|DIR", nullptr,
     "what a saver's content file gives the saver, instead\n"
     "of making one; exit 1 when something will not show,\n"
     "2 when it cannot be read",
     nullptr, RunInfo},
    {"--version", nullptr, nullptr, "the version of makesaver",
     nullptr, RunVersion},
    {"--help", nullptr, nullptr, "this text", nullptr, RunHelp},
};

// Names must match in full; null when no option has this one.
const MakerOption *FindOption(const char *name) {
  if (!strcmp(name, "-h")) name = "--help";
  for (const MakerOption &o : kOptions)
    if (!strcmp(o.name, name)) return &o;
  return nullptr;
}

}  // namespace

ParsedCommandLine ParseMakerOptions(int argc, char **argv, MakerRequest *request) {
  ParsedCommandLine parsed;
  *request = DefaultRequest();
  for (int i = 1; i < argc; i++) {
    const MakerOption *o = FindOption(argv[i]);
    if (!o) {
      parsed.error = std::string("unknown option ") + argv[i] + " (see --help)";
      return parsed;
    }
    const char *value = nullptr;
    if (o->value_name) {
      if (i + 1 >= argc) {
        parsed.error = std::string("option ") + o->name + " needs a value (see --help)";
        return parsed;
      }
      // The next argument is taken whatever it looks like: "--title --orbit" makes the title
      // "--orbit".
      value = argv[++i];
    }
    // The options after this one are not read, and the texts stay unconverted; an error before it
    // has already ended the parse.
    if (o->run) {
      parsed.action = o;
      parsed.action_value = value;
      return parsed;
    }
    // The message below builds on value, which is null for an option without one, so setters of
    // such options must always return true.
    if (!o->set(*request, value)) {
      parsed.error = std::string("bad value '") + value + "' for " + o->name;
      return parsed;
    }
  }
  parsed.error = ConvertTexts(request);
  return parsed;
}

MakerRequest DefaultRequest() {
  MakerRequest r;
  // The setters' results are not looked at, so a default that its setter refuses would go
  // unnoticed.
  for (const MakerOption &o : kOptions)
    if (o.fallback) o.set(r, o.fallback);
  return r;
}

std::string MakerHelp() {
  std::string text =
      "usage: makesaver [options] --out FILE.dat\n"
      "       makesaver [options] --folder DIR --name NAME\n"
      "       makesaver [options] --setup FILE --name NAME\n"
      "       makesaver --info FILE.dat|DIR\n"
      "\n"
      "Writes a saver's content file. With --folder, also copies the saver\n"
      "program to DIR/NAME.scr and the songs to DIR/jukNNNNN.EXT. With --setup,\n"
      "writes all of that with the uninstaller into one setup program instead.\n"
      "\n";
  constexpr size_t kHelpColumn = 22;
  for (const MakerOption &o : kOptions) {
    std::string left = std::string("  ") + o.name;
    if (o.value_name) left += std::string(" ") + o.value_name;
    // Pads to the help column, or to two spaces past a longer left side. "  --description TEXT" is
    // 20 characters long and just fits the 22.
    left.resize(left.size() + 2 > kHelpColumn ? left.size() + 2 : kHelpColumn, ' ');
    std::string help = o.help;
    if (o.fallback) help += std::string(" (default ") + o.fallback + ")";
    // Indents the help's further lines to the same column. Each step passes the line break and the
    // spaces just inserted after it, and the default is appended beforehand so that it follows the
    // last line.
    for (size_t at = 0; (at = help.find('\n', at)) != std::string::npos; at += kHelpColumn + 1)
      help.insert(at + 1, kHelpColumn, ' ');
    text += left + help + "\n";
  }
  return text;
}

}  // namespace maker
