// The comment segment of a picture the makers averaged down to the side
// the saver can draw, so that the look inside tells which pictures were
// reduced and from what: "reduced from W x H". Written by the makers, read
// by --info; the saver skips it as any comment.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

constexpr char kReducedMark[] = "reduced from ";

inline std::string ReducedMark(int width, int height) {
  return kReducedMark + std::to_string(width) + " x " + std::to_string(height);
}

// 1 with the size a comment's payload names, 0 for any other comment.
inline int ReadReducedMark(const unsigned char *payload, size_t size, int *width, int *height) {
  const size_t lead = sizeof kReducedMark - 1;
  if (size <= lead || size > 64 || memcmp(payload, kReducedMark, lead)) return 0;
  char text[65];
  memcpy(text, payload, size);
  text[size] = 0;
  return sscanf(text + lead, "%d x %d", width, height) == 2 && *width > 0 && *height > 0;
}
