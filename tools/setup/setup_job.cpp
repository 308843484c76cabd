#include "setup_job.h"

#include "setup_payload.h"

namespace setup {
namespace {

size_t ReadFileAt(void *source, uint64_t offset, void *buffer, size_t size) {
  LARGE_INTEGER at;
  at.QuadPart = (LONGLONG)offset;
  if (!SetFilePointerEx((HANDLE)source, at, nullptr, FILE_BEGIN)) return 0;
  size_t done = 0;
  while (done < size) {
    const DWORD want = size - done > (1u << 30) ? (1u << 30) : (DWORD)(size - done);
    DWORD got = 0;
    if (!ReadFile((HANDLE)source, (char *)buffer + done, want, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

unsigned __stdcall RunInstall(void *param) {
  InstallJob &job = *(InstallJob *)param;
  install::InstallProgress progress;
  HWND window = job.window;
  progress.written = [window](uint64_t done, uint64_t total) {
    PostMessageA(window, kInstallProgress, (WPARAM)(done >> 10), (LPARAM)(total >> 10));
  };
  progress.cancel = &job.cancel;
  job.installed = install::InstallSaver(job.request, &job.places, &job.error, progress);
  PostMessageA(job.window, kInstallEnded, 0, 0);
  return 0;
}

}  // namespace

std::string ReadSetupJob(const std::string &path, SetupJob *job) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "it cannot be read";
  if (job->file != INVALID_HANDLE_VALUE) CloseHandle(job->file);
  job->file = file;
  LARGE_INTEGER size;
  std::string why;
  SetupPayload payload;
  if (!GetFileSizeEx(file, &size)) why = "its size cannot be had";
  const ByteSource source = {file, (uint64_t)size.QuadPart, ReadFileAt};
  if (why.empty()) why = ReadSetupPayload(source, &payload);
  if (why.empty()) why = CheckPayloadFiles(source, payload);
  if (why.empty()) {
    job->request = install::InstallRequest();
    job->request.name = payload.saver_name;
    job->request.select = false;  // the window asks; a silent install leaves each user's choice
    job->bytes = payload.file_bytes;
    for (const PayloadFile &f : payload.files) {
      install::InstallFile file_to_install;
      file_to_install.place = f.role == FileRole::kSaverProgram ? install::Place::kSaverProgram
                              : f.role == FileRole::kUninstaller ? install::Place::kInstallFolder
                                                                 : install::Place::kDataFolder;
      file_to_install.name = f.name;
      file_to_install.source_path = path;
      file_to_install.source_file = file;
      file_to_install.offset = f.offset;
      file_to_install.size = f.size;
      job->request.files.push_back(file_to_install);
      if (f.role == FileRole::kContentFile) {
        job->content.assign(f.size, '\0');
        if (ReadFileAt(file, f.offset, &job->content[0], f.size) != f.size) why = "it cannot be read";
      }
    }
  }
  return why;
}

int StartInstall(InstallRunner *runner, std::unique_ptr<InstallJob> job) {
  return StartJobThread(runner, std::move(job), RunInstall);
}

}  // namespace setup
