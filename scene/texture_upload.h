// The pictures' texture objects: each texture image uploaded once, with
// all its levels, into an object of its own, with the parameters it is
// drawn with.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "texture_image.h"

// The filter for faces drawn smaller than their texture: within the level
// nearest the face's size, linear. The frame cost, the quality and the
// flicker between frames of GL_LINEAR_MIPMAP_NEAREST and
// GL_LINEAR_MIPMAP_LINEAR were measured side by side (docs/benchmarks.md):
// blending two levels as well costs a third more per frame near and gains
// little a viewer sees on a moving face, so one level it is.
constexpr GLint kSceneMinFilter = GL_LINEAR_MIPMAP_NEAREST;

// Uploads every level of image into a new texture object with the
// parameters of SetSceneTextureParameters, and returns its name; 0 for an
// image without texels, or when no object can be made (no current
// context). The image stays the caller's. Needs the unpack alignment at 1;
// leaves texture 0 bound.
GLuint UploadTextureImage(const TextureImage &image);

// The parameters of the bound texture: clamped coordinates, linear
// magnification and the mipmapped minification of kSceneMinFilter.
void SetSceneTextureParameters();
