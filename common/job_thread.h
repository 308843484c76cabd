// One job of a window on a thread of its own: the window hands the job
// over whole and takes it back finished, in one place (FinishJobThread),
// the one that joins the thread; while it runs the window touches nothing
// of it but its cancel flag (a std::atomic<bool> cancel), through
// CancelJobThread. Win32 only.
#pragma once

#include <windows.h>
#include <process.h>

#include <memory>

template <class Job>
struct JobThread {
  HANDLE thread = nullptr;
  std::unique_ptr<Job> job;
};

// Starts run(job) on a thread of its own; returns 1, or 0 (the job
// dropped) when one runs already or no thread could be started.
template <class Job>
int StartJobThread(JobThread<Job> *t, std::unique_ptr<Job> job, unsigned(__stdcall *run)(void *)) {
  if (t->thread) return 0;
  const uintptr_t thread = _beginthreadex(nullptr, 0, run, job.get(), 0, nullptr);
  if (!thread) return 0;
  t->thread = (HANDLE)thread;
  t->job = std::move(job);
  return 1;
}

// 1 while a job has been started and not yet finished.
template <class Job>
int JobThreadRunning(const JobThread<Job> &t) {
  return t.thread != nullptr;
}

// Asks the running job to stop at its next step.
template <class Job>
void CancelJobThread(JobThread<Job> *t) {
  if (t->job) t->job->cancel = true;
}

// Waits for the job's thread to end and hands the job back; nullptr when
// none was started.
template <class Job>
std::unique_ptr<Job> FinishJobThread(JobThread<Job> *t) {
  if (!t->thread) return nullptr;
  WaitForSingleObject(t->thread, INFINITE);
  CloseHandle(t->thread);
  t->thread = nullptr;
  return std::move(t->job);
}
