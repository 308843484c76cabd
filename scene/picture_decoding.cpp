#include "picture_decoding.h"

#include <process.h>

#include <cstring>

#include "packed_dib.h"
#include "texture.h"

namespace {

// A 32-bit process has its address space for everything.
constexpr uint64_t kBudgetShare = 2;

// What the stretches that run at once may hold together beyond their
// pictures: GDI's copy of the source in the texture image's format and the
// image itself. Small pictures stretch all at once; those of a 4K screen
// (a 2048-pixel image from a picture of some 4000 x 3000) one at a time, so
// that the peak stays what one stretch after another held.
constexpr uint64_t kStretchBudget = 64u << 20;

// What one stretch holds beyond its picture, by the same measure.
uint64_t StretchBytes(PackedDib picture, int32_t side_bound) {
  const BITMAPINFOHEADER *info = (const BITMAPINFOHEADER *)picture;
  const uint64_t height = (uint64_t)(info->biHeight < 0 ? -(int64_t)info->biHeight : info->biHeight);
  const uint64_t side = (uint64_t)TextureSide(info->biWidth, info->biHeight, side_bound);
  return ((uint64_t)(uint32_t)info->biWidth * height + side * side) * 4;
}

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

// Takes jobs until none is left or a stop is asked.
void DecodeJobs(PictureDecoding *d) {
  const ExtractionTurns turns = {d, BeginTurn, EndTurn, Stopped};
  for (;;) {
    const LONG job = InterlockedIncrement(&d->next_job) - 1;
    if (job >= d->job_count || d->stop) return;
    PictureDecoding::Job &j = d->jobs[job];
    j.picture = ExtractPackedDib(d->data_path, j.offset, j.max_side, &turns);
  }
}

// The last decoding has ended: the turns from now on count the stretches,
// within their own budget.
void EndDecodings(PictureDecoding *d) {
  EnterCriticalSection(&d->lock);
  if (d->budget > kStretchBudget) d->budget = kStretchBudget;
  LeaveCriticalSection(&d->lock);
  if (d->all_decoded) SetEvent(d->all_decoded);
}

// Takes decoded pictures to stretch until none is left or a stop is asked.
void StretchJobs(PictureDecoding *d) {
  for (;;) {
    const LONG job = InterlockedIncrement(&d->next_stretch) - 1;
    if (job >= d->job_count || d->stop) return;
    PictureDecoding::Job &j = d->jobs[job];
    const int32_t side = d->stretch_sides[j.slot];
    if (!j.picture || side <= 0) continue;
    const uint64_t bytes = StretchBytes(j.picture, side);
    if (!BeginTurn(d, bytes)) return;
    MakeTextureImage(nullptr, nullptr, side, &j.picture, &j.side, &j.bitmap, &j.pixels);
    EndTurn(d, bytes);
  }
}

unsigned __stdcall DecodeWorker(void *context) {
  PictureDecoding *d = (PictureDecoding *)context;
  DecodeJobs(d);
  if (InterlockedDecrement(&d->decoding_workers) == 0) EndDecodings(d);
  const HANDLE both[] = {d->all_decoded, d->stretch_asked};
  WaitForMultipleObjects(2, both, TRUE, INFINITE);
  StretchJobs(d);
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
  d->all_decoded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  d->stretch_asked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  d->started = true;
  strcpy(d->data_path, data_path);
  d->budget = budget;
  for (int i = 0; i < slots_used; i++)
    if (offsets[i])
      d->jobs[d->job_count++] = {i, (int32_t)offsets[i], max_sides[i], nullptr, 0, nullptr, nullptr};
  // Without the events no decoding could wait its turn, nor a worker for
  // the stretch; the creation's own thread then decodes and stretches them
  // one after another.
  if (!d->turn_ended || !d->all_decoded || !d->stretch_asked) {
    d->budget = 0;
    return;
  }
  const int processors = ProcessorCount();
  const int wanted = d->job_count < processors ? d->job_count : processors;
  // Counted before any starts, so that the first to end cannot find itself
  // the last.
  d->decoding_workers = wanted;
  // The C run-time's own thread start, not CreateThread: the workers use its
  // file streams, longjmp and allocator, whose per-thread state it sets up
  // and releases for the threads it starts.
  for (int i = 0; i < wanted; i++) {
    const uintptr_t worker = _beginthreadex(nullptr, 0, DecodeWorker, d, 0, nullptr);
    if (!worker) break;
    d->workers[d->worker_count++] = (HANDLE)worker;
  }
  // Those that did not start will never be done decoding.
  if (InterlockedExchangeAdd(&d->decoding_workers, d->worker_count - wanted) ==
      wanted - d->worker_count)
    EndDecodings(d);
}

void CollectStretchedPictures(PictureDecoding *d, HWND window,
                              const std::array<int32_t, content::kPictureSlots> &sides,
                              std::array<PictureSlot, content::kPictureSlots> *slots) {
  for (PictureSlot &slot : *slots) slot = {nullptr, 0, nullptr, nullptr, slot.texture};
  if (!d->started) return;
  d->stretch_window = window;
  d->stretch_sides = sides;
  if (d->worker_count == 0) {
    DecodeJobs(d);
    EndDecodings(d);
    StretchJobs(d);
  } else {
    SetEvent(d->stretch_asked);
    WaitForMultipleObjects((DWORD)d->worker_count, d->workers.data(), TRUE, INFINITE);
  }
  for (int i = 0; i < d->job_count; i++) {
    PictureDecoding::Job &j = d->jobs[i];
    PictureSlot &slot = (*slots)[j.slot];
    slot.picture = j.picture;
    slot.side = j.side;
    slot.bitmap = j.bitmap;
    slot.pixels = j.pixels;
    j.picture = nullptr;
    j.bitmap = nullptr;
  }
}

void CollectDecodedPictures(PictureDecoding *d,
                            std::array<HGLOBAL, content::kPictureSlots> *pictures) {
  std::array<PictureSlot, content::kPictureSlots> slots = {};
  CollectStretchedPictures(d, nullptr, {}, &slots);
  for (size_t i = 0; i < slots.size(); i++) (*pictures)[i] = slots[i].picture;
}

void EndPictureDecoding(PictureDecoding *d) {
  if (!d->started) return;
  InterlockedExchange(&d->stop, 1);
  if (d->turn_ended) {
    EnterCriticalSection(&d->lock);
    SetEvent(d->turn_ended);
    LeaveCriticalSection(&d->lock);
  }
  for (HANDLE event : {d->all_decoded, d->stretch_asked})
    if (event) SetEvent(event);
  if (d->worker_count)
    WaitForMultipleObjects((DWORD)d->worker_count, d->workers.data(), TRUE, INFINITE);
  for (int i = 0; i < d->worker_count; i++) CloseHandle(d->workers[i]);
  for (int i = 0; i < d->job_count; i++) {
    if (d->jobs[i].picture) FreePackedDib(d->jobs[i].picture);
    if (d->jobs[i].bitmap) DeleteObject(d->jobs[i].bitmap);
  }
  for (HANDLE event : {d->turn_ended, d->all_decoded, d->stretch_asked})
    if (event) CloseHandle(event);
  DeleteCriticalSection(&d->lock);
  *d = {};
}
