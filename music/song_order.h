// The order in which the songs play, without Win32: which first name asks
// for shuffling, how a song's path is joined, and the reshuffle at the start
// of every pass. The song list box runs the reshuffle through an adapter of
// its own; the native tests run the same code over a vector of strings.
#pragma once

#include <string>

#include "shared_names.h"

namespace music {

// Song paths are taken from the list into buffers of this size.
constexpr int kSongPathBuffer = 260;

// A first song file named like juk_0001.mp3 (IsShuffledSongName) asks for
// the songs to be shuffled anew on every pass.
int ShuffleWanted(const char *first_name);

// Joins folder, one backslash and name into out (kSongPathBuffer bytes). The
// folder may come with or without its trailing backslash. Returns 1, or 0
// with out empty when the path would pass 259 characters: such a song cannot
// be opened by the platform's file calls, so it is left out of the list
// rather than cut into the name of another file.
int JoinSongPath(const char *folder, const char *name, char *out);

// The reshuffle that starts a pass, over any list of `count` song texts:
//   list.Take(index, &text) -> bool   reads an entry (false: it cannot be read)
//   list.Replace(index, text)         puts text in place of an entry
// next_random() gives the C run-time's next pseudo-random number (0 to
// 32767). Every index i in turn is exchanged with a drawn index j; an entry
// that cannot be read stays where it is. After the first reshuffle of a list
// (*first_pass is then cleared), the song that ended the pass that is over
// is moved away from the front, so that it never starts the next one.
template <class List, class Random>
void ReshuffleSongs(List &list, int count, bool *first_pass, Random next_random) {
  // An exchange is two replacements, i by the text of j, then j by that of i.
  auto exchange = [&list](int i, const std::string &text_i, int j, const std::string &text_j) {
    list.Replace(i, text_j);
    list.Replace(j, text_i);
  };
  std::string ended;
  const bool have_ended = list.Take(count - 1, &ended);
  for (int i = 0; i < count; ++i) {
    std::string text_i, text_j;
    const bool have_i = list.Take(i, &text_i);
    const int j = next_random() % count;
    if (have_i && list.Take(j, &text_j)) exchange(i, text_i, j, text_j);
  }
  if (*first_pass) {
    *first_pass = false;
    return;
  }
  std::string front, back;
  if (have_ended && list.Take(0, &front) && front == ended && list.Take(count - 1, &back))
    exchange(0, front, count - 1, back);
}

}  // namespace music
