/*
 * Keeps the scratch files of the picture tests and reads and writes the little-endian fields and
 * pixels of BMP data. A ScratchFiles object forms one prefix when it is built, adds each name to
 * it and removes the listed paths when it goes, so it must outlive the use of its files. The two
 * pixel readers share one helper and differ only in where the rows start.
 */
#include "picture_files.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "saver_writer.h"

namespace pictures_test {

ScratchFiles::ScratchFiles() {
  static int counter = 0;
  char unique[64];
#ifdef _WIN32
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id keeps processes apart and the counter keeps objects within one process apart.
  snprintf(unique, sizeof unique, "pictures_%lu_%d_", GetCurrentProcessId(), ++counter);
  prefix_ = std::string(temp) + unique;
#else
  const char *temp = getenv("TMPDIR");
  snprintf(unique, sizeof unique, "/pictures_%d_%d_", (int)getpid(), ++counter);
  // The slash is part of the unique name here, while GetTempPathA returns a path that already ends
  // in a backslash. An empty TMPDIR counts as unset.
  prefix_ = std::string(temp && *temp ? temp : "/tmp") + unique;
#endif
}

ScratchFiles::~ScratchFiles() {
  // The result is ignored, since a test may have removed a file already or never created it.
  for (const std::string &p : paths_) std::remove(p.c_str());
}

std::string ScratchFiles::Path(const std::string &name) {
  // Listed before the file exists, so output that the tested code writes to this path is removed
  // too.
  paths_.push_back(prefix_ + name);
  return paths_.back();
}

std::string ScratchFiles::Write(const std::string &name, const std::string &bytes) {
  std::string path = Path(name);
  writer::WriteFileBytes(path, bytes);
  return path;
}

std::string ReadBytes(const std::string &path) {
  std::string bytes;
  // An empty file and one that cannot be read give the same result.
  return writer::ReadFileBytes(path, &bytes) ? bytes : std::string();
}

bool FileExists(const std::string &path) {
  FILE *f = fopen(path.c_str(), "rb");
  if (f) fclose(f);
  return f != nullptr;
}

bool RemoveFile(const std::string &path) { return std::remove(path.c_str()) == 0; }

uint32_t LE16(const std::string &b, size_t at) {
  // The casts keep a byte such as 0xF8 from being sign-extended to 0xFFFFFFF8. at() throws when
  // the field runs past the end.
  return (uint8_t)b.at(at) | ((uint32_t)(uint8_t)b.at(at + 1) << 8);
}

uint32_t LE32(const std::string &b, size_t at) { return LE16(b, at) | (LE16(b, at + 2) << 16); }

void PutLE16(std::string *b, uint32_t v) {
  b->push_back((char)(v & 0xFF));
  b->push_back((char)((v >> 8) & 0xFF));
}

void PutLE32(std::string *b, uint32_t v) {
  PutLE16(b, v & 0xFFFF);
  PutLE16(b, v >> 16);
}

std::string LibraryTestImage(const std::string &name) {
  std::string path = std::string(JPEG_TEST_IMAGES) +
#ifdef _WIN32
                     "\\"
#else
                     "/"
#endif
                     + name;
  return FileExists(path) ? path : std::string();
}

namespace {

fixture::Rgb RowsPixel(const std::string &bytes, size_t rows, int width, int height, int x, int y) {
  // Rounds up to four bytes: a width of 3 gives 9 bytes, so a row takes 12.
  const size_t row = ((size_t)width * 3 + 3) / 4 * 4;
  // Row y = 0 of a picture 2 high starts 12 bytes in at that width, behind the bottom row. Each
  // pixel is stored blue, green, red.
  const size_t at = rows + row * (size_t)(height - 1 - y) + 3 * (size_t)x;
  return {(uint8_t)bytes.at(at + 2), (uint8_t)bytes.at(at + 1), (uint8_t)bytes.at(at)};
}

}  // namespace

fixture::Rgb BmpPixel(const std::string &bmp, int width, int height, int x, int y) {
  // 54 is the 14-byte file header and the 40-byte info header; a packed picture has only the
  // latter.
  return RowsPixel(bmp, 54, width, height, x, y);
}

fixture::Rgb DibPixel(const std::string &dib, int width, int height, int x, int y) {
  return RowsPixel(dib, 40, width, height, x, y);
}

// The channels are not added up: differences of 3, 2 and 0 give 3.
int ColourDistance(fixture::Rgb a, fixture::Rgb b) {
  int d = abs(a.r - b.r);
  if (abs(a.g - b.g) > d) d = abs(a.g - b.g);
  if (abs(a.b - b.b) > d) d = abs(a.b - b.b);
  return d;
}

}  // namespace pictures_test
