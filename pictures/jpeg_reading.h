// Reading JPEG streams with the JPEG library, the one way every program
// here does it: the extraction, the size probe, the look inside a saver,
// the authoring window's thumbnails, the writer's check and the maker's
// stored photographs. It holds the error frame the library's fatal errors
// return to, the sources a stream is read from (a file from an offset on,
// bytes in memory, a stream inside a content file), the scale a picture is
// decoded at, the conversion of every shown colour space to blue, green,
// red, and the memory a decoding holds. Only the C run-time's streams and
// the JPEG library: builds in every tree, and no Win32 (its headers clash
// with the library's).
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

#include "saver_data.h"

// The library's standard error manager, with its fatal exit returning to
// the frame of RunJpegSteps instead of ending the program, and nothing
// printed: the fatal error's code and words, else the first warning's
// words, are kept here for whoever reports them. pub.num_warnings counts
// the warnings.
struct JpegErrors {
  jpeg_error_mgr pub;
  jmp_buf resume;
  int code;                       // the fatal error's message code; 0 when none
  char message[JMSG_LENGTH_MAX];  // the fatal error's words, else the first warning's
};

// Readies errors and returns the manager to put in a decompressor's or a
// compressor's err (both may share it).
jpeg_error_mgr *UseJpegErrors(JpegErrors *errors);

// The value RunJpegSteps gives after a fatal error or a stop.
constexpr int kJpegStepsFailed = -1;

// Calls steps(context) in the one frame the library's fatal errors return
// to. Control leaves the library through longjmp, so nothing in the steps'
// own frames may own a resource or have a destructor: they work on plain
// records, and whatever must be released on failure lies in memory the
// caller sees, released after this returns. Returns the steps' value, or
// kJpegStepsFailed when the library met a fatal error or the steps called
// StopJpegSteps.
int RunJpegSteps(JpegErrors *errors, int (*steps)(void *context), void *context);

// Leaves the running steps at once through the frame, without a message:
// a stop asked from outside is no fault of the stream.
[[noreturn]] void StopJpegSteps(j_common_ptr cinfo);

// A stream inside a content file, read through the file's own reader in
// pieces as far as the decoder wants it. Like the library's own file
// source, it reads on past a stream that lacks its end marker into
// whatever follows it, and at the file's end gives the decoder an end
// marker and a warning.
struct JpegContentSource {
  jpeg_source_mgr pub;
  const content::ContentFile *file;
  uint32_t next;  // file offset of the next piece
  bool ran_out;   // the file ended before the stream did
  JOCTET piece[64 * 1024];
};

// The bytes the decoder has taken from the source so far.
uint32_t JpegContentBytesRead(const JpegContentSource &source, uint32_t start);

// One decompressor and the source it reads: a file from an offset on (read
// through the C run-time with a large buffer), bytes in memory, or a stream
// inside a content file. Open, run the steps, close.
struct JpegDecoder {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  FILE *file;                         // the file source's; closed by CloseJpegDecoder
  const unsigned char *bytes;         // the memory source's
  size_t size;
  JpegContentSource *content;         // the content file source's, the caller's record
};

// Opens the file at path and seeks to offset. Returns 0, with nothing left
// open, when the file cannot be opened, the offset is negative (it names no
// stream) or cannot be sought to: a failed seek would otherwise leave the
// file at its start and decode whatever stream lies there.
int OpenJpegFile(JpegDecoder *d, const char *path, int32_t offset);
// The size bytes at bytes, which stay the caller's while the decoder runs.
void OpenJpegMemory(JpegDecoder *d, const void *bytes, size_t size);
// The stream at offset of the content file f, read into *source (the
// caller's record; a large one, so rather not on a worker's stack).
void OpenJpegContent(JpegDecoder *d, const content::ContentFile &f, uint32_t offset,
                     JpegContentSource *source);

// Runs steps(d, context) in the error frame, after creating the
// decompressor and giving it the source. Returns the steps' value or
// kJpegStepsFailed.
int DecodeJpeg(JpegDecoder *d, int (*steps)(JpegDecoder *d, void *context), void *context);

// Destroys the decompressor and closes the file, on every path.
void CloseJpegDecoder(JpegDecoder *d);

// Sets the scale a picture is decoded at once its header is read: the
// smallest of the library's scales that still gives the texture side the
// picture gets within max_side (DecodeScaleEighths; 0 or below: full
// size), and the output size at that scale.
void ChooseJpegScale(j_decompress_ptr cinfo, int32_t max_side);

// Asks the library for rows of blue, green, red. A colour stream the
// library delivers as such itself; grayscale and CMYK go through one row of
// samples of the library's own (freed with the decompressor), which this
// returns; nullptr when rows are decoded in place. A colour space the saver
// does not show is a fatal error. Call after ChooseJpegScale, before
// jpeg_start_decompress.
JSAMPARRAY ChooseBgrOutput(j_decompress_ptr cinfo);

// Reads the next row into out (output_width × 3 bytes) as blue, green, red,
// through samples (ChooseBgrOutput's row, or nullptr). Grayscale is spread
// over the three; CMYK is turned to light, Adobe's inverted inks as well.
void ReadBgrRow(j_decompress_ptr cinfo, JSAMPARRAY samples, unsigned char *out);

// Bytes a decoding holds at once at the chosen scale: the picture's block
// of picture_bytes, the decoder's tables and sample rows and the file's
// buffer and, for a stream of several scans (progressive, or components in
// scans of their own), the coefficients of the whole stream at full size,
// which the library keeps until the last scan whatever the scale.
uint64_t JpegDecodingBytes(j_decompress_ptr cinfo, uint64_t picture_bytes);
