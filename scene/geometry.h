// The scene's object compiled into display list 1, and the texture state
// its faces are drawn with.
#pragma once

#include <windows.h>
#include <GL/gl.h>

#include "scene_state.h"

// The display list that holds the object.
constexpr GLuint kObjectList = 1;

// Compiles kObjectList from the shape PictureCount gives and the slots'
// texture objects: ahead of each face the list binds that face's texture
// object. Face 0 always binds (texture 0, which holds no image and so
// leaves the face untextured, when its slot has no texture), every later
// face only when its slot has one; a face without a picture shows the
// texture bound last. Slots at or past PictureCount count as empty. Needs
// the rendering context current and texturing enabled.
void BuildObjectList(int8_t picture_count,
                     const std::array<PictureSlot, content::kPictureSlots> &slots);

// The texture state the object is drawn with: no coordinate generation,
// decal mode (a picture's colours unchanged by the lighting), the fastest
// perspective correction, and the parameters of the bound texture. Needs
// the rendering context current.
void SetSceneTextureState();
