/*
 * Tests one switch only, '/' before '-': "-s /x" is not silent.
 */
#include "run_mode.h"

#include <cstring>

int IsSilentMode(const char *arguments) {
  const char *mark = strchr(arguments, '/');
  if (!mark) mark = strchr(arguments, '-');
  return mark && (mark[1] == 'S' || mark[1] == 's') ? 1 : 0;
}
