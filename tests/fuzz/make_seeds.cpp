// make_fuzz_seeds CORPUS: writes the checked-in seeds of the picture,
// install-log, EXIF orientation and stored photograph fuzzers and of the
// look inside a saver into CORPUS/<target>/, made by our own encoder and
// writers: JPEG streams of each kind the decoder meets, the BMP files the
// extraction writes and bitmaps of every header kind, install logs, EXIF
// segments, photographs behind their square's choice, content files from
// their banner on, and setup programs.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "bmp_file_extract.h"
#include "jpeg_fixture.h"
#include "photo_fixture.h"
#include "picture_files.h"
#include "saver_writer.h"
#include "setup_fixture.h"

namespace {

using fixture::EncodeJpeg;
using fixture::JpegOptions;
using fixture::Rgb;
using fixture::Space;
using pictures_test::BmpDescription;
using pictures_test::LayOutBmp;

std::string corpus;

void Seed(const std::string &target, const std::string &name, const std::string &bytes) {
  const std::string folder = corpus + "/" + target;
  mkdir(folder.c_str(), 0755);
  if (!writer::WriteFileBytes(folder + "/seed-" + name, bytes)) {
    fprintf(stderr, "make_fuzz_seeds: cannot write %s/seed-%s\n", folder.c_str(), name.c_str());
    exit(1);
  }
}

Rgb Gradient(int x, int y) { return {(uint8_t)(x * 37), (uint8_t)(y * 53), (uint8_t)(x * y * 11)}; }

std::string Jpeg(int width, int height, JpegOptions o = {}, Space space = Space::Rgb) {
  o.quality = 50;  // small streams keep the fuzzer fast
  return EncodeJpeg(width, height, Gradient, o, space);
}

// The extraction's input: the offset as two little-endian bytes, then the file.
std::string AtOffset(uint32_t offset, const std::string &file) {
  std::string input;
  pictures_test::PutLE16(&input, offset);
  return input + file;
}

void JpegExtractSeeds() {
  const std::string t = "fuzz_jpeg_extract";
  JpegOptions subsampled;
  subsampled.full_chroma = false;
  JpegOptions progressive;
  progressive.progressive = true;
  JpegOptions arithmetic;
  arithmetic.arithmetic = true;
  JpegOptions both = progressive;
  both.arithmetic = true;
  both.full_chroma = false;
  JpegOptions per_cm;
  per_cm.density_unit = 2;
  per_cm.x_density = per_cm.y_density = 28;
  Seed(t, "baseline", AtOffset(0, Jpeg(8, 8)));
  Seed(t, "subsampled-odd-size", AtOffset(0, Jpeg(17, 9, subsampled)));
  Seed(t, "progressive", AtOffset(0, Jpeg(16, 16, progressive)));
  Seed(t, "arithmetic", AtOffset(0, Jpeg(16, 8, arithmetic)));
  Seed(t, "progressive-arithmetic", AtOffset(0, Jpeg(12, 12, both)));
  Seed(t, "gray", AtOffset(0, Jpeg(8, 8, {}, Space::Gray)));
  Seed(t, "cmyk", AtOffset(0, Jpeg(8, 8, {}, Space::Cmyk)));
  Seed(t, "density", AtOffset(0, Jpeg(5, 3, per_cm)));
  // Behind other bytes, with another stream right after it.
  const std::string before(40, 'a');
  Seed(t, "between-others", AtOffset(40, before + Jpeg(4, 4) + Jpeg(6, 2, progressive)));
  // The second picture of a content file, at the offset its table gives.
  writer::SaverContent c;
  c.title = "Seed";
  c.settings.PictureCount = 2;
  c.pictures = {Jpeg(4, 4), Jpeg(8, 4, subsampled)};
  const std::string file = writer::LayOutSaverData(c);
  const uint32_t table = content::PictureTableOffset((uint32_t)c.title.size(), 0);
  Seed(t, "content-file", AtOffset(pictures_test::LE32(file, table + 8), file));
}

void DibLoaderSeeds(const std::string &scratch) {
  const std::string t = "fuzz_dib_loader";
  // What the extraction writes, with and without its file header.
  const std::string jpeg = scratch + "/seed.jpg", bmp = scratch + "/seed.bmp";
  writer::WriteFileBytes(jpeg, Jpeg(3, 2));
  if (ExtractJpegToBmp(jpeg.c_str(), bmp.c_str(), 0, 0) != 1) exit(1);
  std::string extracted;
  writer::ReadFileBytes(bmp, &extracted);
  remove(jpeg.c_str());
  remove(bmp.c_str());
  Seed(t, "extracted", extracted);
  Seed(t, "extracted-no-file-header", extracted.substr(14));

  BmpDescription d;
  d.width = 2, d.height = 2, d.bit_count = 8, d.clr_used = 4;
  d.colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  d.pixels = std::string("\x00\x01\x00\x00\x02\x03\x00\x00", 8);
  Seed(t, "8-bit", LayOutBmp(d));
  d.gap = 6;
  Seed(t, "8-bit-gap", LayOutBmp(d));
  BmpDescription mono;
  mono.width = 9, mono.height = 2, mono.bit_count = 1;
  mono.colours = {0x000000, 0xFFFFFF};
  mono.pixels = std::string("\xAA\x80\x00\x00\x55\x00\x00\x00", 8);
  Seed(t, "1-bit", LayOutBmp(mono));
  BmpDescription core;
  core.header_size = 12, core.width = 3, core.height = 1, core.bit_count = 4;
  for (uint32_t i = 0; i < 16; i++) core.colours.push_back(i * 0x111111);
  core.pixels = std::string("\x12\x30\x00\x00", 4);
  Seed(t, "core-4-bit", LayOutBmp(core));
  BmpDescription fields;
  fields.width = 2, fields.height = 1, fields.bit_count = 16, fields.compression = 3;
  fields.masks = {0xF800, 0x07E0, 0x001F};
  fields.pixels = std::string("\x00\xF8\xE0\x07", 4);
  Seed(t, "16-bit-bitfields", LayOutBmp(fields));
  BmpDescription rgb32;
  rgb32.width = 1, rgb32.height = 2, rgb32.bit_count = 32;
  rgb32.pixels = std::string(8, '\x7F');
  Seed(t, "32-bit", LayOutBmp(rgb32));
  BmpDescription top_down;
  top_down.width = 2, top_down.height = -2, top_down.size_image = 16;
  top_down.pixels = pictures_test::Rows24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
  Seed(t, "top-down", LayOutBmp(top_down));
  BmpDescription v4;
  v4.header_size = 108;
  v4.pixels = std::string(4, '\x10');
  Seed(t, "version-4-header", LayOutBmp(v4));
}

void InstallLogSeeds() {
  const std::string t = "fuzz_install_log";
  const std::string files =
      "C:\\WINDOWS\\SYSTEM\\Beach.scr\r\n"
      "C:\\Documents and Settings\\All Users\\Application Data\\Tarnwick LLC\\Lumivale\\Beach\\Beach.dat\r\n"
      "C:\\Documents and Settings\\All Users\\Application Data\\Tarnwick LLC\\Lumivale\\Beach\\juk_0001.mp3\r\n"
      "C:\\Program Files\\Beach\\Read Me.txt\r\n";
  // The first byte: the second buffer size less one.
  Seed(t, "log", std::string(1, '\xFF') + files);
  Seed(t, "blank-lines-and-tabs",
       std::string(1, '\x09') + "\r\n\r\n\tC:\\Savers\\Sea Side.scr\t\t\r\n\n\nC:\\Savers\\Sea Side.dat");
  Seed(t, "long-entry", std::string(1, '\x40') + "C:\\Savers\\" + std::string(300, 'n') + ".scr\r\n");
  Seed(t, "folder-with-a-dot", std::string(1, '\x20') + "C:\\My.Folder\\Beach\r\nC:\\My.Folder\\Beach.dat\r\n");
  // A double-byte name whose trail byte is a backslash.
  Seed(t, "double-byte", std::string(1, '\x80') + "C:\\Savers\\\x95\x5C\x8C\x69.scr\r\n");
  Seed(t, "dots-and-backslashes", std::string(1, '\x03') + "\\..\\.\r\n....\r\n\\\\\r\n.\\.\r\n");
}

// Content files as the look inside a saver's fuzzer takes them: from the
// banner on, the authoring area left out.
void SaverInfoSeeds() {
  const std::string t = "fuzz_saver_info";
  auto seed = [&](const std::string &name, const writer::SaverContent &c) {
    Seed(t, name, writer::LayOutSaverData(c).substr(content::kBannerOffset));
  };
  JpegOptions progressive;
  progressive.progressive = true;
  JpegOptions arithmetic;
  arithmetic.arithmetic = true;
  writer::SaverContent c;
  c.banner = "Reef";
  c.title = "Seed";
  c.description = "Two pictures";
  c.settings.PictureCount = 2;
  c.settings.ExtraCopies = 1;
  c.settings.DistanceIndex = 2;
  c.settings.SpinStepY = 2;
  c.pictures = {Jpeg(8, 8), Jpeg(16, 8, progressive)};
  seed("panel", c);
  c.settings.PictureCount = 5;
  c.settings.MainOrbits = 1;
  c.pictures = {Jpeg(8, 8, arithmetic), "", Jpeg(8, 8, {}, Space::Gray), Jpeg(8, 8, {}, Space::Cmyk),
                Jpeg(4, 4)};
  seed("pyramid-with-an-empty-slot", c);
  c.banner.clear();
  c.title.clear();
  c.settings.PictureCount = 7;
  c.settings.DistanceIndex = -1;
  c.pictures = {Jpeg(4, 4), Jpeg(4, 4).substr(0, 100)};
  seed("out-of-range-and-cut", c);
}

}  // namespace

// EXIF segments of both byte orders, with each orientation and without
// the tag, and one cut inside its first directory.
void ExifOrientationSeeds() {
  const std::string t = "fuzz_exif_orientation";
  for (bool big : {false, true}) {
    const std::string order = big ? "mm" : "ii";
    for (int o : {0, 1, 6, 8}) Seed(t, order + "-orientation-" + std::to_string(o), fixture::ExifPayload(o, big));
    Seed(t, order + "-cut", fixture::ExifPayload(6, big).substr(0, 30));
  }
}

// Photographs of each kind the maker stores, behind the byte that chooses
// how each becomes square (0 fill, 1 fit, 2 stretch; 4 a place; 8 the
// metadata kept).
void StoredPhotoSeeds() {
  const std::string t = "fuzz_stored_photo";
  JpegOptions subsampled;
  subsampled.full_chroma = false;
  JpegOptions progressive;
  progressive.progressive = true;
  const std::string turned =
      fixture::WithSegments(Jpeg(24, 17, subsampled), {{0xE1, fixture::ExifPayload(6)}});
  Seed(t, "fill-wide", std::string(1, '\0') + Jpeg(32, 16, subsampled));
  Seed(t, "fill-placed-tall", std::string(1, '\x04') + Jpeg(9, 30));
  Seed(t, "fit-wide-odd", std::string(1, '\x01') + Jpeg(35, 18, subsampled));
  Seed(t, "fit-turned-kept", std::string(1, '\x09') + turned);
  Seed(t, "fit-gray", std::string(1, '\x01') + Jpeg(16, 8, {}, Space::Gray));
  Seed(t, "fit-cmyk", std::string(1, '\x01') + Jpeg(8, 16, {}, Space::Cmyk));
  Seed(t, "fit-ycck", std::string(1, '\x01') + Jpeg(16, 8, {}, Space::Ycck));
  Seed(t, "stretch-progressive", std::string(1, '\x02') + Jpeg(12, 20, progressive));
}

// Setup programs: a stand-in stub with a payload of one or two songs, and
// one with a certificate table behind it.
void SetupPayloadSeeds() {
  const std::string t = "fuzz_setup_payload";
  const std::string stub = fixture::StandInStub(64);
  for (int songs : {0, 2})
    Seed(t, "songs-" + std::to_string(songs), fixture::SetupProgramOf(stub, fixture::SamplePayload("Reef", songs)));
  Seed(t, "signed", fixture::WithCertificateTable(fixture::SetupProgramOf(stub, fixture::SamplePayload("R", 1)), 64));
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: make_fuzz_seeds CORPUS\n");
    return 2;
  }
  corpus = argv[1];
  JpegExtractSeeds();
  DibLoaderSeeds(corpus);
  InstallLogSeeds();
  SaverInfoSeeds();
  ExifOrientationSeeds();
  StoredPhotoSeeds();
  SetupPayloadSeeds();
  return 0;
}
