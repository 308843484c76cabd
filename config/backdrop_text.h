// BackdropText: the text the configuration dialog paints on its own
// background. The program holds it only in its stored form, made at compile
// time: the text reversed, the case of its ASCII letters swapped and the
// BackdropShift taken from every byte. Painting undoes the three steps.
// Nothing here calls Win32.
#pragma once

#include <array>
#include <cstddef>

#include "file_names.h"

namespace backdrop {

constexpr unsigned char BackdropShift = 0x2F;

// Upper-case ASCII letters become lower case and lower-case ones upper
// case; every other byte stays as it is.
constexpr char SwapCase(char c) { return AsciiLower(c) != c ? AsciiLower(c) : AsciiUpper(c); }

// Adds shift to the byte, modulo 256.
constexpr char Shifted(char c, unsigned char shift) {
  return (char)(unsigned char)((unsigned char)c + shift);
}

// The stored form of a text (N - 1 bytes and its terminating zero).
template <size_t N>
constexpr std::array<char, N> Scramble(const char (&text)[N], unsigned char shift) {
  std::array<char, N> out{};
  const unsigned char back = (unsigned char)(256 - shift);
  for (size_t i = 0; i + 1 < N; i++) out[i] = Shifted(SwapCase(text[N - 2 - i]), back);
  return out;
}

// Turns a stored form back into its text, in place: every byte up to the
// terminating zero gets the shift added and its case swapped, then the
// whole text is reversed.
constexpr void Unscramble(char *text, unsigned char shift) {
  size_t n = 0;
  for (; text[n]; n++) text[n] = SwapCase(Shifted(text[n], shift));
  for (size_t i = 0; i < n / 2; i++) {
    char c = text[i];
    text[i] = text[n - 1 - i];
    text[n - 1 - i] = c;
  }
}

// A stored form must not end early: a byte that scrambles to zero would cut
// the text when it is painted.
template <size_t N>
constexpr bool EndsOnlyAtItsTerminator(const std::array<char, N> &stored) {
  for (size_t i = 0; i + 1 < N; i++)
    if (stored[i] == 0) return false;
  return stored[N - 1] == 0;
}

inline constexpr auto BackdropText =
    Scramble("Made with Lumivale: your pictures on a turning 3-D cube!", BackdropShift);
static_assert(EndsOnlyAtItsTerminator(BackdropText), "BackdropText scrambles to a zero byte");

// The buffer the dialog unscrambles the text in while painting.
constexpr size_t kBackdropBuffer = 256;
static_assert(BackdropText.size() <= kBackdropBuffer, "BackdropText too long for its buffer");

}  // namespace backdrop
