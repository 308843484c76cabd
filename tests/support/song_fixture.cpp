#include "song_fixture.h"

#include <cstring>

namespace fixture {

std::string WavSong(int ms) {
  const unsigned rate = 8000, samples = rate * ms / 1000;
  std::string d(44, '\0');
  auto put32 = [&d](size_t at, unsigned v) { std::memcpy(&d[at], &v, 4); };
  auto put16 = [&d](size_t at, unsigned short v) { std::memcpy(&d[at], &v, 2); };
  std::memcpy(&d[0], "RIFF", 4);
  put32(4, 36 + samples);
  std::memcpy(&d[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);     // PCM
  put16(22, 1);     // mono
  put32(24, rate);  // samples per second
  put32(28, rate);  // bytes per second
  put16(32, 1);     // block align
  put16(34, 8);     // bits per sample
  std::memcpy(&d[36], "data", 4);
  put32(40, samples);
  return d + std::string(samples, '\x80');
}

}  // namespace fixture
