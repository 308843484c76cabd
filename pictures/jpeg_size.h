// The size a JPEG stream of a file declares, read from its header alone,
// so that a texture's side can be chosen before the picture is decoded.
// Only the C run-time's streams and the JPEG library: builds in both trees.
#pragma once

#include <cstdint>

// Reads the header of the stream whose SOI marker lies at offset in the
// file at data_path. Returns 1 with *width and *height set, or 0 (both 0)
// when the file cannot be opened, the offset cannot be sought to or the
// header is not one the library reads. The file is closed on every path.
int ReadJpegSize(const char *data_path, int32_t offset, uint32_t *width, uint32_t *height);
