// The scene's pictures decoded side by side on worker threads while the
// scene window's creation goes on making its context: as many at once as
// the machine has processors (at most one per slot), and only as many as
// the memory they hold together allows in a 32-bit process; a decoding that
// would pass it waits for others to end. Each decoding has its own JPEG
// decompressor and error exit. Whatever order they end in, the pictures are
// handed over in slot order, so the scene is the same.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "saver_data.h"
#include "saver_identity.h"

struct PictureDecoding {
  struct Job {
    int slot;
    int32_t offset;
    int32_t max_side;  // the largest texture side its picture may get
    HGLOBAL picture;  // the PackedDib once decoded, or none
  };
  bool started;
  CRITICAL_SECTION lock;  // guards running and running_bytes
  HANDLE turn_ended;      // manual-reset: set when a decoding ends or a stop is asked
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
// EndPictureDecoding. When no worker can be started the pictures are
// decoded by CollectDecodedPictures instead.
void StartPictureDecoding(PictureDecoding *d, const char *data_path,
                          const std::array<uint32_t, content::kPictureSlots> &offsets,
                          int slots_used,
                          const std::array<int32_t, content::kPictureSlots> &max_sides,
                          uint64_t budget);

// Waits for every decoding to end and hands slot i's picture (or none, when
// it failed) to pictures[i]; the caller owns them from then on.
void CollectDecodedPictures(PictureDecoding *d,
                            std::array<HGLOBAL, content::kPictureSlots> *pictures);

// Stops whatever still decodes, waits for every worker to end, frees each
// picture not handed over and releases the lock and the event; d is then
// as if zero-initialised. Does nothing for a decoding never started.
void EndPictureDecoding(PictureDecoding *d);
