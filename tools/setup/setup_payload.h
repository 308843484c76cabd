// A saver's setup program is the setup stub followed by its payload: the
// saver program under the saver's name, its content file, its songs and the
// uninstaller. The payload begins where the stub's image ends (the end of
// its last section's raw data, read from its own PE headers), not at a
// distance from the end of the file: a signing tool appends its certificate
// table behind the payload, and the payload stays where it was.
//
// Layout, little-endian, from the image's end:
//   "ORVSETUP"  u32 version  u32 file count  u32 table bytes  u64 data bytes
//   the table: per file  u8 role  u8 name length  name  u32 size  SHA-256
//   the SHA-256 of everything above (header and table)
//   the files' bytes, one after another in table order
// Names are plain file names in the saver's ANSI code page, as the content
// file's texts are. The reader is handed outside input: every count, size
// and offset is checked against the file before it is used, and every
// file's digest before anything is installed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_names.h"
#include "sha256.h"

namespace setup {

// What a reader reads from: size bytes, read at absolute offsets. read_at
// returns how many bytes it read (fewer at the end or on an error).
struct ByteSource {
  void *source;
  uint64_t size;
  size_t (*read_at)(void *source, uint64_t offset, void *buffer, size_t size);
};

// A block of memory as a source; bytes must outlive it.
ByteSource MemorySource(const std::string *bytes);

// What the setup program's PE headers say of its file.
struct PeLayout {
  uint64_t image_end = 0;        // the end of the last section's raw data
  uint32_t security_offset = 0;  // the certificate table's file offset, 0 for none
  uint32_t security_size = 0;
  uint32_t security_entry = 0;   // where the headers hold that offset (for the tests' signing)
};
int ReadPeLayout(const ByteSource &file, PeLayout *layout);

enum class FileRole : uint8_t { kSaverProgram = 1, kContentFile = 2, kSong = 3, kUninstaller = 4 };

constexpr char kPayloadMagic[8] = {'O', 'R', 'V', 'S', 'E', 'T', 'U', 'P'};
constexpr uint32_t kPayloadVersion = 1;
constexpr uint32_t kHeaderSize = 28;
constexpr size_t kNameMax = kPlainNameMax;  // every name is a plain file name
constexpr uint32_t kSongsMax = 9999;
constexpr uint32_t kFilesMax = 3 + kSongsMax;
constexpr uint32_t kEntryMax = 1 + 1 + kNameMax + 4 + 32;

struct PayloadFile {
  FileRole role;
  std::string name;
  uint32_t size = 0;
  Sha256Digest digest{};
  uint64_t offset = 0;  // in the setup program's file
};

struct SetupPayload {
  std::string saver_name;  // the saver program's name without ".scr"
  std::vector<PayloadFile> files;
  uint64_t begin = 0, end = 0;  // the payload's bytes in the file
  uint64_t file_bytes = 0;      // the files' sizes added up
};

// The words every damaged setup program ends with.
constexpr char kDamagedMessage[] = "This setup file is damaged. Download it again.";

// Reads and checks the payload's header and table: empty, or why the setup
// program is damaged (for the log and the tests; users see kDamagedMessage).
// The files' digests are checked by CheckPayloadFiles.
std::string ReadSetupPayload(const ByteSource &file, SetupPayload *payload);

// Reads every file of the payload and compares its digest: empty, or which
// file is damaged.
std::string CheckPayloadFiles(const ByteSource &file, const SetupPayload &payload);

// A file the maker puts into a setup program.
struct PayloadInput {
  FileRole role;
  std::string name;
  const std::string *bytes;
};

// The setup program: stub (a PE file that holds nothing after its image)
// followed by the payload of files. Returns empty, or why it cannot be made.
std::string LayOutSetupProgram(const std::string &stub, const std::vector<PayloadInput> &files,
                               std::string *program);

}  // namespace setup
