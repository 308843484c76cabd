/*
 * Finds out what a saver would fail to show by running the look inside on content bytes held in
 * memory and picking the warnings out of its text report. The two single-picture functions wrap
 * one stream in a saver of its own and take the first picture's note, so both go through
 * CheckSaverContent. Each check overwrites the caller's scratch file from its start. FaceOf and
 * ShapeText need no report and answer from the count alone.
 */
#include "picture_notes.h"

#include <cstring>
#include <iterator>

#include "face_tables.h"
#include "saver_info.h"
#include "settings_info.h"

namespace authoring {
namespace {

// The faces' names in the order of the scene's face tables, where face i
// shows the picture of slot i.
constexpr const char *kPanelFaceNames[] = {"front", "back"};
constexpr const char *kPyramidFaceNames[] = {"front side", "back side", "left side",
                                             "right side", "base"};
constexpr const char *kCubeFaceNames[] = {"front", "back", "left", "right", "top", "bottom"};
static_assert(std::size(kPanelFaceNames) == std::size(scene::kPanelFaces) &&
                  std::size(kPyramidFaceNames) == std::size(scene::kPyramidFaces) &&
                  std::size(kCubeFaceNames) == std::size(scene::kCubeFaces),
              "a name for every face");

}  // namespace

SaverNotes CheckSaverContent(const writer::SaverContent &c, FILE *scratch) {
  SaverNotes notes;
  const std::string bytes = writer::LayOutSaverData(c);
  const content::ContentFile f = content::MemoryContentFile(&bytes);
  rewind(scratch);
  info::PrintSaverInfo(f, (uint32_t)bytes.size(), "", scratch);
  fflush(scratch);
  const long end = ftell(scratch);
  rewind(scratch);
  char line[1024];
  constexpr char kWarning[] = "  warning: ";
  constexpr char kPicture[] = "picture ";
  // The scratch file is not truncated between checks, so the tail of a longer earlier report may
  // follow this one; end keeps the loop from reading it.
  while (ftell(scratch) < end && fgets(line, sizeof line, scratch)) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.compare(0, sizeof kWarning - 1, kWarning)) continue;
    text.erase(0, sizeof kWarning - 1);
    int n = 0, used = 0;
    // "picture 2 is cut" gives n = 2 and used = 2 (the digit and the blank after it), so "is cut"
    // goes to pictures[1]. A number outside the slots falls to the others, and a later warning on
    // the same picture replaces the earlier one.
    if (!text.compare(0, sizeof kPicture - 1, kPicture) &&
        sscanf(text.c_str() + sizeof kPicture - 1, "%d %n", &n, &used) == 1 && used > 0 && n >= 1 &&
        n <= content::kPictureSlots)
      notes.pictures[n - 1] = text.substr(sizeof kPicture - 1 + used);
    else
      notes.others.push_back(text);
  }
  return notes;
}

std::string StoredPictureNote(const content::SceneSettings &settings, const std::string &stream,
                              FILE *scratch) {
  // The picture alone in the first slot of a saver of that count: what the
  // look inside says of a stream does not depend on its slot.
  writer::SaverContent alone;
  alone.title = "Picture";
  alone.settings = settings;
  alone.pictures.assign(content::PictureSlotsUsed(settings.PictureCount), "");
  // A count that uses no slot would leave no element for the stream to go into.
  if (alone.pictures.empty()) alone.pictures.push_back("");
  alone.pictures[0] = stream;
  return CheckSaverContent(alone, scratch).pictures[0];
}

std::string RefusedPictureNote(const std::string &photo, const std::string &refusal,
                               FILE *scratch) {
  writer::SaverContent alone;
  alone.pictures = {photo};
  alone.settings.PictureCount = 1;
  const std::string note = CheckSaverContent(alone, scratch).pictures[0];
  return note.empty() ? refusal : note;
}

const char *FaceOf(int index, int count) {
  const scene::Shape shape = scene::ShapeOf((int8_t)count);
  const char *const *names = shape.faces == scene::kCubeFaces      ? kCubeFaceNames
                             : shape.faces == scene::kPyramidFaces ? kPyramidFaceNames
                                                                   : kPanelFaceNames;
  return index >= 0 && index < shape.face_count ? names[index] : "";
}

std::string ShapeText(int count) {
  content::SceneSettings s{};
  s.PictureCount = (int8_t)count;
  // Relies on DescribeSceneSettings putting the shape in its first entry.
  return info::DescribeSceneSettings(s)[0].meaning;
}

}  // namespace authoring
