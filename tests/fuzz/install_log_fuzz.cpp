// Any bytes as an install log, through the entry reader the uninstaller runs
// over its log and the SaverName cut of the first entry. Every buffer is
// allocated at exactly the size handed over, so the sanitizers catch any
// access past it. The first input byte chooses a second buffer size (1 to
// 256) read alongside the uninstaller's 260, and a size for the name.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "install_log.h"

namespace {

struct Log {
  const uint8_t *data;
  size_t size;
  size_t position;
};

int NextByte(void *source, unsigned char *byte) {
  Log *log = (Log *)source;
  if (log->position >= log->size) return 0;
  *byte = log->data[log->position++];
  return 1;
}

// A double-byte code page's lead bytes (those of code page 932), whose
// trail bytes may be backslashes.
int IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || byte >= 0xE0; }

// The SaverName of an entry into a buffer of exactly size bytes.
void CheckSaverName(const char *entry, LeadByteTest lead, size_t size) {
  std::unique_ptr<char[]> name(new char[size]);
  const int found = SaverNameFromEntry(entry, lead, name.get(), size);
  if (!found) {
    if (size && name[0] != '\0') __builtin_trap();
    return;
  }
  const size_t length = strnlen(name.get(), size);
  if (length == 0 || length >= size) __builtin_trap();
  if (!strstr(entry, name.get())) __builtin_trap();
  if (!lead && strchr(name.get(), '\\')) __builtin_trap();
}

// Reads every entry with a buffer of size bytes, as the uninstaller's
// deletion loop does, and keeps the first entry in first (when given).
void ReadAllEntries(const uint8_t *data, size_t size, int buffer_size, char *first) {
  Log log = {data, size, 0};
  std::unique_ptr<char[]> buffer(new char[(size_t)buffer_size]);
  for (int n = 0;; n++) {
    const size_t before = log.position;
    const int got = ReadLogEntryFrom(NextByte, &log, buffer.get(), buffer_size);
    if (buffer[buffer_size - 1] != '\0') __builtin_trap();
    const size_t length = strlen(buffer.get());
    if (got == 0) {
      if (length != 0) __builtin_trap();
      return;
    }
    if (log.position <= before) __builtin_trap();  // every entry takes bytes
    if (got == -1 ? length != (size_t)buffer_size - 1 : (size_t)got != length) __builtin_trap();
    if (length == 0 && buffer_size > 1) __builtin_trap();  // one byte holds only the zero
    for (size_t i = 0; i < length; i++)
      if (IsLogSeparator((unsigned char)buffer[i])) __builtin_trap();
    if (n == 0 && first) memcpy(first, buffer.get(), length + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int other_size = data[0] + 1;
  data++, size--;

  char first[kPathBuffer] = "";
  ReadAllEntries(data, size, kPathBuffer, first);
  ReadAllEntries(data, size, other_size, nullptr);
  if (!first[0]) return 0;
  CheckSaverName(first, nullptr, kPathBuffer);
  CheckSaverName(first, IsLeadByte, kPathBuffer);
  CheckSaverName(first, nullptr, (size_t)other_size);
  return 0;
}
