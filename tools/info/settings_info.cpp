/*
 * Puts raw scene settings into words, with a warning where a value is clamped, capped or leaves
 * pictures unseen. DescribeSceneSettings lays out one row per setting, then completes the first
 * five, handing ShapeMeaning, Copies and Distance the row's own warning to write. The tick length
 * and whether anything circles are worked out first, because the words on turning depend on them.
 */
#include "settings_info.h"

#include <cstdio>

#include <iterator>
#include <vector>

#include "face_tables.h"
#include "scene_math.h"

namespace info {
namespace {

using std::to_string;

// Each shape of the scene's face tables in words, found by its number of
// faces: the tables' addresses differ from one translation unit to another.
struct ShapeWords {
  int face_count;
  const char *name;       // with its article
  const char *short_name;
  const char *each_face;  // every face showing its own slot's picture
  const char *all_faces;  // every face showing one picture
};
constexpr ShapeWords kShapeWords[] = {
    {(int)std::size(scene::kPanelFaces), "a two-sided panel", "a panel", ", picture 1 in front and picture 2 behind",
     " on both sides"},
    {(int)std::size(scene::kPyramidFaces), "a pyramid", "a pyramid", ", one picture on each of its five faces",
     " on all five faces"},
    {(int)std::size(scene::kCubeFaces), "a cube", "a cube", ", one picture on each of its six faces", " on all six faces"},
};

const ShapeWords &WordsOf(const scene::Shape &shape) {
  // A face count without a row here falls back to the panel's words, so a shape with a new number
  // of faces needs its own row.
  for (const ShapeWords &w : kShapeWords)
    if (w.face_count == shape.face_count) return w;
  return kShapeWords[0];
}

// "picture 3", "pictures 3 and 4", "pictures 1, 2 and 3".
std::string Pictures(const std::vector<int> &slots) {
  std::string text = slots.size() == 1 ? "picture " : "pictures ";
  for (size_t i = 0; i < slots.size(); i++) {
    if (i > 0) text += i + 1 == slots.size() ? " and " : ", ";
    text += to_string(slots[i] + 1);
  }
  return text;
}

}  // namespace

std::string ShapeMeaning(int8_t count, std::string *warning) {
  const scene::Shape shape = scene::ShapeOf(count);
  const ShapeWords &words = WordsOf(shape);
  std::array<bool, content::kPictureSlots> filled;
  // Every slot is taken as filled, so the words depend on the count alone and not on which
  // pictures a file really holds.
  filled.fill(true);
  const scene::FacePictures on = scene::PicturesOnFaces(count, filled);
  // The slots the count fills that some face shows, and those none shows.
  std::vector<int> shown, never;
  // If the count fills slots 0 to 2 and the faces show only 0 and 1, shown is {0, 1}, never is
  // {2}, and the warning ends "pictures 1 and 2 only: picture 3 never shows".
  for (int slot = 0; slot < content::PictureSlotsUsed(count); slot++) {
    bool on_a_face = false;
    for (int face = 0; face < shape.face_count; face++) on_a_face |= on[face] == slot;
    (on_a_face ? shown : never).push_back(slot);
  }
  std::string ignored;
  // A caller may pass no warning; the stand-by string lets the lines below write without testing
  // for null.
  if (!warning) warning = &ignored;
  if (count < 0) *warning = "a count below 0 means no pictures";
  if (count > content::kPictureSlots)
    *warning = "a count above " + to_string(content::kPictureSlots) + ": the saver reads " +
               "six pictures, and " + words.short_name + " shows " + Pictures(shown);
  else if (!never.empty())
    *warning = std::string(words.short_name) + " shows " + Pictures(shown) + " only: " +
               Pictures(never) + (never.size() == 1 ? " never shows" : " never show");
  if (shown.empty()) return std::string(words.short_name) + " without pictures";
  if (shown.size() == 1) return std::string(words.name) + " with " + Pictures(shown) + words.all_faces;
  return std::string(words.name) + words.each_face;
}

namespace {

// Values outside 0 to 2 are described by what is drawn: 5 gives the words for two copies, -1 those
// for none, each with a warning.
std::string Copies(int copies, std::string *warning) {
  if (copies < 0) *warning = "a number below 0 means no copies";
  if (copies > 2) *warning = "the saver draws at most two copies";
  if (copies <= 0) return "no copies beside the object";
  return copies == 1 ? "one copy circles beside the object" : "two copies circle beside the object";
}

std::string Distance(int index, std::string *warning) {
  // Only the clamped index may look up kDistanceTable; the stored one can lie outside it.
  const int used = content::ClampDistanceIndex((int8_t)index);
  if (used != index) *warning = "outside 0 to 3: the saver uses " + to_string(used);
  return "the scene's centre " + to_string((int)-scene::kDistanceTable[used]) +
         " units in front of the viewer (0 near to 3 far)";
}

// A step of 3 at a tick of 50 ms gives 3 * 1000.0 / 50, "(60 a second)". The tick must not be 0,
// and 1000.0 keeps the fraction: 1 degree at 55 ms is 18.1818.
std::string PerTick(int step, int tick, const char *what) {
  if (step == 0) return std::string("no turn ") + what;
  const char *unit = step == 1 || step == -1 ? " degree" : " degrees";
  char per_second[32];
  snprintf(per_second, sizeof per_second, " (%g a second)", step * 1000.0 / tick);
  return to_string(step) + unit + " a tick " + what + per_second;
}

}  // namespace

std::array<SettingLine, content::kSettingsSize> DescribeSceneSettings(
    const content::SceneSettings &s) {
  const int tick = scene::TickPeriodMs(s.SlowTimer);
  // A negative ExtraCopies counts as none here, as it does in Copies.
  const bool circles = s.MainOrbits || s.ExtraCopies > 0;
  std::array<SettingLine, content::kSettingsSize> lines = {{
      {"PictureCount", s.PictureCount, "", ""},
      {"ExtraCopies", s.ExtraCopies, "", ""},
      {"DistanceIndex", s.DistanceIndex, "", ""},
      {"MainOrbits", s.MainOrbits, "", ""},
      {"OrbitStep", s.OrbitStep, "", ""},
      {"SpinStepX", s.SpinStepX, PerTick(s.SpinStepX, tick, "about the x axis"), ""},
      {"SpinStepY", s.SpinStepY, PerTick(s.SpinStepY, tick, "about the y axis"), ""},
      {"SpinStepZ", s.SpinStepZ, PerTick(s.SpinStepZ, tick, "about the z axis"), ""},
      {"SlowTimer", s.SlowTimer, "a tick every " + to_string(tick) + " ms", ""},
  }};
  // These indexes rely on the row order above, so moving a row means changing them too.
  lines[0].meaning = ShapeMeaning(s.PictureCount, &lines[0].warning);
  lines[1].meaning = Copies(s.ExtraCopies, &lines[1].warning);
  lines[2].meaning = Distance(s.DistanceIndex, &lines[2].warning);
  lines[3].meaning = s.MainOrbits ? "the object circles the scene's centre"
                                  : "the object turns on the spot at the scene's centre";
  // Without anything circling, even a non-zero OrbitStep has no visible effect, so the step is
  // left out of the words.
  lines[4].meaning = circles ? (s.OrbitStep ? PerTick(s.OrbitStep, tick, "on the orbit")
                                            : "the orbit stands still")
                             : "nothing circles: no copies, and the object stays at the centre";
  return lines;
}

}  // namespace info
