// A file held open by another process (hostile_file_holder, built beside
// the test programs) for as long as the object lives.
#pragma once

#include <windows.h>

#include <string>

namespace hostile {

class HeldFile {
 public:
  // mode: "write", "write-share-read" or "exclusive" (see file_holder.cpp).
  HeldFile(const std::string &path, const std::string &mode);
  ~HeldFile();
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  // The other process has the file open.
  bool held() const { return held_; }

 private:
  HANDLE ready_ = nullptr, release_ = nullptr, process_ = nullptr;
  bool held_ = false;
};

}  // namespace hostile
