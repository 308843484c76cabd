/*
 * Checks a saver's content file and gathers what will show as a list of findings, which can then
 * be printed or reduced to an exit code. ReadSaverReport reads the scene content first, since the
 * settings decide how many picture slots count and how large textures may be, then lets the Find
 * functions and CheckFileEnd append to one shared SaverReport through Add. The order of those
 * calls is the order of the printed lines, and the verdict comes last because it needs the
 * finished warning count. Nothing is written out until PrintSaverReport walks the findings.
 */
#include "saver_info.h"

#include <array>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "code_page.h"
#include "face_tables.h"
#include "settings_info.h"
#include "settings_key.h"
#include "texture_bound.h"
#include "texture_budget.h"
#include "texture_side.h"

namespace info {
namespace {

// OpenGL's largest texture side under Mesa's llvmpipe, where the saver is
// tested; a Windows display driver may give less.
constexpr int32_t kMaxTextureSide = 16384;
// Longer texts are shown cut, with their length.
constexpr size_t kShownText = 160;

// What a ReadSaverReport has found so far, in the order it is printed.
struct Report {
  // Not owned: it points at ReadSaverReport's local result, so a Report must not outlive that
  // call.
  SaverReport *found;
};

// Every finding goes through here, which keeps the warning count in step with the list; the
// closing verdict and the exit code rest on that count alone.
void Add(Report *r, FindingKind kind, int slot, std::string words) {
  if (kind == FindingKind::kWarning) r->found->warnings++;
  r->found->findings.push_back({kind, slot, std::move(words)});
}

// Measures first, then writes: "%d warning%s" with 2 and "s" gives n = 10, so the string gets 10
// characters and the second call may write 11 bytes, the last being the string's own terminator.
// The first call uses up args, hence the copy made before it. A formatting error (n below 0) gives
// an empty text.
std::string Format(const char *format, va_list args) {
  va_list again;
  va_copy(again, args);
  const int n = vsnprintf(nullptr, 0, format, args);
  std::string words(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) vsnprintf(&words[0], words.size() + 1, format, again);
  va_end(again);
  return words;
}

#if defined(__GNUC__)
// Lets the compiler check the arguments against the format; f and a are the positions, counted
// from 1, of the format and of the first argument after it.
#define ORVELL_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ORVELL_PRINTF(f, a)
#endif

// A line of the report, whole.
ORVELL_PRINTF(2, 3) void Line(Report *r, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Add(r, FindingKind::kLine, kNoSlot, Format(format, args));
  va_end(args);
}

// Something that will not show as the maker expects, about one picture
// slot or (kNoSlot) about the file.
ORVELL_PRINTF(3, 4) void Warn(Report *r, int slot, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Add(r, FindingKind::kWarning, slot, Format(format, args));
  va_end(args);
}

// A remark on what the saver does that is no fault of what it shows.
void Note(Report *r, int slot, const std::string &words) {
  // Takes finished words, not a format, so a percent sign in a title stays as it is. Notes leave
  // the warning count alone and so never change the exit code.
  Add(r, FindingKind::kNote, slot, words);
}

// The saver's name, as its content file's name gives it: without folder and
// extension, in the saver's code page as the title is.
std::string SaverNameOfPath(const std::string &path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("\\/");
#else
  const size_t slash = path.find_last_of('/');
#endif
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last dot ends the name: "My.Saver.dat" gives "My.Saver". A name without a dot is kept
  // whole.
  const size_t dot = file.rfind('.');
  const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
  std::string name;
  // An empty answer selects the converted name; with any other answer the unconverted stem stands
  // in.
  return content::ToSaverCodePage(stem, 0, &name).empty() ? name : stem;
}

// A text of the saver's code page as it shows on one line of this system:
// control bytes as \xNN, long texts cut.
std::string Shown(const std::string &text) {
  const std::string cut = content::SystemText(text.substr(0, kShownText), 0);
  std::string shown;
  for (size_t i = 0; i < cut.size(); i++) {
    // Unsigned, so that bytes from 0x80 up, such as accented letters, don't compare as negative
    // and get escaped. A tab comes out as \x09.
    const unsigned char c = (unsigned char)cut[i];
    char escape[8];
    snprintf(escape, sizeof escape, "\\x%02X", c);
    shown += c < 0x20 || c == 0x7F ? std::string(escape) : std::string(1, (char)c);
  }
  // Counts the bytes of the stored text, not of the converted or escaped one.
  if (text.size() > kShownText) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return "\"" + shown + "\"";
}

// Little-endian: the bytes 10 02 00 00 give 0x210, that is 528. *ok is true only when all four
// bytes were there; without it, an entry cut by the file's end would pass for a real offset. The
// last byte is widened before its shift because 0x80 << 24 does not fit an int.
uint32_t ReadU32At(const content::ContentFile &f, uint32_t offset, bool *ok) {
  unsigned char b[4] = {0, 0, 0, 0};
  *ok = f.read_at(f.file, offset, b, 4) == 4;
  return b[0] | b[1] << 8 | b[2] << 16 | (uint32_t)b[3] << 24;
}

uint32_t ReadU16At(const content::ContentFile &f, uint32_t offset) {
  unsigned char b[2] = {0, 0};
  f.read_at(f.file, offset, b, 2);
  return b[0] | b[1] << 8;
}

// Returns fewer than n bytes where the file ends early; callers compare the length they get to
// tell this apart from a text cut by a NUL.
std::string ReadRaw(const content::ContentFile &f, uint32_t offset, uint32_t n) {
  std::string bytes(n, '\0');
  if (n) bytes.resize(f.read_at(f.file, offset, &bytes[0], n));
  return bytes;
}

// The first field the file's end cuts, as the fields follow each other.
void CheckFileEnd(const content::ContentFile &f, uint32_t size, int pictures, Report *r) {
  using namespace content;
  const uint32_t n = ReadU16At(f, kTitleLengthOffset);
  // The description's length field follows the title, so its place is found from n alone, with 0
  // standing in for the length not yet read.
  const uint32_t m = ReadU16At(f, LayoutForTexts(n, 0).description_length);
  const TextLayout layout = LayoutForTexts(n, m);
  const struct {
    const char *name;
    uint32_t end;
  } fields[] = {
      {"the banner", kBannerOffset + kBannerSize},
      {"the scene settings", kSettingsOffset + kSettingsSize},
      {"the title's length", layout.title},
      {"the title", layout.description_length},
      {"the description's length", layout.description},
      {"the description", layout.reserved},
      {"the reserved block", layout.picture_table},
      {"the picture table", PictureEntryOffset(layout.picture_table, pictures)},
  };
  // The ends are in file order, so the first one past size names the field that is cut; the later
  // fields are cut or absent as well, and one warning is enough.
  for (const auto &field : fields)
    if (size < field.end) {
      Warn(r, kNoSlot,
           "the file ends at byte %u, before the end of %s: the saver reads no more than is there",
           size, field.name);
      return;
    }
}

void FindTexts(const content::ContentFile &f, const std::string &path, Report *r) {
  using namespace content;
  std::string title, description;
  ReadDialogTexts(f, &title, &description);
  const uint32_t n = ReadU16At(f, kTitleLengthOffset);
  const uint32_t m = ReadU16At(f, LayoutForTexts(n, 0).description_length);
  const TextLayout layout = LayoutForTexts(n, m);
  // The raw bytes, as many as the length field claims, are set against the text as the dialog
  // reads it: a longer raw title means that the text stopped at a NUL. In a file that ends early
  // the raw bytes are short too, so the missing part is not taken for a NUL.
  const std::string raw_title = ReadRaw(f, layout.title, n);
  const std::string raw_description = ReadRaw(f, layout.description, m);
  const std::string banner = ReadBannerText(f);
  const std::string banner_field = ReadRaw(f, kBannerOffset, kBannerSize);
  Line(r, "Title:        %s", Shown(title).c_str());
  if (raw_title.size() > title.size())
    Warn(r, kNoSlot, "the title holds a NUL byte: it shows cut there");
  // The leftover settings key is looked up only for a title that can name a key, so this warning
  // and that note never appear together.
  if (title.empty() || title.size() > (size_t)kTitleMax)
    Warn(r, kNoSlot,
         "the title is %s: no settings key can be named after it, so the configuration's "
         "choice of songs is not kept and songs always play",
         title.empty() ? "empty" : ("longer than " + std::to_string(kTitleMax) + " bytes").c_str());
  else if (!SettingsKeyLeftByUninstall(SaverNameOfPath(path), title).empty())
    Note(r, kNoSlot,
         content::SystemText(SettingsKeyLeftByUninstall(SaverNameOfPath(path), title), 0));
  Line(r, "Description:  %s", Shown(description).c_str());
  if (raw_description.size() > description.size())
    Warn(r, kNoSlot, "the description holds a NUL byte: it shows cut there");
  Line(r, "Banner:       %s", banner.empty() ? "none" : Shown(banner).c_str());
  // Both lengths must be the full 2048: a banner field cut by the file's end also lacks a NUL, but
  // CheckFileEnd reports that.
  if (banner_field.size() == kBannerSize && banner.size() == kBannerSize)
    Warn(r, kNoSlot, "the banner has no end (no NUL byte in its 2048 bytes): all 2048 bytes scroll by");
}

void FindSettings(const content::SceneSettings &s, Report *r) {
  Line(r, "Scene:");
  for (const SettingLine &line : DescribeSceneSettings(s)) {
    Line(r, "  %-14s %4d  %s", line.name, line.value, line.meaning.c_str());
    if (!line.warning.empty())
      Warn(r, kNoSlot, "%s %d: %s", line.name, line.value, line.warning.c_str());
  }
}

// Every face is square and the saver stretches each picture into it: one
// that is not square shows squeezed along its longer side.
std::string SqueezeNote(int width, int height) {
  // Longer side over shorter, so never below 1: 1600 x 900 and 900 x 1600 both give 1.78. The
  // caller asks only for pictures that show and are not square.
  const double squeeze = width > height ? (double)width / height : (double)height / width;
  char text[96];
  snprintf(text, sizeof text, "is %d x %d: shown squeezed %.2f times", width, height, squeeze);
  return text;
}

std::string Kind(const PictureInfo &p) {
  char text[160];
  // Baseline is sequential and Huffman-coded.
  const char *kind = p.progressive ? "progressive" : p.arithmetic ? "sequential" : "baseline";
  snprintf(text, sizeof text, "%d x %d, %s%s, %s", p.width, p.height, kind,
           p.arithmetic ? " arithmetic-coded" : "", p.colour_space);
  // Appended only when it is not the usual 8 bits, so an ordinary picture's line stays short.
  if (p.precision != 8)
    snprintf(text + strlen(text), sizeof text - strlen(text), ", %d-bit", p.precision);
  return text;
}

// Every slot the count fills: its line, and a warning for each picture
// that will not show as stored.
void FindPictures(const content::ContentFile &f, uint32_t size, const content::SceneContent &scene,
                   uint64_t memory_limit, Report *r) {
  const int used = content::PictureSlotsUsed(scene.settings.PictureCount);
  Line(r, "Pictures:%s", used ? "" : " none");
  // Each slot's entry and picture first, as far as the file holds entries
  // (the file's end is reported with the fields): which faces show what
  // follows from all of them, and the sides are fitted into the texture
  // budget together, as the saver fits them.
  std::array<PictureInfo, content::kPictureSlots> pictures;
  std::array<uint32_t, content::kPictureSlots> offsets = {};
  std::array<int32_t, content::kPictureSlots> sides = {};
  std::array<bool, content::kPictureSlots> shows = {};
  // Ends as the number of entries the file really holds. The report loop below runs to this and
  // not to used; slots past it keep shows false and side 0.
  int read = 0;
  for (; read < used; read++) {
    bool ok;
    offsets[read] = ReadU32At(f, content::PictureEntryOffset(scene.picture_table, read), &ok);
    if (!ok) break;
    PictureInfo &p = pictures[read];
    // An offset of 0 keeps this outcome with no problem text: an empty slot, which gets its line
    // but no warning.
    p.outcome = PictureInfo::kNoStream;
    if (offsets[read] >= 0x80000000u)
      p.problem = "the offset lies above 2^31, where the saver cannot seek";
    else if (offsets[read] != 0)
      p = ReadPictureInfo(f, offsets[read], size, FullScreenSideLimit(scene.settings),
                          memory_limit);
    // A damaged picture still counts as shown, because it decodes and takes its face; its damage
    // is warned of separately.
    shows[read] = p.outcome == PictureInfo::kShows || p.outcome == PictureInfo::kDamaged;
    if (shows[read]) sides[read] = FullScreenTextureSide(scene.settings, p.width, p.height);
  }
  // Must come after all sides are known and before any is printed: the fitting may change a side
  // because of the other pictures.
  FitTextureBudget(&sides);
  const scene::FacePictures on = scene::PicturesOnFaces(scene.settings.PictureCount, shows);
  const int faces = scene::ShapeOf(scene.settings.PictureCount).face_count;
  for (int i = 0; i < read; i++) {
    const uint32_t offset = offsets[i];
    const PictureInfo &p = pictures[i];
    std::string line = "  " + std::to_string(i + 1) + "  ";
    line += offset == 0 ? "no picture (offset 0)" : "at " + std::to_string(offset);
    if (p.header_read) line += ": " + Kind(p);
    if (p.length) line += ", stream of " + std::to_string(p.length) + " bytes";
    if (shows[i])
      line += "; texture " + std::to_string(sides[i]) + " x " + std::to_string(sides[i]) +
              " full screen at 1920 x 1080";
    // Only the first face_count slots have a face of their own to speak of. A negative entry in on
    // means that no picture stands in for the missing one.
    if (!shows[i] && i < faces)
      line += on[i] >= 0 ? "; face " + std::to_string(i + 1) + " shows picture " +
                               std::to_string(on[i] + 1) + " instead"
                         : "; face " + std::to_string(i + 1) + " shows no picture";
    Add(r, FindingKind::kLine, i, line);
    // An empty slot is a choice, not a fault, so it gets no note or warning.
    if (offset == 0) continue;
    if (shows[i] && p.width != p.height) Note(r, i, SqueezeNote(p.width, p.height));
    if (p.reduced_from_width > 0)
      Note(r, i, "was averaged down from " + std::to_string(p.reduced_from_width) + " x " +
                     std::to_string(p.reduced_from_height) +
                     " to the size the saver draws (a maker's --full-size keeps it whole)");
    if (p.outcome == PictureInfo::kNoStream) Warn(r, i, "names no stream: %s", p.problem.c_str());
    if (p.outcome == PictureInfo::kFails) Warn(r, i, "will not decode: %s", p.problem.c_str());
    if (p.outcome == PictureInfo::kDamaged) Warn(r, i, "shows damaged: %s", p.problem.c_str());
  }
}

}  // namespace

// The smaller of the two limits: a bound of 20000 would become 16384. ReadPictureInfo gets the
// same limit as FullScreenTextureSide, so the decoding scale and the reported side agree.
int32_t FullScreenSideLimit(const content::SceneSettings &settings) {
  const int32_t bound = TextureSideBound(settings, 1920, 1080);
  return bound < kMaxTextureSide ? bound : kMaxTextureSide;
}

int32_t FullScreenTextureSide(const content::SceneSettings &settings, int32_t width,
                              int32_t height) {
  return TextureSide(width, height, FullScreenSideLimit(settings));
}

SaverReport ReadSaverReport(const content::ContentFile &f, uint32_t size,
                            const std::string &name, uint64_t memory_limit) {
  SaverReport found;
  Report r = {&found};
  Line(&r, "%s: %u bytes", name.c_str(), size);
  content::SceneContent scene;
  // Without the settings neither slots nor sides can be worked out, so the report stops here. The
  // one warning still makes the exit code kSomethingWillNotShow.
  if (!content::ReadSceneContent(f, &scene)) {
    Warn(&r, kNoSlot,
         "the file ends at byte %u, before the scene settings at %u: the saver shows nothing",
         size, content::kSettingsOffset);
    Line(&r, "Nothing of it will show.");
    return found;
  }
  FindTexts(f, name, &r);
  FindSettings(scene.settings, &r);
  FindPictures(f, size, scene, memory_limit, &r);
  // Comes after the pictures so that its warning prints below them, but before the verdict, which
  // must count it.
  CheckFileEnd(f, size, content::PictureSlotsUsed(scene.settings.PictureCount), &r);
  if (found.warnings == 0)
    Line(&r, "Everything shows as expected.");
  else
    Line(&r, "%d warning%s: not everything shows as expected.", found.warnings,
         found.warnings == 1 ? "" : "s");
  return found;
}

int ReportExitCode(const SaverReport &report) {
  return report.warnings ? kSomethingWillNotShow : kShowsAsExpected;
}

void PrintSaverReport(const SaverReport &report, FILE *out) {
  for (const Finding &finding : report.findings) {
    if (finding.kind == FindingKind::kWarning) fputs("  warning: ", out);
    if (finding.kind == FindingKind::kNote) fputs("  note: ", out);
    // Picture warnings and notes are worded to follow this number: slot 2 with "is 800 x 600: ..."
    // prints "picture 3 is 800 x 600: ...". Plain lines already carry their slot's number and get
    // no prefix.
    if (finding.kind != FindingKind::kLine && finding.slot != kNoSlot)
      fprintf(out, "picture %d ", finding.slot + 1);
    fputs(finding.words.c_str(), out);
    fputc('\n', out);
  }
}

int PrintSaverInfo(const content::ContentFile &f, uint32_t size, const std::string &name, FILE *out,
                   uint64_t memory_limit) {
  const SaverReport report = ReadSaverReport(f, size, name, memory_limit);
  PrintSaverReport(report, out);
  return ReportExitCode(report);
}

}  // namespace info
