#include "texture_upload.h"

void UploadSceneTextures(int8_t picture_count,
                         std::array<PictureSlot, content::kPictureSlots> &slots) {
  for (int i = 0; i < content::PictureSlotsUsed(picture_count); ++i) {
    PictureSlot &slot = slots[i];
    if (!slot.pixels || slot.side == 0) continue;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) continue;  // no context: the slot keeps its image
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, slot.side, slot.side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 slot.pixels);
    SetSceneTextureParameters();
    slot.texture = texture;
    if (slot.bitmap) DeleteObject(slot.bitmap);
    slot.bitmap = nullptr;
    slot.pixels = nullptr;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void SetSceneTextureParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}
