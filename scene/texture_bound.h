// How large a texture the scene's faces can use in a window: no Win32 and
// no OpenGL, so it builds natively (quick tests, tools).
#pragma once

#include <cstdint>

#include "saver_data.h"

// The largest texture side, a power of two, that any face of the shape
// PictureCount gives can use in a client area of client_width ×
// client_height pixels with these settings: the most pixels a face can
// cover along either of its texture directions, found from the nearest its
// points can come to the viewer (the distance DistanceIndex gives, the
// orbits of the objects drawn, every face turned in any way) and the
// projection, and never more than the client area's diagonal, rounded up
// to a power of two. At least 1, so every picture that has a side keeps
// one; 1 for a client area without height or width.
int32_t TextureSideBound(const content::SceneSettings &settings, int32_t client_width,
                         int32_t client_height);
