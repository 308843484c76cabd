// Work done side by side: numbered jobs, each run once, on threads that
// RunSideBySide starts and joins before it returns, the calling thread
// among them. Each job is handed its number and hands back what it made
// in the caller's own slot for that number, so nothing is shared but the
// turn-taking here. On Windows the threads are the C run-time's
// (_beginthreadex), natively the platform's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace maker {

struct SideBySideWork {
  size_t count = 0;
  // At most this many jobs run at once.
  unsigned workers = 1;
  // A job starts only while the memory it is expected to take (bytes, by
  // job; none given: 0) fits with that of the jobs running within budget,
  // as long as another job runs: a job alone always starts, as it would
  // one after another.
  std::vector<uint64_t> bytes;
  uint64_t budget = UINT64_MAX;
  std::function<void(size_t job)> run;
};

// Runs every job of work, taking them in their order; returns once all
// have ended.
void RunSideBySide(const SideBySideWork &work);

// The processors this machine has, at least 1.
unsigned ProcessorCount();

// The address space a process can still take (bytes): what is free of a
// 32-bit program's own; natively without bound.
uint64_t FreeAddressSpace();

}  // namespace maker
