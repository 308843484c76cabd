// JPEG pictures made for the tests with the JPEG library's compressor, so
// that no test holds typed bytes of an image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fixture {

struct Rgb {
  uint8_t r, g, b;
};

// Colour of pixel (x, y), y = 0 the top row.
using PixelFn = std::function<Rgb(int x, int y)>;

struct JpegOptions {
  int quality = 95;
  int density_unit = 0;  // JFIF: 0 aspect only, 1 dots per inch, 2 per cm
  int x_density = 1, y_density = 1;
  bool progressive = false;
  bool arithmetic = false;
  bool full_chroma = true;  // 4:4:4 sampling keeps small solid pictures exact
  // CMYK: Adobe's inverted inks and its marker, as photo tools write them;
  // false: the inks themselves, without the marker.
  bool adobe_inks = true;
};

// Ycck: the same inverted CMYK samples, stored as luma, chroma and black.
enum class Space { Rgb, Gray, Cmyk, Ycck };

std::string EncodeJpeg(int width, int height, const PixelFn &pixel,
                       const JpegOptions &options = {}, Space space = Space::Rgb);
std::string SolidJpeg(int width, int height, Rgb colour, const JpegOptions &options = {});

}  // namespace fixture
