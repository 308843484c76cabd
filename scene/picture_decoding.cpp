#include "picture_decoding.h"

#include <process.h>

#include <cstring>

#include "packed_dib.h"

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
  d->started = true;
  strcpy(d->data_path, data_path);
  d->budget = budget;
  for (int i = 0; i < slots_used; i++)
    if (offsets[i]) d->jobs[d->job_count++] = {i, (int32_t)offsets[i], max_sides[i], nullptr};
  // Without the event no decoding could wait its turn; the creation's own
  // thread then decodes them one after another.
  if (!d->turn_ended) {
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

void CollectDecodedPictures(PictureDecoding *d,
                            std::array<HGLOBAL, content::kPictureSlots> *pictures) {
  pictures->fill(nullptr);
  if (!d->started) return;
  if (d->worker_count == 0)
    DecodeJobs(d);
  else
    WaitForMultipleObjects((DWORD)d->worker_count, d->workers.data(), TRUE, INFINITE);
  for (int i = 0; i < d->job_count; i++) {
    (*pictures)[d->jobs[i].slot] = d->jobs[i].picture;
    d->jobs[i].picture = nullptr;
  }
}

void EndPictureDecoding(PictureDecoding *d) {
  if (!d->started) return;
  InterlockedExchange(&d->stop, 1);
  if (d->turn_ended) {
    EnterCriticalSection(&d->lock);
    SetEvent(d->turn_ended);
    LeaveCriticalSection(&d->lock);
  }
  if (d->worker_count)
    WaitForMultipleObjects((DWORD)d->worker_count, d->workers.data(), TRUE, INFINITE);
  for (int i = 0; i < d->worker_count; i++) CloseHandle(d->workers[i]);
  for (int i = 0; i < d->job_count; i++)
    if (d->jobs[i].picture) FreePackedDib(d->jobs[i].picture);
  if (d->turn_ended) CloseHandle(d->turn_ended);
  DeleteCriticalSection(&d->lock);
  *d = {};
}
