/*
 * Puts the scene settings into words, one line each, with a warning where the saver departs from
 * the value. DescribeSceneSettings first fills in names, values and spin texts, then lets Shape,
 * Copies and Distance complete their lines, each writing into that line's own warning. A value out
 * of range still gets a meaning, that of what the saver falls back to. The tick period drawn from
 * SlowTimer turns every step into a speed.
 */
#include "settings_info.h"

#include <cstdio>

#include "scene_math.h"

namespace info {
namespace {

using std::to_string;

// Leaves the warning untouched when there is none to give, so it must come in empty. The default
// case takes 0 and below, 2 to 4, and counts above 6.
std::string Shape(int count, std::string *warning) {
  if (count < 0) *warning = "a count below 0 means no pictures";
  if (count > content::kPictureSlots)
    *warning = "a count above 6: the saver reads six pictures, and a panel shows pictures 1 and 2";
  if (count == 3) *warning = "a panel shows pictures 1 and 2 only: picture 3 never shows";
  if (count == 4) *warning = "a panel shows pictures 1 and 2 only: pictures 3 and 4 never show";
  switch (count) {
    case 5:
      return "a pyramid, one picture on each of its five faces";
    case 6:
      return "a cube, one picture on each of its six faces";
    case 1:
      return "a two-sided panel with picture 1 on both sides";
    default:
      return count <= 0 ? "a panel without pictures"
                        : "a two-sided panel, picture 1 in front and picture 2 behind";
  }
}

std::string Copies(int copies, std::string *warning) {
  if (copies < 0) *warning = "a number below 0 means no copies";
  if (copies > 2) *warning = "the saver draws at most two copies";
  if (copies <= 0) return "no copies beside the object";
  return copies == 1 ? "one copy circles beside the object" : "two copies circle beside the object";
}

std::string Distance(int index, std::string *warning) {
  // The table is read with the clamped index, never the stored one, which may lie outside it. The
  // entry's sign is flipped to give a distance.
  const int used = content::ClampDistanceIndex((int8_t)index);
  if (used != index) *warning = "outside 0 to 3: the saver uses " + to_string(used);
  return "the scene's centre " + to_string((int)-scene::kDistanceTable[used]) +
         " units in front of the viewer (0 near to 3 far)";
}

std::string PerTick(int step, int tick, const char *what) {
  if (step == 0) return std::string("no turn ") + what;
  const char *unit = step == 1 || step == -1 ? " degree" : " degrees";
  char per_second[32];
  // A tick is in milliseconds: 2 degrees at 40 ms is 2 * 1000 / 40, shown as 50 a second. The
  // 1000.0 keeps fractions.
  snprintf(per_second, sizeof per_second, " (%g a second)", step * 1000.0 / tick);
  return to_string(step) + unit + " a tick " + what + per_second;
}

}  // namespace

std::array<SettingLine, content::kSettingsSize> DescribeSceneSettings(
    const content::SceneSettings &s) {
  const int tick = scene::TickPeriodMs(s.SlowTimer);
  // OrbitStep matters only when the object or at least one copy moves on the orbit; a negative
  // number of copies is none.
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
  // These indexes follow the order of the rows above, so moving a row means changing them too.
  lines[0].meaning = Shape(s.PictureCount, &lines[0].warning);
  lines[1].meaning = Copies(s.ExtraCopies, &lines[1].warning);
  lines[2].meaning = Distance(s.DistanceIndex, &lines[2].warning);
  lines[3].meaning = s.MainOrbits ? "the object circles the scene's centre"
                                  : "the object turns on the spot at the scene's centre";
  lines[4].meaning = circles ? (s.OrbitStep ? PerTick(s.OrbitStep, tick, "on the orbit")
                                            : "the orbit stands still")
                             : "nothing circles: no copies, and the object stays at the centre";
  return lines;
}

}  // namespace info
