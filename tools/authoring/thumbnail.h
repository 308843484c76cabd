// A picture's thumbnail for the window's list: its stored stream (upright,
// as the saver shows it) decoded small by the JPEG library and centred on a
// grey square.
#pragma once

#include <windows.h>

#include <string>

namespace authoring {

// A side × side bitmap compatible with the screen; nullptr when the stream
// cannot be decoded (the caller shows an empty square).
HBITMAP MakeThumbnail(const std::string &stream, int side);

}  // namespace authoring
