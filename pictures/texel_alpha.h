// The alpha bytes of a texture image, without Win32: the scene window and
// the scene benchmark share it.
#pragma once

#include <cstdint>

// Sets the fourth byte (alpha) of each of the side × side texels of 4 bytes
// at pixels to 255; the other three bytes are left as they are.
void SetTexelsOpaque(void *pixels, int32_t side);
