// Text operations on 8-bit paths, free of Win32 so that they also build
// natively: a search that steps over double-byte characters, and bounded
// copying into the fixed buffers the uninstaller works with.
#pragma once

#include <cstddef>

// Tells whether a byte opens a double-byte character in the code page the
// text is in; none (nullptr) for a single-byte code page.
using LeadByteTest = int (*)(unsigned char byte);

// The last occurrence of wanted in text, never the second byte of a
// double-byte character; nullptr when there is none.
const char *FindLastChar(const char *text, char wanted, LeadByteTest is_lead_byte);

// Copies first followed by second into out (size bytes, zero-terminated).
// Returns 1, or 0 when the result does not fit (out then holds an empty text).
int JoinText(char *out, size_t size, const char *first, const char *second = "");
