/*
 * Gives tests a real OpenGL context and a bitmap whose pixels they can read back. Window setup
 * runs in a fixed order, window, device context, pixel format, rendering context, and stops at the
 * first failure; teardown then releases in reverse only what was obtained.
 */
#include "gl_window.h"

#include <cstdint>

namespace pictures_test {

namespace {

const char kClassName[] = "PicturesTestGl";

ATOM RegisterGlClass() {
  WNDCLASSA wc = {};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc);
}

}  // namespace

GlWindow::GlWindow() {
  // Registered once per process, since registering the same class name again would fail.
  static ATOM atom = RegisterGlClass();
  if (!atom) return;
  window_ = CreateWindowA(kClassName, "pictures", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
  if (!window_) return;
  dc_ = GetDC(window_);
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc_, &pfd);
  if (!format || !SetPixelFormat(dc_, format, &pfd)) return;
  context_ = wglCreateContext(dc_);
  // ok() looks only at context_, so a context that cannot be made current is dropped.
  if (context_ && !wglMakeCurrent(dc_, context_)) {
    wglDeleteContext(context_);
    context_ = nullptr;
  }
}

GlWindow::~GlWindow() {
  if (context_) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }
  if (dc_) ReleaseDC(window_, dc_);
  if (window_) DestroyWindow(window_);
}

Canvas::Canvas(int width, int height) : width_(width) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  dc_ = CreateCompatibleDC(nullptr);
  void *bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  pixels_ = (const uint32_t *)bits;
  previous_ = SelectObject(dc_, bitmap_);
  PatBlt(dc_, 0, 0, width, height, BLACKNESS);
}

Canvas::~Canvas() {
  // A bitmap cannot be deleted while selected, so the old one goes back first.
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

uint32_t Canvas::Pixel(int x, int y) const {
  // GDI may batch drawing calls, so they must finish before memory is read.
  GdiFlush();
  return pixels_[(size_t)y * width_ + x] & 0xFFFFFF;
}

}  // namespace pictures_test
