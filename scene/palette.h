// The scene window's pixel format and, on 8-bit palette displays, its
// logical palette.
#pragma once

#include <windows.h>

#include "scene_state.h"

// Asks for the format closest to a double-buffered RGBA OpenGL window of the
// device's colour depth with a 16-bit depth buffer, and sets it on dc.
// Returns 1 when a format was set, 0 otherwise (the window then gets no
// rendering context and shows no scene).
int ChooseScenePixelFormat(HDC dc);

// The ScenePalette for the format set on dc: 256 entries from the format's
// channel layout when it is an 8-bit format that needs a palette, with
// twelve fixed colours on the 3-3-2 layout; none for any other format or
// when no room could be had.
HPALETTE CreateScenePalette(HDC dc);

// Realises the scene's ScenePalette in the foreground on a device context of the
// window and returns how many system-palette entries changed; when any did,
// invalidates the window (erasing it) so the scene is drawn again in the new
// colours. Returns 0 and changes nothing when there is no palette.
LRESULT RealizeScenePalette(HWND window, const SceneState &state);
