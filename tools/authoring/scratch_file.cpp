#include "scratch_file.h"

#include <windows.h>

namespace authoring {

FILE *OpenScratchFile() {
  char folder[MAX_PATH], path[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  if (n == 0 || n >= sizeof folder || !GetTempFileNameA(folder, "lmv", 0, path)) return nullptr;
  // T: kept in memory where it can be; D: deleted when closed.
  FILE *f = fopen(path, "w+bTD");
  if (!f) DeleteFileA(path);
  return f;
}

}  // namespace authoring
