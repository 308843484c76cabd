#include "install_log.h"

#include <cstring>

int ReadLogEntryFrom(NextLogByte next, void *source, char *buffer, int size) {
  if (size <= 0) return 0;
  memset(buffer, 0, (size_t)size);
  unsigned char byte = 0;
  do {
    if (!next(source, &byte)) return 0;
  } while (IsLogSeparator(byte));
  int stored = 0;
  for (;;) {
    if (stored < size) buffer[stored++] = (char)byte;  // the rest of a long entry is dropped
    if (!next(source, &byte) || IsLogSeparator(byte)) break;
  }
  if (stored == size) {
    buffer[size - 1] = '\0';
    return -1;
  }
  return stored;
}

int SaverNameFromEntry(const char *entry, LeadByteTest is_lead_byte, char *name, size_t size) {
  if (size) name[0] = '\0';
  const char *dot = FindLastChar(entry, '.', is_lead_byte);
  if (!dot) return 0;
  char cut[kPathBuffer];
  size_t cut_length = (size_t)(dot - entry);
  if (cut_length >= sizeof cut) return 0;
  memcpy(cut, entry, cut_length);
  cut[cut_length] = '\0';
  const char *slash = FindLastChar(cut, '\\', is_lead_byte);
  // An empty name would make the saver's keys their parents: the shared
  // uninstall list and the maker's settings key would be removed instead.
  if (!slash || !slash[1]) return 0;
  return JoinText(name, size, slash + 1);
}
