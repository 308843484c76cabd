// The scene's pictures decoded side by side on worker threads while the
// scene window's creation goes on making its context: as many at once as
// the machine has processors (at most one per slot), and only as many as
// the memory they hold together allows in a 32-bit process; a decoding that
// would pass it waits for others to end. Each decoding has its own JPEG
// decompressor and error exit. The worker that decoded a picture averages
// it into its texture image with all its levels at once and, once the
// largest texture side is known, frees it, so that the window's thread can
// upload each image as soon as it is made, while others still decode or
// average. Each
// image is handed over with its slot: the scene is the same whatever order
// they end in.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "saver_data.h"
#include "saver_identity.h"
#include "texture_image.h"

struct PictureDecoding {
  struct Job {
    int slot;
    int32_t offset;
    int32_t max_side;  // the largest texture side its picture may get
    TextureImage image;  // its texture image once made; none when it failed
    bool done;           // the worker is done with it
    bool taken;          // handed over by TakeTextureImage
  };
  bool started;
  CRITICAL_SECTION lock;  // guards running, running_bytes and the jobs' done and taken
  HANDLE turn_ended;      // manual-reset: set when a decoding ends or a stop is asked
  HANDLE limit_known;     // manual-reset: set once the limit is told or a stop is asked
  HANDLE image_done;      // auto-reset: set when a job is done
  volatile LONG limit;    // the largest texture side any image may have
  std::array<HANDLE, content::kPictureSlots> workers;
  int worker_count;
  std::array<Job, content::kPictureSlots> jobs;
  int job_count;
  volatile LONG next_job;  // the next job a worker takes
  volatile LONG stop;      // non-zero: every decoding stops at its next row
  int running;             // decodings holding their memory
  uint64_t running_bytes;  // and what they hold together
  uint64_t budget;         // what the decodings may hold at once
  char data_path[kPathBuffer];
};

// What the decodings of a scene may hold at once: half the address space
// the process has free now, the rest staying for the context, the texture
// images and the platform's own.
uint64_t PictureDecodingBudget();

// Starts decoding the pictures of the slots whose offset is not 0, from
// the content file at data_path, each at the scale its slot's entry of
// max_sides asks for, holding at most budget bytes at once: a decoding that
// would pass it waits until others have ended (one alone always goes
// ahead). d must be
// zero-initialised (or ended) and must stay where it is until
// EndPictureDecoding. A picture's image is handed over only after
// SetTextureLimit. When no worker can be started the pictures are decoded
// and averaged by TakeTextureImage instead.
void StartPictureDecoding(PictureDecoding *d, const char *data_path,
                          const std::array<uint32_t, content::kPictureSlots> &offsets,
                          int slots_used,
                          const std::array<int32_t, content::kPictureSlots> &max_sides,
                          uint64_t budget);

// Tells the workers the largest texture side there is (more than 0): each
// picture becomes an image of the side its max_side and this limit give
// (MakeTexture) with all its levels (BuildTextureLevels).
void SetTextureLimit(PictureDecoding *d, int32_t limit);

// Waits until a job not yet handed over is done, in whatever order they
// end, and hands its slot and its image (of side 0 when its picture could
// not be decoded or averaged) to the caller, who owns the image from then
// on. Returns 0, touching neither, once every job has been handed over.
// Call it only after SetTextureLimit.
int TakeTextureImage(PictureDecoding *d, int *slot, TextureImage *image);

// Stops whatever still decodes or waits for the limit, waits for every
// worker to end, frees each picture and image not handed over and releases
// the lock and the events; d is then
// as if zero-initialised. Does nothing for a decoding never started.
void EndPictureDecoding(PictureDecoding *d);
