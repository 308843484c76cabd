// Whether the saver runs in a preview, told from its windows alone: the
// screen-saver library makes the preview's saver window a child of the
// host window and the full-screen one a window without parent, and the
// saver window holds the scene windows. The saver window and its scene
// windows both ask here, so that they never disagree.
#pragma once

#include <windows.h>

// The saver window runs as a preview: it has a parent, the host.
inline bool IsPreviewSaverWindow(HWND saver) { return GetParent(saver) != nullptr; }

// The scene window runs full screen: it sits in a saver window that is
// not a preview.
inline bool SceneRunsFullScreen(HWND scene) {
  const HWND saver = GetParent(scene);
  return saver && !IsPreviewSaverWindow(saver);
}
