// Texture images: a loaded picture stretched by GDI into a square 32-bit
// bottom-up DIB section whose side is a power of two within the OpenGL
// implementation's maximum texture size and the window's bound.
#pragma once

#include <windows.h>

#include "packed_dib.h"
#include "texture_side.h"

// Turns the picture in *picture into a texture image, consuming it: the
// PackedDib is freed and *picture cleared. window is the scene window (its
// device context is the model for the memory device context); palette is
// the ScenePalette, or none on displays that need no palette. max_side is
// the largest side the image may have: the smaller of the OpenGL
// implementation's maximum texture size and the side this window's faces
// can use (TextureSideBound), read once by the caller.
//
// *side receives the side in pixels, *bitmap the DIB section (a bitmap left
// there by an earlier call is deleted first) and *pixels its first pixel:
// side × side pixels of blue, green, red and a fourth byte as GDI left it,
// row 0 the bottom of the picture. Returns 1 when the image was made; 0 when
// *picture held no PackedDib (no slot is touched), and 0 when no image can be
// made: a side of 0 (no picture size, a max_side of 0) or a DIB section
// that cannot be created. Then *side is 0 and *bitmap and *pixels are none,
// so that nothing can read or upload missing pixels.
int MakeTexture(HWND window, HPALETTE palette, int32_t max_side, PackedDib *picture, int *side,
                HBITMAP *bitmap, void **pixels);
