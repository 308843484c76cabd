// The 3DOpenGLWnd window: loads a saver's scene when it is created, runs it
// on its timer and releases everything when it is destroyed. Its
// lpCreateParams is the SceneGroup the window is created in, or none for a
// window alone.
#pragma once

#include <windows.h>

LRESULT CALLBACK SceneWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
