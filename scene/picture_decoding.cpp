#include "picture_decoding.h"

#include <process.h>

#include <cstring>
#include <utility>

#include "packed_dib.h"
#include "texture.h"

namespace {

// A 32-bit process has its address space for everything.
constexpr uint64_t kBudgetShare = 2;

int BeginTurn(void *context, uint64_t bytes) {
  PictureDecoding *d = (PictureDecoding *)context;
  EnterCriticalSection(&d->lock);
  // A decoding alone always goes ahead: whether its memory can be had is
  // then the allocator's answer, as for one picture after another.
  while (!d->stop && d->running > 0 && d->running_bytes + bytes > d->budget) {
    ResetEvent(d->turn_ended);
    LeaveCriticalSection(&d->lock);
    WaitForSingleObject(d->turn_ended, INFINITE);
    EnterCriticalSection(&d->lock);
  }
  const int go = d->stop ? 0 : 1;
  if (go) {
    d->running++;
    d->running_bytes += bytes;
  }
  LeaveCriticalSection(&d->lock);
  return go;
}

void EndTurn(void *context, uint64_t bytes) {
  PictureDecoding *d = (PictureDecoding *)context;
  EnterCriticalSection(&d->lock);
  d->running--;
  d->running_bytes -= bytes;
  SetEvent(d->turn_ended);
  LeaveCriticalSection(&d->lock);
}

int Stopped(void *context) { return ((PictureDecoding *)context)->stop != 0; }

// A decoded picture as its texture image with all its levels; none when a
// stop is asked first. It is averaged for its slot's side at once, while
// the context may still be in the making: only an implementation whose
// limit is below that side has it averaged again for the limit. The
// picture is freed either way.
TextureImage AverageIntoImage(PictureDecoding *d, const PictureDecoding::Job &j,
                              PackedDib picture) {
  TextureImage image;
  if (!picture) return image;
  image = AverageTexture(j.max_side, picture);
  BuildTextureLevels(&image);
  WaitForSingleObject(d->limit_known, INFINITE);
  if (d->stop) {
    image = TextureImage{};
  } else if (d->limit < j.max_side) {
    image = AverageTexture(d->limit, picture);
    BuildTextureLevels(&image);
  }
  FreePackedDib(picture);
  return image;
}

// Takes jobs until none is left or a stop is asked.
void DecodeJobs(PictureDecoding *d) {
  const ExtractionTurns turns = {d, BeginTurn, EndTurn, Stopped};
  for (;;) {
    const LONG job = InterlockedIncrement(&d->next_job) - 1;
    if (job >= d->job_count || d->stop) return;
    PictureDecoding::Job &j = d->jobs[job];
    TextureImage image =
        AverageIntoImage(d, j, ExtractPackedDib(d->data_path, j.offset, j.max_side, &turns));
    EnterCriticalSection(&d->lock);
    j.image = std::move(image);
    j.done = true;
    SetEvent(d->image_done);
    LeaveCriticalSection(&d->lock);
  }
}

unsigned __stdcall DecodeWorker(void *context) {
  DecodeJobs((PictureDecoding *)context);
  return 0;
}

int ProcessorCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? (int)info.dwNumberOfProcessors : 1;
}

}  // namespace

uint64_t PictureDecodingBudget() {
  MEMORYSTATUS status;
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return (uint64_t)status.dwAvailVirtual / kBudgetShare;
}

void StartPictureDecoding(PictureDecoding *d, const char *data_path,
                          const std::array<uint32_t, content::kPictureSlots> &offsets,
                          int slots_used,
                          const std::array<int32_t, content::kPictureSlots> &max_sides,
                          uint64_t budget) {
  *d = {};
  InitializeCriticalSection(&d->lock);
  d->turn_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  d->limit_known = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  d->image_done = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  d->started = true;
  strcpy(d->data_path, data_path);
  d->budget = budget;
  for (int i = 0; i < slots_used; i++)
    if (offsets[i]) {
      PictureDecoding::Job &j = d->jobs[d->job_count++];
      j.slot = i;
      j.offset = (int32_t)offsets[i];
      j.max_side = max_sides[i];
    }
  // Without the events no decoding could wait its turn, nor the window's
  // thread for an image; that thread then decodes them one after another.
  if (!d->turn_ended || !d->limit_known || !d->image_done) {
    d->budget = 0;
    return;
  }
  const int processors = ProcessorCount();
  const int wanted = d->job_count < processors ? d->job_count : processors;
  // The C run-time's own thread start, not CreateThread: the workers use its
  // file streams, longjmp and allocator, whose per-thread state it sets up
  // and releases for the threads it starts.
  for (int i = 0; i < wanted; i++) {
    const uintptr_t worker = _beginthreadex(nullptr, 0, DecodeWorker, d, 0, nullptr);
    if (!worker) break;
    d->workers[d->worker_count++] = (HANDLE)worker;
  }
}

void SetTextureLimit(PictureDecoding *d, int32_t limit) {
  if (!d->started) return;
  InterlockedExchange(&d->limit, limit);
  if (d->limit_known) SetEvent(d->limit_known);
}

int TakeTextureImage(PictureDecoding *d, int *slot, TextureImage *image) {
  if (!d->started) return 0;
  if (d->worker_count == 0) DecodeJobs(d);
  EnterCriticalSection(&d->lock);
  for (;;) {
    bool waiting = false;
    for (int i = 0; i < d->job_count; i++) {
      PictureDecoding::Job &j = d->jobs[i];
      if (j.taken) continue;
      if (!j.done) {
        waiting = true;
        continue;
      }
      j.taken = true;
      *slot = j.slot;
      *image = std::move(j.image);
      LeaveCriticalSection(&d->lock);
      return 1;
    }
    if (!waiting) break;
    LeaveCriticalSection(&d->lock);
    WaitForSingleObject(d->image_done, INFINITE);
    EnterCriticalSection(&d->lock);
  }
  LeaveCriticalSection(&d->lock);
  return 0;
}

void EndPictureDecoding(PictureDecoding *d) {
  if (!d->started) return;
  InterlockedExchange(&d->stop, 1);
  if (d->limit_known) SetEvent(d->limit_known);
  if (d->turn_ended) {
    EnterCriticalSection(&d->lock);
    SetEvent(d->turn_ended);
    LeaveCriticalSection(&d->lock);
  }
  if (d->worker_count)
    WaitForMultipleObjects((DWORD)d->worker_count, d->workers.data(), TRUE, INFINITE);
  for (int i = 0; i < d->worker_count; i++) CloseHandle(d->workers[i]);
  if (d->turn_ended) CloseHandle(d->turn_ended);
  if (d->limit_known) CloseHandle(d->limit_known);
  if (d->image_done) CloseHandle(d->image_done);
  DeleteCriticalSection(&d->lock);
  *d = {};
}
