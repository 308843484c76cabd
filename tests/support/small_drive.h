// The drive S: that scripts/small-drive makes for the cases of writes that
// run out of space: a real file system of 256 KiB of its own.
#pragma once

#include <windows.h>

#include <string>

namespace fixture {

// "S:\", or empty when the machine has no such drive (mounting it needs
// root); the cases then skip.
std::string SmallDriveRoot();

// Fills the drive to its last byte with a file of its own, removed when the
// object goes.
class DriveFiller {
 public:
  explicit DriveFiller(const std::string &root);
  ~DriveFiller();
  DriveFiller(const DriveFiller &) = delete;
  DriveFiller &operator=(const DriveFiller &) = delete;
  bool full() const { return full_; }  // the last write found no room

 private:
  std::string path_;
  bool full_ = false;
};

}  // namespace fixture
