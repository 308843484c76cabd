#include "setup_payload.h"

#include <cstring>
#include <set>


namespace setup {
namespace {

uint32_t U16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t U32(const uint8_t *p) { return U16(p) | U16(p + 2) << 16; }
uint64_t U64(const uint8_t *p) { return (uint64_t)U32(p) | (uint64_t)U32(p + 4) << 32; }

void Put32(std::string *out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back((char)(v >> (8 * i)));
}
void Put64(std::string *out, uint64_t v) {
  Put32(out, (uint32_t)v);
  Put32(out, (uint32_t)(v >> 32));
}

// Reads exactly size bytes at offset, or fails.
bool ReadExactly(const ByteSource &f, uint64_t offset, void *buffer, size_t size) {
  if (offset > f.size || size > f.size - offset) return false;
  return f.read_at(f.source, offset, buffer, size) == size;
}

size_t ReadMemory(void *source, uint64_t offset, void *buffer, size_t size) {
  const std::string &b = *(const std::string *)source;
  if (offset >= b.size()) return 0;
  const size_t n = size < b.size() - offset ? size : (size_t)(b.size() - offset);
  memcpy(buffer, b.data() + offset, n);
  return n;
}

// The checks of the table that are not bounds: each role's count and name.
std::string CheckRoles(SetupPayload *p) {
  const PayloadFile *program = nullptr, *content = nullptr, *uninstaller = nullptr;
  std::set<std::string> names;
  for (const PayloadFile &f : p->files) {
    if (!IsPlainFileName(f.name)) return "a file's name is not a plain file name";
    if (!names.insert(AsciiFolded(f.name)).second) return "two files have the name " + f.name;
    const PayloadFile **one = nullptr;
    switch (f.role) {
      case FileRole::kSaverProgram: one = &program; break;
      case FileRole::kContentFile: one = &content; break;
      case FileRole::kUninstaller: one = &uninstaller; break;
      case FileRole::kSong:
        if (!IsSongFileName(f.name.c_str())) return f.name + " is not a song's name";
        break;
      default: return "a file has an unknown role";
    }
    if (one && *one) return "two files have the role of " + f.name;
    if (one) *one = &f;
  }
  if (!program || !content || !uninstaller) return "a saver program, content file or uninstaller is missing";
  if (!HasExtension(program->name, ".scr"))
    return "the saver program's name does not end in .scr";
  p->saver_name = program->name.substr(0, program->name.size() - 4);
  if (AsciiFolded(content->name) != AsciiFolded(p->saver_name + ".dat"))
    return "the content file is not named after the saver";
  if (AsciiFolded(uninstaller->name) != kUninstallerName) return "the uninstaller is misnamed";
  return "";
}

}  // namespace

ByteSource MemorySource(const std::string *bytes) {
  return {const_cast<std::string *>(bytes), bytes->size(), ReadMemory};
}

int ReadPeLayout(const ByteSource &f, PeLayout *layout) {
  *layout = PeLayout();
  uint8_t dos[64];
  if (!ReadExactly(f, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return 0;
  const uint32_t pe = U32(dos + 0x3c);
  uint8_t head[24];
  if (!ReadExactly(f, pe, head, sizeof head) || memcmp(head, "PE\0\0", 4) != 0) return 0;
  const uint32_t sections = U16(head + 6), optional_size = U16(head + 20);
  if (sections == 0 || sections > 96 || optional_size < 96) return 0;
  std::vector<uint8_t> optional(optional_size);
  if (!ReadExactly(f, (uint64_t)pe + 24, optional.data(), optional.size())) return 0;
  const uint32_t magic = U16(optional.data());
  const uint32_t directories_at = magic == 0x10b ? 96 : magic == 0x20b ? 112 : 0;
  if (!directories_at || optional_size < directories_at) return 0;
  const uint32_t count = U32(optional.data() + directories_at - 4);
  constexpr uint32_t kSecurityDirectory = 4;
  if (count > kSecurityDirectory && directories_at + 8 * (kSecurityDirectory + 1) <= optional_size) {
    const uint8_t *d = optional.data() + directories_at + 8 * kSecurityDirectory;
    layout->security_offset = U32(d);
    layout->security_size = U32(d + 4);
    layout->security_entry = pe + 24 + directories_at + 8 * kSecurityDirectory;
  }
  std::vector<uint8_t> table((size_t)sections * 40);
  const uint64_t table_at = (uint64_t)pe + 24 + optional_size;
  if (!ReadExactly(f, table_at, table.data(), table.size())) return 0;
  uint64_t end = table_at + table.size();
  for (uint32_t i = 0; i < sections; i++) {
    const uint8_t *s = table.data() + 40 * i;
    const uint64_t raw_size = U32(s + 16), raw_at = U32(s + 20);
    if (raw_size && raw_at + raw_size > end) end = raw_at + raw_size;
  }
  if (end > f.size) return 0;
  layout->image_end = end;
  return 1;
}

std::string ReadSetupPayload(const ByteSource &f, SetupPayload *p) {
  *p = SetupPayload();
  PeLayout pe;
  if (!ReadPeLayout(f, &pe)) return "it is not a program";
  uint8_t header[kHeaderSize];
  if (!ReadExactly(f, pe.image_end, header, sizeof header)) return "it has no payload";
  if (memcmp(header, kPayloadMagic, sizeof kPayloadMagic) != 0) return "it has no payload";
  if (U32(header + 8) != kPayloadVersion) return "its payload is of another version";
  const uint32_t count = U32(header + 12), table_bytes = U32(header + 16);
  const uint64_t data_bytes = U64(header + 20);
  if (count < 3 || count > kFilesMax) return "its file count is out of range";
  if (table_bytes > count * kEntryMax) return "its table is longer than its files need";
  std::vector<uint8_t> table(kHeaderSize + (size_t)table_bytes + 32);
  if (!ReadExactly(f, pe.image_end, table.data(), table.size())) return "it ends inside its table";
  const uint64_t data_at = pe.image_end + table.size();
  if (data_bytes > f.size - data_at) return "it ends before its files";

  Sha256Digest digest;
  {
    Sha256 hash;
    hash.Update(table.data(), table.size() - 32);
    if (!hash.Finish(&digest)) return "the system's hash failed";
  }
  if (memcmp(digest.data(), table.data() + table.size() - 32, 32) != 0)
    return "its table does not match its digest";

  size_t at = kHeaderSize;
  const size_t table_end = kHeaderSize + table_bytes;
  uint64_t offset = data_at, sum = 0;
  for (uint32_t i = 0; i < count; i++) {
    if (table_end - at < 2) return "its table ends inside an entry";
    PayloadFile file;
    file.role = (FileRole)table[at];
    const size_t name_size = table[at + 1];
    at += 2;
    if (table_end - at < name_size + 4 + 32) return "its table ends inside an entry";
    file.name.assign((const char *)table.data() + at, name_size);
    at += name_size;
    file.size = U32(table.data() + at);
    memcpy(file.digest.data(), table.data() + at + 4, 32);
    at += 4 + 32;
    file.offset = offset;
    offset += file.size;
    sum += file.size;
    p->files.push_back(file);
  }
  if (at != table_end) return "its table is longer than its entries";
  if (sum != data_bytes) return "its files' sizes do not add up";
  const std::string roles = CheckRoles(p);
  if (!roles.empty()) return roles;
  p->begin = pe.image_end;
  p->end = data_at + data_bytes;
  p->file_bytes = sum;
  // A certificate table may follow the payload, never overlap it.
  if (pe.security_offset && pe.security_offset < p->end) return "its certificate table overlaps its payload";
  return "";
}

std::string CheckPayloadFiles(const ByteSource &f, const SetupPayload &p) {
  std::vector<uint8_t> buffer(1 << 20);
  for (const PayloadFile &file : p.files) {
    Sha256 hash;
    for (uint64_t done = 0; done < file.size;) {
      const size_t n = (size_t)(file.size - done < buffer.size() ? file.size - done : buffer.size());
      if (!ReadExactly(f, file.offset + done, buffer.data(), n)) return file.name + " is cut short";
      hash.Update(buffer.data(), n);
      done += n;
    }
    Sha256Digest digest;
    if (!hash.Finish(&digest) || digest != file.digest) return file.name + " does not match its digest";
  }
  return "";
}

std::string LayOutSetupProgram(const std::string &stub, const std::vector<PayloadInput> &files,
                               std::string *program) {
  PeLayout pe;
  const ByteSource source = MemorySource(&stub);
  if (!ReadPeLayout(source, &pe)) return "the setup stub is not a program";
  if (pe.image_end != stub.size() || pe.security_offset)
    return "the setup stub holds more than its image";
  if (files.size() > kFilesMax) return "too many files for a setup program";
  std::string table;
  uint64_t data_bytes = 0;
  for (const PayloadInput &f : files) {
    if (!IsPlainFileName(f.name)) return "\"" + f.name + "\" is not a plain file name";
    if (f.bytes->size() > 0xffffffffu) return f.name + " is larger than 4 GiB";
    table.push_back((char)f.role);
    table.push_back((char)f.name.size());
    table += f.name;
    Put32(&table, (uint32_t)f.bytes->size());
    const Sha256Digest digest = Sha256Of(*f.bytes);
    table.append((const char *)digest.data(), digest.size());
    data_bytes += f.bytes->size();
  }
  std::string head(kPayloadMagic, sizeof kPayloadMagic);
  Put32(&head, kPayloadVersion);
  Put32(&head, (uint32_t)files.size());
  Put32(&head, (uint32_t)table.size());
  Put64(&head, data_bytes);
  head += table;
  const Sha256Digest digest = Sha256Of(head);
  head.append((const char *)digest.data(), digest.size());

  std::string out;
  out.reserve(stub.size() + head.size() + data_bytes);
  out = stub;
  out += head;
  for (const PayloadInput &f : files) out += *f.bytes;
  // The maker's own rules are the reader's: what it writes reads back.
  SetupPayload check;
  const ByteSource written = MemorySource(&out);
  const std::string why = ReadSetupPayload(written, &check);
  if (!why.empty()) return "the setup program would not read back: " + why;
  *program = std::move(out);
  return "";
}

}  // namespace setup
