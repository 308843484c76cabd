// The scale a JPEG picture is decoded at: the JPEG library decodes at M/8
// of full size, M from 1 to 8 (its scaled inverse DCT turns each block of
// 8 x 8 straight into M x M pixels), in a fraction of the time and memory,
// and a texture needs no more pixels than its side. Without Win32, so it
// builds and is tested natively.
#pragma once

#include <cstdint>

// The scale is eighths / kDecodeScaleDenominator: the library's scale_num
// and scale_denom.
constexpr int kDecodeScaleDenominator = 8;

// The picture size the library delivers at eighths / 8: each side rounded
// up.
uint32_t ScaledSide(uint32_t full, int eighths);

// The eighths (1 to 8, 8 for full size) of the smallest scaling of a
// width × height picture whose output is still at least the texture side
// the full picture gets within max_side (TextureSide) in both directions,
// and gets that same side itself. Every eighth counts, not only the halvings: where 1/2 falls a little
// short of the side (a 24 MP photograph of 6000 x 4000 for a side of 2048,
// 3000 x 2000), the next halving up is full size, twice the side each way
// and four times the memory, where 5/8 gives 3750 x 2500. A max_side of 0
// or below asks for full size.
int DecodeScaleEighths(uint32_t width, uint32_t height, int32_t max_side);
