// Reading a bitmap's headers and colour table from a file, without Win32,
// for the tests' bitmap loader: ReadPackedDibHeader (dib_file_loader.h)
// hands it the reads and seeks of a file opened with OpenFile and the
// global allocator, the native tests and fuzzers a block of memory and the
// C allocator.
#pragma once

#include <cstdint>

#include "dib_file_header.h"

// Where a seek counts from, as for _llseek.
constexpr int kDibSeekBegin = 0;
constexpr int kDibSeekCurrent = 1;

struct DibSource {
  void *file;
  // Reads up to size bytes at the position and moves past them; returns how
  // many were read (0 at the end or on an error).
  uint32_t (*read)(void *file, void *buffer, uint32_t size);
  // Moves by offset from the origin; returns the new position, or -1 when
  // the move fails (the position then stays where it was).
  int32_t (*seek)(void *file, int32_t offset, int origin);
};

// A zero-filled block of size bytes, or nullptr when memory runs out.
using DibAllocateFn = void *(*)(uint32_t size);

// Reads the 14-byte file header (when the file has one: it starts with
// "BM"), the info header, which a 12-byte core header is widened into, and
// the colour table (or a BI_BITFIELDS bitmap's three masks) into a new block
// from allocate: the completed 40-byte header followed by room for the
// colour entries as quads, and for 12 mask bytes more with bit counts of 16
// and 32. The file is left at the first pixel byte: the file header's offset
// when there is one, else right behind the table. Returns nullptr when fewer
// than 40 header bytes can be read, the header is of another size (64, 108,
// 124 bytes), it describes no image that can be held (CompleteDibHeader) or
// allocate fails. Short reads of the table are not reported: what the file
// lacks stays zero.
void *ReadDibHeaderBlock(const DibSource &source, DibAllocateFn allocate);
