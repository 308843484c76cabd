/*
 * Turns a decoded picture and its smaller levels into an OpenGL texture object, bound before the
 * rest because level images and parameters both go to the bound texture.
 */
#include "texture_upload.h"

GLuint UploadTextureImage(const TextureImage &image) {
  if (!image.texels || image.side == 0) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;  // no context
  glBindTexture(GL_TEXTURE_2D, texture);
  // The mipmapped minification filter needs the levels complete down to side 1; with one missing,
  // OpenGL would draw the faces untextured.
  for (int level = 0; level < TextureLevelCount(image.side); level++) {
    const GLsizei side = TextureLevelSide(image.side, level);
    glTexImage2D(GL_TEXTURE_2D, level, 4, side, side, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                 TextureLevel(image, level));
  }
  SetSceneTextureParameters();
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

void SetSceneTextureParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, kSceneMinFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}
