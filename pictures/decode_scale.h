// The scale a JPEG picture is decoded at: the JPEG library decodes at 1/8,
// 1/4 and 1/2 of full size in a fraction of the time and memory, and a
// texture needs no more pixels than its side. Without Win32, so it builds
// and is tested natively.
#pragma once

#include <cstdint>

// The picture size the library delivers at 1/denominator: each side
// rounded up.
uint32_t ScaledSide(uint32_t full, int denominator);

// The denominator (8, 4, 2, or 1 for full size) of the smallest scaling of
// a width × height picture whose output is still at least the texture side
// the full picture gets within max_side (TextureSide) in both directions,
// and gets that same side itself. A max_side of 0 or below asks for full
// size.
int DecodeScaleDenominator(uint32_t width, uint32_t height, int32_t max_side);
