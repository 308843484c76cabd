// The pictures' texture objects: each texture image uploaded once, with
// all its levels, into an object of its own, with the parameters it is
// drawn with.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "texture_image.h"

// The filter for faces drawn smaller than their texture: the level nearest
// the face's size, sampled linearly. Measured on a cube of photographs
// circling near with two copies (docs/benchmarks.md): against frames drawn
// at 4 x 4 the size, it gains 9 dB over a stretch that drops rows and
// columns sampled texel by texel, and cuts the pixels that flicker between
// frames by four fifths, at less CPU a frame than that costs; blending two
// levels as well (GL_LINEAR_MIPMAP_LINEAR)
// gains 0.7 dB more and a fifth less flicker, for a quarter more CPU a
// frame, which a software renderer pays on every frame.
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
