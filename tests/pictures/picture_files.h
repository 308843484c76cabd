// Files for the picture tests, in both trees: scratch files under unique
// names in the temporary folder, the little-endian fields of a BMP file,
// and the JPEG library's own test images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_fixture.h"

namespace pictures_test {

// Paths of scratch files no other test process uses; every file named
// through Path is removed when the object goes.
class ScratchFiles {
 public:
  ScratchFiles();
  ~ScratchFiles();
  ScratchFiles(const ScratchFiles &) = delete;
  ScratchFiles &operator=(const ScratchFiles &) = delete;
  std::string Path(const std::string &name);
  // Writes bytes to a new scratch file and returns its path.
  std::string Write(const std::string &name, const std::string &bytes);

 private:
  std::string prefix_;
  std::vector<std::string> paths_;
};

std::string ReadBytes(const std::string &path);  // empty when it cannot be read
bool FileExists(const std::string &path);
bool RemoveFile(const std::string &path);  // true when the file could be removed

uint32_t LE16(const std::string &bytes, size_t at);
uint32_t LE32(const std::string &bytes, size_t at);
void PutLE16(std::string *bytes, uint32_t value);  // appends
void PutLE32(std::string *bytes, uint32_t value);

// Path of one of the JPEG library's test images, or empty when the library's
// sources are not at hand.
std::string LibraryTestImage(const std::string &name);

// The pixels of a BMP file the extraction wrote, picture coordinates (y = 0
// the top row, which is the last row of the file), as red, green, blue.
fixture::Rgb BmpPixel(const std::string &bmp, int width, int height, int x, int y);

// The same for a packed picture the extraction made in memory: its 40-byte
// header, then the rows.
fixture::Rgb DibPixel(const std::string &dib, int width, int height, int x, int y);

// Largest difference of one channel between two colours.
int ColourDistance(fixture::Rgb a, fixture::Rgb b);

}  // namespace pictures_test
