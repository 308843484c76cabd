// The pictures' texture objects: each texture image uploaded once into an
// object of its own, with the parameters it is drawn with.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "scene_state.h"

// Uploads the texture image of each slot PictureCount fills that has one
// into a texture object of its own, once, with the texture parameters of
// SetSceneTextureParameters; the slot keeps the object's name in texture.
// The texture object holds the image from then on, so the slot's DIB
// section is deleted and its bitmap and pixels cleared. The objects go
// with the rendering context. Needs the context current, the unpack
// alignment at 1 and the alpha bytes at 255; leaves texture 0 bound.
void UploadSceneTextures(int8_t picture_count,
                         std::array<PictureSlot, content::kPictureSlots> &slots);

// The parameters of the bound texture: clamped coordinates and nearest-texel
// filters (level 0 alone is needed).
void SetSceneTextureParameters();
