// Songs made for the tests: WAV files of silence, written sample by sample.
#pragma once

#include <string>

namespace fixture {

// 8-bit mono PCM silence at 8000 Hz lasting ms milliseconds.
std::string WavSong(int ms);

}  // namespace fixture
