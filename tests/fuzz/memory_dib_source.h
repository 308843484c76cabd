// Bytes in memory as a file for the bitmap header reader: reads and seeks
// that behave as _lread and _llseek do on a file of those bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "dib_reader.h"

struct MemoryFile {
  const uint8_t *data;
  size_t size;
  size_t position;
};

inline uint32_t ReadMemory(void *file, void *buffer, uint32_t size) {
  MemoryFile *m = (MemoryFile *)file;
  if (m->position >= m->size) return 0;
  const size_t n = m->size - m->position < size ? m->size - m->position : size;
  memcpy(buffer, m->data + m->position, n);
  m->position += n;
  return (uint32_t)n;
}

// As _llseek: a position past the end is allowed, before the start is not.
inline int32_t SeekMemory(void *file, int32_t offset, int origin) {
  MemoryFile *m = (MemoryFile *)file;
  const int64_t to = (origin == kDibSeekBegin ? 0 : (int64_t)m->position) + offset;
  if (to < 0 || to > INT32_MAX) return -1;
  m->position = (size_t)to;
  return (int32_t)to;
}

inline DibSource MemoryDibSource(MemoryFile *file) { return DibSource{file, ReadMemory, SeekMemory}; }
