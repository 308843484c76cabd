// The install log's entries and the saver name taken from its first entry,
// free of Win32: the uninstaller reads the log file through ReadLogEntry,
// which hands its bytes to ReadLogEntryFrom.
#pragma once

#include <cstddef>

#include "path_text.h"
#include "shared_names.h"

// Reads the next byte of a log into *byte: 1, or 0 at its end or on a read error.
using NextLogByte = int (*)(void *source, unsigned char *byte);

// Entries are separated by any run of control characters (0 to 31 and 127);
// spaces and bytes from 128 up belong to the entry.
constexpr bool IsLogSeparator(unsigned char byte) { return byte < 32 || byte == 127; }

// Reads the next entry into buffer (size bytes, always zero-terminated).
// Returns 0 when no further entry exists, -1 when the entry had size
// characters or more and was cut to size - 1, else the entry's length.
int ReadLogEntryFrom(NextLogByte next, void *source, char *buffer, int size);

// The saver's name from the log's first entry: the entry cut at its last '.',
// then what follows the last backslash. Returns 1, or 0 when the entry has no
// '.', the cut has no backslash, or the name would be empty or not fit.
int SaverNameFromEntry(const char *entry, LeadByteTest is_lead_byte, char *name, size_t size);
