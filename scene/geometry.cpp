/*
 * Records the object's faces, with their texture bindings, in a display list that each drawn
 * object replays. Which picture a face shows is settled while the list is compiled, so a change of
 * slots shows after the list is built again.
 */
#include "geometry.h"

#include "face_tables.h"
#include "texture_upload.h"

void BuildObjectList(int8_t picture_count,
                     const std::array<PictureSlot, content::kPictureSlots> &slots) {
  const scene::Shape shape = scene::ShapeOf(picture_count);
  // A slot without a texture object has no picture, whatever its side
  // says. A face that shows another face's picture keeps its texture bound.
  std::array<bool, content::kPictureSlots> has_picture = {};
  for (int i = 0; i < content::kPictureSlots; ++i)
    has_picture[i] = slots[i].side != 0 && slots[i].texture != 0;
  const scene::FacePictures on = scene::PicturesOnFaces(picture_count, has_picture);
  glNewList(kObjectList, GL_COMPILE);
  for (int i = 0; i < shape.face_count; ++i) {
    const scene::Face &face = shape.faces[i];
    // With five pictures and slot 2 empty, on is 0, 1, 1, 3, 4: face 2 binds nothing and keeps
    // texture 1. Face 0 binds even without a picture, or a replay would start with the last face's
    // texture.
    if (i == 0 || on[i] == i) glBindTexture(GL_TEXTURE_2D, on[i] >= 0 ? slots[on[i]].texture : 0);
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
  SetSceneTextureParameters();
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
}
