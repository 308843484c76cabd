/*
 * Gives a window's device context its OpenGL pixel format and derives a palette from that format
 * where one is needed. The format must be set first, because the palette is computed from the
 * channel bits and shifts read back from it. The palette made here is later realised from the
 * SceneState.
 */
#include "palette.h"

#include <memory>
#include <new>

#include "palette_entries.h"
#include "scene_state.h"

// CreateScenePalette hands dwFlags on unchanged, so the scene's own constant must match the
// Windows bit.
static_assert(scene::kNeedPaletteFlag == PFD_NEED_PALETTE, "the same flag");

int ChooseScenePixelFormat(HDC dc) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = (BYTE)(GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL));
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  return format != 0 && SetPixelFormat(dc, format, &pfd) ? 1 : 0;
}

HPALETTE CreateScenePalette(HDC dc) {
  PIXELFORMATDESCRIPTOR pfd = {};
  const int format = GetPixelFormat(dc);
  if (format == 0 || !DescribePixelFormat(dc, format, sizeof pfd, &pfd)) return nullptr;
  const scene::PixelLayout layout = {pfd.dwFlags,   pfd.cColorBits, pfd.cRedBits,
                                     pfd.cRedShift, pfd.cGreenBits, pfd.cGreenShift,
                                     pfd.cBlueBits, pfd.cBlueShift};
  scene::PaletteColors colors;
  if (!scene::ComputePaletteColors(layout, &colors)) return nullptr;

  // LOGPALETTE already contains one entry, hence the one less: 8 bytes and 255 further entries of
  // 4 make 1028.
  const size_t size = sizeof(LOGPALETTE) + (scene::kPaletteSize - 1) * sizeof(PALETTEENTRY);
  std::unique_ptr<BYTE[]> room(new (std::nothrow) BYTE[size]);
  if (!room) return nullptr;
  LOGPALETTE *palette = reinterpret_cast<LOGPALETTE *>(room.get());
  palette->palVersion = 0x300;
  palette->palNumEntries = scene::kPaletteSize;
  for (int i = 0; i < scene::kPaletteSize; ++i)
    palette->palPalEntry[i] = {colors[i].red, colors[i].green, colors[i].blue, 0};
  // CreatePalette copies the entries, so the room can be freed on return.
  return CreatePalette(palette);
}

LRESULT RealizeScenePalette(HWND window, const SceneState &state) {
  if (!state.Palette) return 0;
  HDC dc = GetDC(window);
  HPALETTE previous = SelectPalette(dc, state.Palette, FALSE);
  const UINT changed = RealizePalette(dc);
  // Making the context current on the realised device context lets it pick
  // up the new colours.
  wglMakeCurrent(dc, state.Context);
  wglMakeCurrent(nullptr, nullptr);
  // The previous palette goes back before the release, so the device context no longer holds the
  // scene's.
  SelectPalette(dc, previous, TRUE);
  ReleaseDC(window, dc);
  // GDI_ERROR is no count of changed entries.
  if (changed == GDI_ERROR) return 0;
  if (changed != 0) InvalidateRect(window, nullptr, TRUE);
  return (LRESULT)changed;
}
