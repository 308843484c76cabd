#include "picture_notes.h"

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

SaverNotes NotesOnContent(const writer::SaverContent &c) {
  SaverNotes notes;
  const std::string bytes = writer::LayOutSaverData(c);
  const info::SaverReport report =
      info::ReadSaverReport(content::MemoryContentFile(&bytes), (uint32_t)bytes.size(), "");
  for (const info::Finding &f : report.findings) {
    if (f.kind != info::FindingKind::kWarning) continue;
    if (f.slot >= 0 && f.slot < content::kPictureSlots)
      notes.pictures[f.slot] = f.words;
    else
      notes.others.push_back(f.words);
  }
  return notes;
}

std::string StoredPictureNote(const content::SceneSettings &settings, const std::string &stream) {
  // The picture alone in the first slot of a saver of that count: what the
  // look inside says of a stream does not depend on its slot.
  writer::SaverContent alone;
  alone.title = "Picture";
  alone.settings = settings;
  alone.pictures.assign(content::PictureSlotsUsed(settings.PictureCount), "");
  if (alone.pictures.empty()) alone.pictures.push_back("");
  alone.pictures[0] = stream;
  return NotesOnContent(alone).pictures[0];
}

std::string RefusedPictureNote(const std::string &photo, const std::string &refusal) {
  writer::SaverContent alone;
  alone.pictures = {photo};
  alone.settings.PictureCount = 1;
  const std::string note = NotesOnContent(alone).pictures[0];
  return note.empty() ? refusal : note;
}

const char *FaceOf(int index, int count) {
  const scene::Shape shape = scene::ShapeOf((int8_t)count);
  // By the number of faces: the face tables' addresses differ from one
  // translation unit to another.
  const char *const *names = shape.face_count == (int)std::size(kCubeFaceNames)      ? kCubeFaceNames
                             : shape.face_count == (int)std::size(kPyramidFaceNames) ? kPyramidFaceNames
                                                                                     : kPanelFaceNames;
  return index >= 0 && index < shape.face_count ? names[index] : "";
}

std::string ShapeText(int count) { return info::ShapeMeaning((int8_t)count); }

}  // namespace authoring
