/*
 * Runs one job, adding pictures or making a saver, away from the window, which hears of it through
 * posted messages: results gather in the AuthoringJob, and kJobEnded is posted last.
 */
#include "authoring_job.h"

namespace authoring {
namespace {

void AddPictures(AuthoringJob &job) {
  const size_t total = job.to_add.size();
  // Cancel is looked at between pictures, so the one in hand is finished and added keeps those
  // stored so far.
  for (size_t i = 0; i < total && !job.cancel; i++) {
    job.added.push_back(StorePicture(job.to_add[i], job.thumbnail_side, job.settings));
    PostMessageA(job.window, kJobProgress, i + 1, total);
  }
}

void MakeSaver(AuthoringJob &job) {
  maker::MakeProgress progress;
  HWND window = job.window;
  progress.picture_stored = [window](size_t done, size_t total) {
    PostMessageA(window, kJobProgress, done, total);
  };
  progress.cancel = &job.cancel;
  job.make_result = maker::MakeSaver(job.request, job.tools_folder, progress);
}

unsigned __stdcall RunJob(void *param) {
  AuthoringJob &job = *(AuthoringJob *)param;
  if (job.make)
    MakeSaver(job);
  else
    AddPictures(job);
  PostMessageA(job.window, kJobEnded, 0, 0);
  return 0;
}

}  // namespace

int StartJob(JobRunner *runner, std::unique_ptr<AuthoringJob> job) {
  return StartJobThread(runner, std::move(job), RunJob);
}

}  // namespace authoring
