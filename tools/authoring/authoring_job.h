// The authoring window's work on a thread of its own: pictures stored as
// they are added (or kept as a saver stored them), and a saver made. The
// window hands a job over whole and takes it back finished, in one place
// (FinishJob); while it runs the window touches nothing of it but its
// cancel flag, through CancelJob.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "authoring_document.h"
#include "job_thread.h"
#include "make_saver.h"

namespace authoring {

// Posted to the job's window: a step done (wParam done, lParam of total),
// and the job's end, after which FinishJob does not wait.
constexpr UINT kJobProgress = WM_APP + 1;
constexpr UINT kJobEnded = WM_APP + 2;

struct AuthoringJob {
  // Handed over.
  HWND window = nullptr;
  // Adding pictures: each stored with its thumbnail at thumbnail_side,
  // checked for a saver of settings.
  std::vector<PictureToAdd> to_add;
  int thumbnail_side = 0;
  content::SceneSettings settings{};
  std::string opened;  // the saver the pictures were opened from, if any
  // The picture the one picture to add takes the place of (its square
  // chosen again), or -1.
  int replace = -1;
  // Making a saver (when make is set): the request, and the folder of the
  // saver program.
  bool make = false;
  maker::MakerRequest request;
  std::string tools_folder;
  std::atomic<bool> cancel{false};
  // Handed back: the pictures added, in order (those stored before a
  // cancel), or how the make ended (empty when it made the saver).
  std::vector<DocumentPicture> added;
  std::string make_result;
};

// The one job of a window and its thread.
using JobRunner = JobThread<AuthoringJob>;

// Starts job on a thread of its own; returns 1, or 0 (the job dropped)
// when no thread could be started.
int StartJob(JobRunner *runner, std::unique_ptr<AuthoringJob> job);

inline int JobRunning(const JobRunner &runner) { return JobThreadRunning(runner); }
inline void CancelJob(JobRunner *runner) { CancelJobThread(runner); }
inline std::unique_ptr<AuthoringJob> FinishJob(JobRunner *runner) { return FinishJobThread(runner); }

}  // namespace authoring
