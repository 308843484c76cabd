/*
 * Finds the small test drive and fills it with one file until not even a single byte fits,
 * deleting that file when the filler is destroyed.
 */
#include "small_drive.h"

#include <vector>

namespace fixture {

namespace {
constexpr char kRoot[] = "S:\\";
constexpr ULONGLONG kLargestSmallDrive = 1024 * 1024;
}  // namespace

std::string SmallDriveRoot() {
  ULARGE_INTEGER free_bytes, total;
  if (!GetDiskFreeSpaceExA(kRoot, &free_bytes, &total, nullptr)) return std::string();
  // The size limit keeps an ordinary drive that happens to have this letter from being filled.
  return total.QuadPart <= kLargestSmallDrive ? kRoot : std::string();
}

// Writes ever smaller pieces until not even one byte finds room.
DriveFiller::DriveFiller(const std::string &root) : path_(root + "filler.bin") {
  HANDLE file = CreateFileA(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  std::vector<char> piece(64 * 1024, 'f');
  for (DWORD size = (DWORD)piece.size(); size > 0; size /= 2) {
    DWORD written = 0;
    while (WriteFile(file, piece.data(), size, &written, nullptr) && written == size) {
    }
    // Overwritten at each size from 65536 down to 1, so the final value tells of the one-byte
    // write.
    full_ = GetLastError() == ERROR_DISK_FULL || written < size;
  }
  CloseHandle(file);
}

DriveFiller::~DriveFiller() { DeleteFileA(path_.c_str()); }

}  // namespace fixture
