// A small window with a double-buffered RGBA pixel format and a current
// OpenGL rendering context, for the operations that ask OpenGL for its
// limits.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pictures_test {

class GlWindow {
 public:
  GlWindow();
  ~GlWindow();
  GlWindow(const GlWindow &) = delete;
  GlWindow &operator=(const GlWindow &) = delete;
  bool ok() const { return context_ != nullptr; }
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

// A 32-bit top-down DIB section selected into a memory device context, to
// draw into and read back.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas &) = delete;
  Canvas &operator=(const Canvas &) = delete;
  HDC dc() const { return dc_; }
  // 0xRRGGBB of pixel (x, y), y = 0 the top row.
  uint32_t Pixel(int x, int y) const;

 private:
  int width_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  const uint32_t *pixels_ = nullptr;
};

}  // namespace pictures_test
