#include "side_by_side.h"

#include <condition_variable>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#include <process.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace maker {
namespace {

// The jobs' turns: the next job to take, and the jobs running with their
// memory.
struct Turns {
  const SideBySideWork *work;
  std::mutex lock;
  std::condition_variable ended;
  size_t next = 0, running = 0;
  uint64_t running_bytes = 0;
};

uint64_t BytesOf(const SideBySideWork &w, size_t job) {
  return job < w.bytes.size() ? w.bytes[job] : 0;
}

// Takes jobs until none is left.
void TakeJobs(Turns *t) {
  const SideBySideWork &w = *t->work;
  std::unique_lock<std::mutex> hold(t->lock);
  while (t->next < w.count) {
    const size_t job = t->next++;
    const uint64_t bytes = BytesOf(w, job);
    t->ended.wait(hold, [t, bytes, &w] {
      return t->running == 0 || (t->running_bytes <= w.budget && bytes <= w.budget - t->running_bytes);
    });
    t->running++;
    t->running_bytes += bytes;
    hold.unlock();
    w.run(job);
    hold.lock();
    t->running--;
    t->running_bytes -= bytes;
    t->ended.notify_all();
  }
}

#ifdef _WIN32
// The C run-time's own thread start, not CreateThread: the jobs use its
// file streams, longjmp and allocator, whose per-thread state it sets up
// and releases for the threads it starts.
unsigned __stdcall Worker(void *turns) {
  TakeJobs((Turns *)turns);
  return 0;
}
using Thread = HANDLE;
int StartThread(Turns *t, Thread *thread) {
  *thread = (HANDLE)_beginthreadex(nullptr, 0, Worker, t, 0, nullptr);
  return *thread != nullptr;
}
void JoinThread(Thread thread) {
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
}
#else
void *Worker(void *turns) {
  TakeJobs((Turns *)turns);
  return nullptr;
}
using Thread = pthread_t;
int StartThread(Turns *t, Thread *thread) { return pthread_create(thread, nullptr, Worker, t) == 0; }
void JoinThread(Thread thread) { pthread_join(thread, nullptr); }
#endif

}  // namespace

void RunSideBySide(const SideBySideWork &work) {
  Turns turns;
  turns.work = &work;
  const size_t wanted = work.workers < work.count ? work.workers : work.count;
  // A thread that cannot start leaves its jobs to the others.
  std::vector<Thread> threads;
  for (size_t i = 1; i < wanted; i++) {
    Thread thread;
    if (!StartThread(&turns, &thread)) break;
    threads.push_back(thread);
  }
  TakeJobs(&turns);
  for (Thread thread : threads) JoinThread(thread);
}

unsigned ProcessorCount() {
#ifdef _WIN32
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? (unsigned)info.dwNumberOfProcessors : 1;
#else
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? (unsigned)n : 1;
#endif
}

uint64_t FreeAddressSpace() {
#ifdef _WIN32
  MEMORYSTATUS status;
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return (uint64_t)status.dwAvailVirtual;
#else
  return UINT64_MAX;
#endif
}

}  // namespace maker
