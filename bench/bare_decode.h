// The JPEG library alone, for the benchmarks' floors: a stream decoded to
// memory as the library delivers it, read through the reading layer's
// error frame and file source as the saver reads it (the floors take a
// stream's size from the size probe, jpeg_size.h). Kept apart from the
// Win32 code, whose headers clash with the library's.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the stream at offset of the file at path, at eighths / 8 of its
// size, into one new block of memory (malloc) holding the whole picture as
// the library's default output gives it (no conversion, no row order
// changed), at least min_size bytes long. Returns the block, which the
// caller frees, or none when the file cannot be read, memory runs out or
// the library fails.
unsigned char *BareDecode(const char *path, int32_t offset, int eighths, size_t min_size);
