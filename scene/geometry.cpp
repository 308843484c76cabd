#include "geometry.h"

#include "face_tables.h"

void BuildObjectList(int8_t picture_count,
                     const std::array<PictureSlot, content::kPictureSlots> &slots) {
  const scene::Shape shape = scene::ShapeOf(picture_count);
  // Only the slots the count fills hold pictures of this saver; a panel
  // with a count of 1 thus shows picture 0 on both sides. A slot without
  // pixels has no texture, whatever its side says.
  const int slots_used = content::PictureSlotsUsed(picture_count);
  glNewList(kObjectList, GL_COMPILE);
  for (int i = 0; i < shape.face_count; ++i) {
    const scene::Face &face = shape.faces[i];
    const PictureSlot *slot = i < slots_used ? &slots[i] : nullptr;
    const GLsizei side = slot && slot->pixels ? slot->side : 0;
    if (i == 0 || side != 0) {
      glTexImage2D(GL_TEXTURE_2D, 0, 4, side, side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                   side != 0 ? slot->pixels : nullptr);
    }
    glBegin(GL_POLYGON);
    glNormal3d(face.normal[0], face.normal[1], face.normal[2]);
    for (int v = 0; v < face.vertex_count; ++v) {
      const scene::FaceVertex &p = face.vertices[v];
      glTexCoord2d(p.s, p.t);
      glVertex3d(p.x, p.y, p.z);
    }
    glEnd();
  }
  glEndList();
}

void SetSceneTextureState() {
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}
