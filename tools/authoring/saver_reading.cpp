/*
 * Takes a content file apart again: the settings and texts come first, then the settings' picture
 * count decides how many offsets are cut into streams. Unreadable scene settings return before r
 * is touched, but a bad picture offset returns with r already partly filled.
 */
#include "saver_reading.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "saver_data.h"

namespace authoring {

std::string ReadSaverChoices(const std::string &bytes, const std::string &name,
                             const std::string &label, maker::MakerRequest *r) {
  const content::ContentFile f = content::MemoryContentFile(&bytes);
  content::SceneContent scene;
  if (!content::ReadSceneContent(f, &scene)) return "it ends before the scene settings";
  std::string title, description;
  content::ReadDialogTexts(f, &title, &description);
  r->content.banner = content::ReadBannerText(f);
  r->content.description = description;
  r->content.settings = scene.settings;
  r->title = title == name ? "" : title;
  r->have_title = !r->title.empty();
  r->name = name;

  // Each stream runs from its offset to the next stream's start or the
  // file's end: the maker lays them out one after another.
  const int used = content::PictureSlotsUsed(scene.settings.PictureCount);
  std::vector<uint32_t> starts(scene.jpeg_offsets.begin(), scene.jpeg_offsets.begin() + used);
  starts.push_back((uint32_t)bytes.size());
  std::sort(starts.begin(), starts.end());
  r->picture_paths.clear();
  r->stored_pictures.clear();
  for (int i = 0; i < used; i++) {
    const uint32_t start = scene.jpeg_offsets[i];
    if (start == 0 || start >= bytes.size()) return "picture " + std::to_string(i + 1) + " has no stream";
    // The file's size is in starts and lies above start, so an end is found. Offsets 100 and 500
    // in a file of 900 bytes give two streams of 400 bytes; slots sharing an offset get the same
    // stream.
    const uint32_t end = *std::upper_bound(starts.begin(), starts.end(), start);
    r->picture_paths.push_back(label + " #" + std::to_string(i + 1));
    r->stored_pictures.push_back(bytes.substr(start, end - start));
  }
  return "";
}

}  // namespace authoring
