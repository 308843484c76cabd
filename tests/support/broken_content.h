// The catalogue of broken content files that the saver is run on full
// screen and that the look inside a saver reads: a file cut at every field,
// fields outside the data model, and picture streams of every kind, each
// beside a good picture. Win32-free, so both trees use the same files.
#pragma once

#include <string>
#include <vector>

namespace fixture {

struct BrokenFile {
  std::string what;
  std::string bytes;
  // Every field lies within the data model and every picture shows as
  // stored (only the form of a stream differs from the usual).
  bool sound;
};

// A picture of its own for each slot: a diagonal gradient in colour.
std::string GradientPicture(int slot, int width = 96, int height = 64);

// Each catalogue takes the saver's title (the Windows tests give every saver
// a name of its own).
std::vector<BrokenFile> CutContentFiles(const std::string &title);
std::vector<BrokenFile> FieldsOutsideTheDataModel(const std::string &title);
// twelve_bit and arithmetic: the JPEG library's own test images
// testorig12.jpg and testimgari.jpg, rows left out when empty.
std::vector<BrokenFile> PictureStreamsOfEveryKind(const std::string &title,
                                                  const std::string &twelve_bit,
                                                  const std::string &arithmetic);

}  // namespace fixture
