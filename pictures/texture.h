// Texture images of loaded pictures: a PackedDib averaged into a square
// image whose side is a power of two within the OpenGL implementation's
// maximum texture size and the window's bound. No GDI is involved, so it
// runs on any thread.
#pragma once

#include <windows.h>

#include "packed_dib.h"
#include "texture_image.h"
#include "texture_side.h"

// Turns the picture in *picture into level 0 of a texture image
// (AverageIntoTexture), consuming it: the PackedDib is freed and *picture
// cleared. max_side is the largest side the image may have: the smaller of
// the implementation's maximum texture size and the side this window's
// faces can use (TextureSideBound), read once by the caller; within it the
// side is TextureSide's for the picture. The smaller levels are left for
// BuildTextureLevels.
//
// Returns the image; an image of side 0 when *picture held no PackedDib
// (nothing is touched), and when no image can be made: a side of 0 (no
// picture size, a max_side of 0), a picture that is not of 24 bits a pixel
// or whose block is shorter than its rows, or memory that cannot be had.
TextureImage MakeTexture(int32_t max_side, PackedDib *picture);

// The same image, the picture left as it was (and the caller's).
TextureImage AverageTexture(int32_t max_side, PackedDib picture);
