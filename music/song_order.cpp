/*
 * Builds song paths and answers whether to shuffle, keeping no state between calls.
 */
#include "song_order.h"

#include <cstring>

namespace music {

int ShuffleWanted(const char *first_name) { return IsShuffledSongName(first_name) ? 1 : 0; }

int JoinSongPath(const char *folder, const char *name, char *out) {
  size_t folder_len = std::strlen(folder);
  if (folder_len > 0 && folder[folder_len - 1] == '\\') --folder_len;
  const size_t name_len = std::strlen(name);
  out[0] = '\0';
  // The 1 is the joining backslash: a 200-character folder leaves room for a 58-character name,
  // 259 in all.
  if (folder_len + 1 + name_len > (size_t)kSongPathBuffer - 1) return 0;
  std::memcpy(out, folder, folder_len);
  out[folder_len] = '\\';
  std::memcpy(out + folder_len + 1, name, name_len + 1);
  return 1;
}

}  // namespace music
