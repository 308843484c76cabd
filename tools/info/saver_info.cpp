#include "saver_info.h"

#include <array>
#include <cstdarg>
#include <cstring>
#include <vector>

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

struct Report {
  FILE *out;
  int warnings;
};

#if defined(__GNUC__)
__attribute__((format(printf, 2, 3)))
#endif
void Warn(Report *r, const char *format, ...) {
  va_list args;
  va_start(args, format);
  fputs("  warning: ", r->out);
  vfprintf(r->out, format, args);
  fputc('\n', r->out);
  va_end(args);
  r->warnings++;
}

// A remark on what the saver does that is no fault of what it shows.
void Note(Report *r, const std::string &text) { fprintf(r->out, "  note: %s\n", text.c_str()); }

// The saver's name, as its content file's name gives it: without folder and
// extension.
std::string SaverNameOfPath(const std::string &path) {
#ifdef _WIN32
  const size_t slash = path.find_last_of("\\/");
#else
  const size_t slash = path.find_last_of('/');
#endif
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// A text as it shows on one line: control bytes as \xNN, long texts cut.
std::string Shown(const std::string &text) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < kShownText; i++) {
    const unsigned char c = (unsigned char)text[i];
    char escape[8];
    snprintf(escape, sizeof escape, "\\x%02X", c);
    shown += c < 0x20 || c == 0x7F ? std::string(escape) : std::string(1, (char)c);
  }
  if (text.size() > kShownText) shown += "... (" + std::to_string(text.size()) + " bytes)";
  return "\"" + shown + "\"";
}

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

std::string ReadRaw(const content::ContentFile &f, uint32_t offset, uint32_t n) {
  std::string bytes(n, '\0');
  if (n) bytes.resize(f.read_at(f.file, offset, &bytes[0], n));
  return bytes;
}

// The first field the file's end cuts, as the fields follow each other.
void CheckFileEnd(const content::ContentFile &f, uint32_t size, int pictures, Report *r) {
  using namespace content;
  const uint32_t n = ReadU16At(f, kTitleLengthOffset);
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
  for (const auto &field : fields)
    if (size < field.end) {
      Warn(r,
           "the file ends at byte %u, before the end of %s: the saver reads no more than is there",
           size, field.name);
      return;
    }
}

void PrintTexts(const content::ContentFile &f, const std::string &path, Report *r) {
  using namespace content;
  std::string title, description;
  ReadDialogTexts(f, &title, &description);
  const uint32_t n = ReadU16At(f, kTitleLengthOffset);
  const uint32_t m = ReadU16At(f, LayoutForTexts(n, 0).description_length);
  const TextLayout layout = LayoutForTexts(n, m);
  const std::string raw_title = ReadRaw(f, layout.title, n);
  const std::string raw_description = ReadRaw(f, layout.description, m);
  const std::string banner = ReadBannerText(f);
  const std::string banner_field = ReadRaw(f, kBannerOffset, kBannerSize);
  fprintf(r->out, "Title:        %s\n", Shown(title).c_str());
  if (raw_title.size() > title.size()) Warn(r, "the title holds a NUL byte: it shows cut there");
  if (title.empty() || title.size() > (size_t)kTitleMax)
    Warn(r,
         "the title is %s: no settings key can be named after it, so the configuration's "
         "choice of songs is not kept and songs always play",
         title.empty() ? "empty" : ("longer than " + std::to_string(kTitleMax) + " bytes").c_str());
  else if (!SettingsKeyLeftByUninstall(SaverNameOfPath(path), title).empty())
    Note(r, SettingsKeyLeftByUninstall(SaverNameOfPath(path), title));
  fprintf(r->out, "Description:  %s\n", Shown(description).c_str());
  if (raw_description.size() > description.size())
    Warn(r, "the description holds a NUL byte: it shows cut there");
  fprintf(r->out, "Banner:       %s\n", banner.empty() ? "none" : Shown(banner).c_str());
  if (banner_field.size() == kBannerSize && banner.size() == kBannerSize)
    Warn(r, "the banner has no end (no NUL byte in its 2048 bytes): all 2048 bytes scroll by");
}

void PrintSettings(const content::SceneSettings &s, Report *r) {
  fputs("Scene:\n", r->out);
  for (const SettingLine &line : DescribeSceneSettings(s)) {
    fprintf(r->out, "  %-14s %4d  %s\n", line.name, line.value, line.meaning.c_str());
    if (!line.warning.empty()) Warn(r, "%s %d: %s", line.name, line.value, line.warning.c_str());
  }
}

// Every face is square and the saver stretches each picture into it: one
// that is not square shows squeezed along its longer side.
std::string SqueezeNote(int index, int width, int height) {
  const double squeeze = width > height ? (double)width / height : (double)height / width;
  char text[96];
  snprintf(text, sizeof text, "picture %d is %d x %d: shown squeezed %.2f times", index + 1, width,
           height, squeeze);
  return text;
}

std::string Kind(const PictureInfo &p) {
  char text[160];
  // Baseline is sequential and Huffman-coded.
  const char *kind = p.progressive ? "progressive" : p.arithmetic ? "sequential" : "baseline";
  snprintf(text, sizeof text, "%d x %d, %s%s, %s", p.width, p.height, kind,
           p.arithmetic ? " arithmetic-coded" : "", p.colour_space);
  if (p.precision != 8)
    snprintf(text + strlen(text), sizeof text - strlen(text), ", %d-bit", p.precision);
  return text;
}

// Every slot the count fills: its line, and a warning for each picture
// that will not show as stored.
void PrintPictures(const content::ContentFile &f, uint32_t size, const content::SceneContent &scene,
                   uint64_t memory_limit, Report *r) {
  const int used = content::PictureSlotsUsed(scene.settings.PictureCount);
  fprintf(r->out, "Pictures:%s\n", used ? "" : " none");
  // Each slot's entry and picture first, as far as the file holds entries
  // (the file's end is reported with the fields): which faces show what
  // follows from all of them, and the sides are fitted into the texture
  // budget together, as the saver fits them.
  std::array<PictureInfo, content::kPictureSlots> pictures;
  std::array<uint32_t, content::kPictureSlots> offsets = {};
  std::array<int32_t, content::kPictureSlots> sides = {};
  std::array<bool, content::kPictureSlots> shows = {};
  int read = 0;
  for (; read < used; read++) {
    bool ok;
    offsets[read] = ReadU32At(f, content::PictureEntryOffset(scene.picture_table, read), &ok);
    if (!ok) break;
    PictureInfo &p = pictures[read];
    p.outcome = PictureInfo::kNoStream;
    if (offsets[read] >= 0x80000000u)
      p.problem = "the offset lies above 2^31, where the saver cannot seek";
    else if (offsets[read] != 0)
      p = ReadPictureInfo(f, offsets[read], size, FullScreenSideLimit(scene.settings),
                          memory_limit);
    shows[read] = p.outcome == PictureInfo::kShows || p.outcome == PictureInfo::kDamaged;
    if (shows[read]) sides[read] = FullScreenTextureSide(scene.settings, p.width, p.height);
  }
  FitTextureBudget(&sides);
  const scene::FacePictures on = scene::PicturesOnFaces(scene.settings.PictureCount, shows);
  const int faces = scene::ShapeOf(scene.settings.PictureCount).face_count;
  for (int i = 0; i < read; i++) {
    const uint32_t offset = offsets[i];
    const PictureInfo &p = pictures[i];
    fprintf(r->out, "  %d  ", i + 1);
    if (offset == 0)
      fputs("no picture (offset 0)", r->out);
    else
      fprintf(r->out, "at %u", offset);
    if (p.header_read) fprintf(r->out, ": %s", Kind(p).c_str());
    if (p.length) fprintf(r->out, ", stream of %u bytes", p.length);
    if (shows[i]) fprintf(r->out, "; texture %d x %d full screen at 1920 x 1080", sides[i], sides[i]);
    if (!shows[i] && i < faces) {
      if (on[i] >= 0)
        fprintf(r->out, "; face %d shows picture %d instead", i + 1, on[i] + 1);
      else
        fprintf(r->out, "; face %d shows no picture", i + 1);
    }
    fputc('\n', r->out);
    if (offset == 0) continue;
    if (shows[i] && p.width != p.height) Note(r, SqueezeNote(i, p.width, p.height));
    if (p.outcome == PictureInfo::kNoStream)
      Warn(r, "picture %d names no stream: %s", i + 1, p.problem.c_str());
    if (p.outcome == PictureInfo::kFails)
      Warn(r, "picture %d will not decode: %s", i + 1, p.problem.c_str());
    if (p.outcome == PictureInfo::kDamaged)
      Warn(r, "picture %d shows damaged: %s", i + 1, p.problem.c_str());
  }
}

}  // namespace

int32_t FullScreenSideLimit(const content::SceneSettings &settings) {
  const int32_t bound = TextureSideBound(settings, 1920, 1080);
  return bound < kMaxTextureSide ? bound : kMaxTextureSide;
}

int32_t FullScreenTextureSide(const content::SceneSettings &settings, int32_t width,
                              int32_t height) {
  return TextureSide(width, height, FullScreenSideLimit(settings));
}

int PrintSaverInfo(const content::ContentFile &f, uint32_t size, const std::string &name, FILE *out,
                   uint64_t memory_limit) {
  Report r = {out, 0};
  fprintf(out, "%s: %u bytes\n", name.c_str(), size);
  content::SceneContent scene;
  if (!content::ReadSceneContent(f, &scene)) {
    Warn(&r, "the file ends at byte %u, before the scene settings at %u: the saver shows nothing",
         size, content::kSettingsOffset);
    fputs("Nothing of it will show.\n", out);
    return kSomethingWillNotShow;
  }
  PrintTexts(f, name, &r);
  PrintSettings(scene.settings, &r);
  PrintPictures(f, size, scene, memory_limit, &r);
  CheckFileEnd(f, size, content::PictureSlotsUsed(scene.settings.PictureCount), &r);
  if (r.warnings == 0)
    fputs("Everything shows as expected.\n", out);
  else
    fprintf(out, "%d warning%s: not everything shows as expected.\n", r.warnings,
            r.warnings == 1 ? "" : "s");
  return r.warnings ? kSomethingWillNotShow : kShowsAsExpected;
}

}  // namespace info
