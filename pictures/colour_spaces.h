// The colour spaces the picture extraction turns into the BMP's blue,
// green and red: what the JPEG library delivers for a colour stream (RGB,
// from YCbCr or stored so), for a gray one, and for a CMYK or YCCK one
// (CMYK, Adobe's inverted inks included). A stream that decodes to any
// other is refused. The extraction, the look inside a saver and the
// maker's stored photographs all ask here. Win32-free: its header clashes
// with the Windows headers.
#pragma once

#include <cstdio>

#include <jpeglib.h>

constexpr J_COLOR_SPACE kShownColourSpaces[] = {JCS_RGB, JCS_GRAYSCALE, JCS_CMYK};

// Whether a stream whose library output is out_color_space shows.
constexpr bool IsShownColourSpace(J_COLOR_SPACE out_color_space) {
  for (J_COLOR_SPACE shown : kShownColourSpaces)
    if (shown == out_color_space) return true;
  return false;
}
