// The scene's pictures decoded side by side on worker threads while the
// scene window's creation goes on making its context: as many at once as
// the machine has processors (at most one per slot), and only as many as
// the memory they hold together allows in a 32-bit process; a decoding that
// would pass it waits for others to end. Each decoding has its own JPEG
// decompressor and error exit. Once the context tells the limit, the same
// workers stretch the pictures into their texture images side by side.
// Whatever order they end in, the pictures are handed over in slot order,
// so the scene is the same.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>

#include "saver_data.h"
#include "saver_identity.h"
#include "scene_state.h"

struct PictureDecoding {
  struct Job {
    int slot;
    int32_t offset;
    int32_t max_side;  // the largest texture side its picture may get
    HGLOBAL picture;  // the PackedDib once decoded, or none once stretched
    // Its texture image once a worker has stretched the picture: as
    // MakeTextureImage leaves them.
    int side;
    HBITMAP bitmap;
    void *pixels;
  };
  bool started;
  CRITICAL_SECTION lock;  // guards running and running_bytes
  HANDLE turn_ended;      // manual-reset: set when a decoding ends or a stop is asked
  std::array<HANDLE, content::kPictureSlots> workers;
  int worker_count;
  // A worker stretches only when every decoding is done and the creation
  // has asked for the stretch; a stop sets both events.
  volatile LONG decoding_workers;  // workers not yet done decoding
  HANDLE all_decoded;              // manual-reset
  HANDLE stretch_asked;            // manual-reset
  volatile LONG next_stretch;      // the next job a worker stretches
  HWND stretch_window;             // the model of the memory device contexts
  std::array<int32_t, content::kPictureSlots> stretch_sides;  // 0: not stretched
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

// As CollectDecodedPictures, but first has the workers stretch each
// picture whose slot has a side in sides into its texture image
// (MakeTextureImage with that bound and no palette, window the model of
// the memory device contexts), side by side. Slot i of slots receives the
// image, its side and its first pixel, the picture consumed; or the
// picture as decoded where sides[i] is 0; or nothing where the decoding
// failed, and where the stretch failed a side of 0. Its texture is left
// as it was. The caller owns what it receives.
void CollectStretchedPictures(PictureDecoding *d, HWND window,
                              const std::array<int32_t, content::kPictureSlots> &sides,
                              std::array<PictureSlot, content::kPictureSlots> *slots);

// Stops whatever still decodes or stretches, waits for every worker to end,
// frees each picture and image not handed over and releases the lock and
// the events; d is then
// as if zero-initialised. Does nothing for a decoding never started.
void EndPictureDecoding(PictureDecoding *d);
