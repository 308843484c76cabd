// The text of the batch file that removes the uninstaller after it has
// exited, free of Win32.
#pragma once

#include <cstddef>

#include "path_text.h"

// How often the batch tries to delete the uninstaller, about a second apart,
// before it gives up: a file that can never be deleted (read-only, held open,
// no rights) must not keep a hidden process spinning forever.
constexpr int kRemovalTries = 60;

// Room for the batch text: three paths of up to 259 characters, each of
// which may double in length when its '%' signs are written as "%%".
constexpr size_t kBatchBuffer = 2048;

// Writes into out (size bytes) the batch text that deletes program, retrying
// up to tries times, then removes program's folder (it goes only when empty)
// and deletes batch itself. All three paths are in double quotes with every
// '%' doubled, so that the command interpreter expands nothing in them.
// Returns the text's length (it is zero-terminated, the terminator not
// counted), or 0 when program has no backslash or the text does not fit.
size_t FormatRemovalBatch(const char *program, LeadByteTest is_lead_byte, const char *batch,
                          int tries, char *out, size_t size);
