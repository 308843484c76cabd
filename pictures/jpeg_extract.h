// JPEG extraction: one JPEG stream of a file, decoded from its offset
// straight into a packed picture in memory, the block a 24-bit bottom-up
// bitmap is drawn from, read through the JPEG reading layer
// (jpeg_reading.h). Only the C run-time's streams and the JPEG library are
// used, so this builds in both trees. Each call has its own decompressor and
// error frame, so calls may run on several threads at once.
#pragma once

#include <cstdint>

// Where a picture's block comes from and goes back to: the global allocator
// in the saver, the C allocator in the native tests and fuzzers. allocate
// need not zero the block: the extraction writes every byte of it.
struct PictureMemory {
  void *(*allocate)(uint32_t size);  // nullptr when memory runs out
  void (*release)(void *block);
};

// How an extraction that runs beside others takes its turn. Every hook may
// be null: the extraction then goes ahead at once and never stops.
struct ExtractionTurns {
  void *context;
  // Called once the stream's header is read with the bytes the decoding
  // will hold at once; may wait for others to finish.
  // Returns 1 to go on, 0 to stop without decoding.
  int (*begin)(void *context, uint64_t bytes);
  // Called once for every begin that returned 1, when the decoding ends.
  void (*end)(void *context, uint64_t bytes);
  // Asked often while the library works: for every row, and for a stream of
  // several scans for every row of blocks it takes in before the first row.
  // Non-zero stops the decoding, which then fails.
  int (*stopped)(void *context);
};

// Decodes the stream whose SOI marker lies at offset in the file at
// data_path into a new block of memory: the 40-byte info header of a 24-bit
// bottom-up bitmap (biSizeImage filled in, no colour table), then its rows,
// each padded with zero bytes to a multiple of 4, the bottom row first,
// each pixel blue, green, red. max_side is the largest texture side the
// picture may get: the picture is decoded at the smallest of the library's
// scalings that still gives it its texture side (DecodeScaleEighths); 0
// or below decodes it at full size. Whatever follows the stream's EOI marker
// is not read as part of it.
//
// Returns the block, which the caller owns, or nullptr when the data file
// cannot be opened, the offset cannot be sought to, the library meets a
// fatal error, the picture's bitmap at full size would pass the 4 GB a
// bitmap file's size field holds, the memory cannot be had, or turns stops
// it. The file is closed and the decompressor destroyed on every path, and
// no block is left allocated on failure. A stream cut short or damaged
// where the library can go on is only a warning: its picture is returned.
//
// Streams of one component (grayscale) and of four (CMYK, or YCCK, which the
// library delivers as CMYK) are converted to blue, green, red so that such a
// photo shows like any other.
void *ExtractJpegToDib(const char *data_path, int32_t offset, int32_t max_side,
                       const PictureMemory &memory, const ExtractionTurns *turns = nullptr);
