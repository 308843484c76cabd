/*
 * Builds the metadata a camera would put into a JPEG stream, inserts it, and reads streams and PPM
 * files back as RGB pixels for comparison. ExifPayload lays out a TIFF structure whose offsets are
 * computed before anything is written, and ExifTelltales gives byte strings from the same
 * constants to search for. Both decoders share DecodeInto, which turns the library's fatal errors
 * into a false result by longjmp. StoredStream and FrameMarker look into finished files without
 * decoding them.
 */
#include "photo_fixture.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

#include "content_reader.h"
#include "saver_writer.h"

namespace fixture {
namespace {

constexpr char kMake[] = "ORVELLCAM";
constexpr char kSerial[] = "SN-4417-2907-GPS";
// 47 deg 22 min 12.34 s, as three rationals.
constexpr uint32_t kLatitude[6] = {47, 1, 22, 1, 1234, 100};

// A TIFF structure written in one byte order.
struct Tiff {
  bool big;
  std::string bytes;
  // Writes the low width bytes of v in the structure's order: 0x0112 in two bytes is 01 12 when
  // big, 12 01 otherwise.
  void Put(uint32_t v, int width) {
    for (int i = 0; i < width; i++) {
      const int shift = big ? 8 * (width - 1 - i) : 8 * i;
      bytes += (char)((v >> shift) & 0xFF);
    }
  }
  // One 12-byte directory entry. A single 16-bit value (type 3) sits in the first two bytes of the
  // 4-byte field, so it is written short and then padded; written as 4 bytes, a big-endian
  // orientation of 6 would read as 0.
  void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value_or_offset) {
    Put(tag, 2), Put(type, 2), Put(count, 4);
    if (type == 3 && count == 1) Put(value_or_offset, 2), Put(0, 2);
    else Put(value_or_offset, 4);
  }
};

}  // namespace

std::string ExifPayload(int orientation, bool big_endian) {
  Tiff t{big_endian, big_endian ? "MM" : "II"};
  t.Put(42, 2);
  t.Put(8, 4);
  const uint32_t entries = orientation ? 4 : 3;
  // Offsets count from the TIFF header, not from the "Exif" prefix added at the end. With an
  // orientation there are 4 entries, so the directory ends at 8 + 2 + 48 + 4 = 62; the make (10
  // bytes with its NUL) lies at 62, the serial (17) at 72, the GPS directory at 89 and the
  // latitude at 119. Whatever is appended below must keep this order and these lengths.
  const uint32_t ifd0_end = 8 + 2 + 12 * entries + 4;
  const uint32_t make_at = ifd0_end, serial_at = make_at + sizeof kMake;
  const uint32_t gps_at = serial_at + sizeof kSerial;
  const uint32_t gps_end = gps_at + 2 + 12 * 2 + 4;
  t.Put(entries, 2);
  t.Entry(0x010F, 2, sizeof kMake, make_at);
  if (orientation) t.Entry(0x0112, 3, 1, (uint32_t)orientation);
  t.Entry(0x8825, 4, 1, gps_at);
  t.Entry(0xA431, 2, sizeof kSerial, serial_at);
  // No further directory follows this one.
  t.Put(0, 4);
  t.bytes.append(kMake, sizeof kMake);
  t.bytes.append(kSerial, sizeof kSerial);
  t.Put(2, 2);
  // The two characters fit in the value field itself and are text, so they are appended as bytes
  // whatever the byte order.
  t.Put(0x0001, 2), t.Put(2, 2), t.Put(2, 4), t.bytes += std::string("N\0\0\0", 4);
  t.Entry(0x0002, 5, 3, gps_end);
  t.Put(0, 4);
  for (uint32_t v : kLatitude) t.Put(v, 4);
  return std::string("Exif\0\0", 6) + t.bytes;
}

std::vector<std::string> ExifTelltales(bool big_endian) {
  // The rationals are written again in the payload's byte order; in the other order they would
  // never match.
  Tiff lat{big_endian, ""};
  for (uint32_t v : kLatitude) lat.Put(v, 4);
  return {std::string("Exif\0\0", 6), kMake, kSerial, lat.bytes};
}

std::string WithSegments(const std::string &jpeg, const std::vector<Segment> &segments) {
  std::string inserted;
  for (const Segment &s : segments) {
    // A segment's length counts its own two bytes but not the marker: a payload of 300 bytes gives
    // 302, stored as 01 2E. Two bytes hold it, so a payload may have at most 65533.
    const size_t length = s.payload.size() + 2;
    inserted += (char)0xFF;
    inserted += (char)s.marker;
    inserted += (char)(length >> 8);
    inserted += (char)(length & 0xFF);
    inserted += s.payload;
  }
  return jpeg.substr(0, 2) + inserted + jpeg.substr(2);
}

namespace {
struct DecodeError {
  // Must stay the first member: DecodeErrorExit casts the library's pointer to it back to the
  // whole struct.
  jpeg_error_mgr mgr;
  jmp_buf resume;
};
void DecodeErrorExit(j_common_ptr cinfo) { longjmp(((DecodeError *)cinfo->err)->resume, 1); }
void Quiet(j_common_ptr) {}

// Inks as light: Adobe's inverted ones (255 no ink), or the inks themselves.
uint8_t Light(int ink, int black, bool inverted) {
  // Turns plain inks into the inverted form, so that one product serves both: a plain ink of 55
  // without black becomes 200 * 255 / 255 = 200.
  if (!inverted) ink = 255 - ink, black = 255 - black;
  return (uint8_t)(ink * black / 255);
}

// Nothing with a destructor lives in this frame, which longjmp may leave.
bool DecodeInto(const std::string &jpeg, bool block_exact, Decoded *out) {
  jpeg_decompress_struct cinfo;
  DecodeError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = DecodeErrorExit;
  err.mgr.output_message = Quiet;
  // A corrupt stream lands here from any later library call. Size and some rows may already be in
  // *out, so callers must go by ok.
  if (setjmp(err.resume)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, (const unsigned char *)jpeg.data(), (unsigned long)jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  const bool inks = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // The library turns YCCK into CMYK but not either into RGB, so inks are converted by Light
  // below.
  cinfo.out_color_space = inks ? JCS_CMYK : JCS_RGB;
  // Set between reading the header, which resets the decoding parameters, and the start, which
  // acts on them.
  if (block_exact) cinfo.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&cinfo);
  out->width = (int)cinfo.output_width;
  out->height = (int)cinfo.output_height;
  out->rgb.resize((size_t)out->width * out->height * 3);
  // Taken from the library's image pool, so that destroying cinfo also frees it after a longjmp.
  JSAMPARRAY samples = (*cinfo.mem->alloc_sarray)(
      (j_common_ptr)&cinfo, JPOOL_IMAGE, cinfo.output_width * (JDIMENSION)cinfo.output_components, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t *row = &out->rgb[(size_t)cinfo.output_scanline * out->width * 3];
    jpeg_read_scanlines(&cinfo, samples, 1);
    for (int x = 0; x < out->width; x++) {
      const JSAMPLE *in = samples[0] + (size_t)x * cinfo.output_components;
      uint8_t *px = row + (size_t)x * 3;
      const bool inverted = cinfo.saw_Adobe_marker != FALSE;
      if (inks)
        px[0] = Light(in[0], in[3], inverted), px[1] = Light(in[1], in[3], inverted),
        px[2] = Light(in[2], in[3], inverted);
      else px[0] = in[0], px[1] = in[1], px[2] = in[2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Decoded DecodeJpeg(const std::string &jpeg) {
  Decoded d;
  d.ok = DecodeInto(jpeg, false, &d);
  return d;
}

Decoded DecodeBlockExact(const std::string &jpeg) {
  Decoded d;
  d.ok = DecodeInto(jpeg, true, &d);
  return d;
}

Decoded ReadPpm(const std::string &path) {
  Decoded p;
  std::string bytes;
  if (!writer::ReadFileBytes(path, &bytes)) return p;
  int maxval = 0, used = 0;
  // %n is not counted in the result, hence 3. Exactly one whitespace byte separates the header
  // from the pixels: "P6 2 1 255" sets used to 10, so the pixels start at 11.
  if (sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &maxval, &used) != 3 ||
      maxval != 255 || p.width <= 0 || p.height <= 0)
    return Decoded();
  const size_t size = (size_t)p.width * p.height * 3;
  if (bytes.size() < used + 1 + size) return Decoded();
  p.rgb.assign(bytes.begin() + used + 1, bytes.begin() + used + 1 + size);
  p.ok = true;
  return p;
}

std::string StoredStream(const std::string &content_file, int slot) {
  const ReadBack back = ReadContentBytes(content_file);
  if (!back.scene_ok || slot < 0 || slot >= content::kPictureSlots) return "";
  const uint32_t at = back.scene.jpeg_offsets[slot];
  // Offset 0 marks a slot without a picture; one at or past the end would make substr fail or
  // return nothing.
  return at == 0 || at >= content_file.size() ? "" : content_file.substr(at);
}

int FrameMarker(const std::string &jpeg) {
  // Starts behind the SOI marker and hops from segment to segment by their lengths: an APP0 at 2
  // with length 16 leads to 2 + 2 + 16 = 20. Three codes in the range are not frames: C4 (Huffman
  // tables), C8 (reserved) and CC (arithmetic conditioning).
  size_t at = 2;
  while (at + 4 <= jpeg.size() && (unsigned char)jpeg[at] == 0xFF) {
    const int m = (unsigned char)jpeg[at + 1];
    if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) return m;
    at += 2 + ((unsigned char)jpeg[at + 2] << 8 | (unsigned char)jpeg[at + 3]);
  }
  return 0;
}

std::string TwoComponentJpeg(int width, int height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char *mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = (JDIMENSION)width;
  cinfo.image_height = (JDIMENSION)height;
  cinfo.input_components = 2;
  // With an unknown colour space the library stores the components as given, without conversion,
  // and keeps their number at 2.
  cinfo.in_color_space = JCS_UNKNOWN;
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row((size_t)width * 2, 128);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string bytes((const char *)mem, size);
  jpeg_destroy_compress(&cinfo);
  free(mem);
  return bytes;
}

}  // namespace fixture
