// Bytes in memory as a content file for the content readers: absolute reads
// that give what lies at the offset, short at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "saver_data.h"

inline uint32_t ReadMemoryAt(void *file, uint32_t offset, void *buffer, uint32_t size) {
  const std::string &s = *(const std::string *)file;
  if (offset >= s.size()) return 0;
  const uint32_t n = (uint32_t)(s.size() - offset) < size ? (uint32_t)(s.size() - offset) : size;
  memcpy(buffer, s.data() + offset, n);
  return n;
}

inline content::ContentFile MemoryContentFile(std::string *bytes) { return {bytes, ReadMemoryAt}; }
