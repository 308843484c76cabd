// The pictures' texture objects, the scene's object compiled into display
// list 1, and the texture state its faces are drawn with.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "scene_state.h"

// The display list that holds the object.
constexpr GLuint kObjectList = 1;

// Uploads the texture image of each slot PictureCount fills that has one
// into a texture object of its own, once, with the texture parameters of
// SetSceneTextureParameters; the slot keeps the object's name in texture.
// The texture object holds the image from then on, so the slot's DIB
// section is deleted and its bitmap and pixels cleared. The objects go
// with the rendering context. Needs the context current, the unpack
// alignment at 1 and the alpha bytes at 255; leaves texture 0 bound.
void UploadSceneTextures(int8_t picture_count,
                         std::array<PictureSlot, content::kPictureSlots> &slots);

// Compiles kObjectList from the shape PictureCount gives and the slots'
// texture objects: ahead of each face the list binds that face's texture
// object. Face 0 always binds (texture 0, which holds no image and so
// leaves the face untextured, when its slot has no texture), every later
// face only when its slot has one; a face without a picture shows the
// texture bound last. Slots at or past PictureCount count as empty. Needs
// the rendering context current and texturing enabled.
void BuildObjectList(int8_t picture_count,
                     const std::array<PictureSlot, content::kPictureSlots> &slots);

// The parameters of the bound texture: clamped coordinates and nearest-texel
// filters (level 0 alone is needed).
void SetSceneTextureParameters();

// The texture state the object is drawn with: no coordinate generation,
// decal mode (a picture's colours unchanged by the lighting), the fastest
// perspective correction, and the parameters of the bound texture. Needs
// the rendering context current.
void SetSceneTextureState();
