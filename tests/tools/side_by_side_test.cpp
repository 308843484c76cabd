// Jobs run side by side: each exactly once, as many at once as asked and no
// more, and never more memory running together than the budget allows (a
// job alone excepted).
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "side_by_side.h"

namespace {

// What ran: how often each job, how many at once, and the bytes of the
// jobs running together at their most.
struct Record {
  std::mutex lock;
  std::vector<int> runs;
  size_t running = 0, most_running = 0;
  uint64_t running_bytes = 0, most_bytes_together = 0;
};

// Each job waits, polling, until as many jobs run as it expects to see at
// once (or a while has passed), so that jobs allowed to overlap do.
void RunJob(Record *r, const maker::SideBySideWork &w, size_t job, size_t expected_at_once) {
  const uint64_t bytes = job < w.bytes.size() ? w.bytes[job] : 0;
  {
    std::lock_guard<std::mutex> hold(r->lock);
    r->runs[job]++;
    r->running++;
    r->running_bytes += bytes;
    r->most_running = std::max(r->most_running, r->running);
    if (r->running > 1) r->most_bytes_together = std::max(r->most_bytes_together, r->running_bytes);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(r->lock);
      if (r->most_running >= expected_at_once) break;
    }
    if (std::chrono::steady_clock::now() > until) break;
    std::this_thread::yield();
  }
  std::lock_guard<std::mutex> hold(r->lock);
  r->running--;
  r->running_bytes -= bytes;
}

TEST(SideBySide, EveryJobRunsOnceAndAsManyAtOnceAsAsked) {
  struct Case {
    size_t count;
    unsigned workers;
    size_t at_once;  // the most that run together
  };
  constexpr Case kCases[] = {{0, 4, 0}, {1, 4, 1}, {6, 1, 1}, {6, 3, 3}, {6, 6, 6}, {3, 8, 3}, {13, 4, 4}};
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << c.count << " jobs, " << c.workers << " workers");
    Record r;
    r.runs.assign(c.count, 0);
    maker::SideBySideWork w;
    w.count = c.count;
    w.workers = c.workers;
    w.run = [&r, &w, &c](size_t job) { RunJob(&r, w, job, c.at_once); };
    maker::RunSideBySide(w);
    EXPECT_EQ(r.runs, std::vector<int>(c.count, 1));
    EXPECT_EQ(r.most_running, c.at_once);
    EXPECT_EQ(r.running, 0u);
  }
}

TEST(SideBySide, JobsRunningTogetherStayWithinTheBudget) {
  struct Case {
    std::vector<uint64_t> bytes;
    uint64_t budget;
    size_t at_once;  // the most that fit together
  };
  const Case kCases[] = {
      {{60, 60, 60, 60}, 100, 1},          // none fits beside another
      {{40, 40, 40, 40, 40, 40}, 100, 2},  // two at a time
      {{30, 30, 30, 150}, 100, 3},         // one above the budget runs alone
      {{10, 10, 10, 10}, UINT64_MAX, 4},   // no bound
  };
  for (const Case &c : kCases) {
    SCOPED_TRACE(testing::Message() << "budget " << c.budget);
    Record r;
    r.runs.assign(c.bytes.size(), 0);
    maker::SideBySideWork w;
    w.count = c.bytes.size();
    w.workers = 6;
    w.bytes = c.bytes;
    w.budget = c.budget;
    w.run = [&r, &w, &c](size_t job) { RunJob(&r, w, job, c.at_once); };
    maker::RunSideBySide(w);
    EXPECT_EQ(r.runs, std::vector<int>(c.bytes.size(), 1));
    EXPECT_EQ(r.most_running, c.at_once);
    EXPECT_LE(r.most_bytes_together, c.budget);
  }
}

TEST(SideBySide, KnowsTheMachine) {
  EXPECT_GE(maker::ProcessorCount(), 1u);
  EXPECT_GT(maker::FreeAddressSpace(), 0u);
}

}  // namespace
