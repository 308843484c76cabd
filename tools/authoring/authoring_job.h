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
struct JobRunner {
  HANDLE thread = nullptr;
  std::unique_ptr<AuthoringJob> job;
};

// Starts job on a thread of its own; returns 1, or 0 (the job dropped)
// when no thread could be started.
int StartJob(JobRunner *runner, std::unique_ptr<AuthoringJob> job);

// 1 while a job has been started and not yet finished.
int JobRunning(const JobRunner &runner);

// Asks the running job to stop at its next step.
void CancelJob(JobRunner *runner);

// Waits for the job's thread to end and hands the job back; nullptr when
// none was started.
std::unique_ptr<AuthoringJob> FinishJob(JobRunner *runner);

}  // namespace authoring
