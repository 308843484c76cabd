// The scene's object compiled into display list 1, and the texture state
// its faces are drawn with.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "scene_state.h"

// The display list that holds the object.
constexpr GLuint kObjectList = 1;

// Compiles kObjectList from the shape PictureCount gives and the pictures
// of the slots: ahead of each face the list specifies that face's texture
// image, so a call of the list re-specifies the context's one 2-D texture
// face by face. Face 0 always specifies its image (an empty one when its
// slot has no texture), every later face only when its slot has one; a
// face without a picture shows the image specified last. Slots at or past
// PictureCount count as empty. Needs the rendering context current,
// texturing enabled, the unpack alignment at 1 and the alpha bytes at 255.
void BuildObjectList(int8_t picture_count,
                     const std::array<PictureSlot, content::kPictureSlots> &slots);

// The texture state the object is drawn with: no coordinate generation,
// decal mode (a picture's colours unchanged by the lighting), clamped
// coordinates, nearest-texel filters (level 0 alone is needed) and the
// fastest perspective correction. Needs the rendering context current.
void SetSceneTextureState();
