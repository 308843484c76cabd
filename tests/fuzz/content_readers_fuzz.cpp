// Any bytes as a content file, through the three readers that read it field
// by field (the banner, the scene's fields and picture table, the dialog's
// texts). The sanitizers catch any read outside the bytes given.
#include <cstring>
#include <string>

#include "saver_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The interesting fields start at 3584: the input is placed there, behind
  // an authoring area the readers never look at.
  std::string file(content::kBannerOffset, '\0');
  file.append((const char *)data, size);
  content::ContentFile f = content::MemoryContentFile(&file);

  std::string banner = content::ReadBannerText(f);
  if (banner.size() > content::kBannerSize) __builtin_trap();

  content::SceneContent scene;
  if (content::ReadSceneContent(f, &scene)) {
    for (int i = content::PictureSlotsUsed(scene.settings.PictureCount); i < content::kPictureSlots; i++)
      if (scene.jpeg_offsets[i] != 0) __builtin_trap();
    for (uint32_t offset : scene.jpeg_offsets)
      if (offset >= 0x80000000u) __builtin_trap();
  }
  std::string title, description;
  content::ReadDialogTexts(f, &title, &description);
  if (title.size() > 0xFFFF || description.size() > 0xFFFF) __builtin_trap();
  return 0;
}
