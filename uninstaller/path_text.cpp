/*
 * Searches and joins texts in the caller's buffers, without allocating.
 */
#include "path_text.h"

#include <cstring>

const char *FindLastChar(const char *text, char wanted, LeadByteTest is_lead_byte) {
  const char *found = nullptr;
  for (const char *p = text; *p; p++) {
    if (*p == wanted) {
      found = p;
    } else if (is_lead_byte && is_lead_byte((unsigned char)*p) && p[1]) {
      p++;  // the trail byte may look like a backslash; it is not one
    }
  }
  return found;
}

int JoinText(char *out, size_t size, const char *first, const char *second) {
  if (size == 0) return 0;
  size_t a = strlen(first), b = strlen(second);
  // The terminator needs a byte too: 3 + 4 characters take a size of 8.
  if (a + b >= size) {
    out[0] = '\0';
    return 0;
  }
  // memmove lets first be out itself, to append in place.
  memmove(out, first, a);
  memmove(out + a, second, b);
  out[a + b] = '\0';
  return 1;
}
