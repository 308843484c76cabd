// The scene's motion and drawing: the handlers the scene window calls for
// its timer ticks, its size changes and its paints.
#pragma once

#include <windows.h>

#include "scene_state.h"

// Each takes the state of the scene window it handles.

// WM_TIMER: turns the spin and orbit angles on by their steps and
// invalidates the window without erasing, so that a paint follows. Touches
// no OpenGL state. Returns 0.
LRESULT AdvanceScene(HWND window, SceneState *state);

// WM_SIZE: sets the projection (55 degrees, the aspect of width and height,
// near 1, far 50) and the viewport, and switches on lighting, depth
// testing, back-face culling and normalisation; then invalidates the window,
// erasing it. Returns 0.
LRESULT SetUpView(HWND window, const SceneState &state, int width, int height);

// WM_PAINT: draws one frame with the scene's palette realised and swaps the
// buffers. Returns 0.
LRESULT DrawScene(HWND window, const SceneState &state);

// The drawing part of a frame, with the rendering context current: clears
// the buffers and draws the main object and the copies ExtraCopies asks for,
// without flushing or swapping.
void DrawSceneObjects(const SceneState &state);
