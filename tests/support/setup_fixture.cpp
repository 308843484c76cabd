/*
 * Builds setup programs as byte strings and takes them apart again. SetupProgramOf writes a stub,
 * then a header with the file table, a digest over both, and the files' bytes; PartsOf gets the
 * same parts back through the product's reader, so a test can change one field and lay the program
 * out anew. WithCertificateTable appends to a finished program, so it comes last. Numbers are
 * stored low byte first.
 */
#include "setup_fixture.h"

#include <cstring>

namespace fixture {
namespace {

// Overwrites two bytes in place and never grows the string, so at + 1 must already lie inside it.
void Put16(std::string *s, size_t at, uint32_t v) {
  (*s)[at] = (char)v;
  (*s)[at + 1] = (char)(v >> 8);
}
void Put32(std::string *s, size_t at, uint32_t v) {
  Put16(s, at, v & 0xffff);
  Put16(s, at + 2, v >> 16);
}
void Append32(std::string *s, uint32_t v) {
  s->append(4, '\0');
  Put32(s, s->size() - 4, v);
}

}  // namespace

std::string StandInStub(uint32_t raw_size) {
  // DOS header, "PE\0\0", the file header, a PE32 optional header with 16
  // data directories, one section header, then the section's raw data.
  constexpr uint32_t kPe = 0x40, kOptional = 224, kHeaders = 0x200;
  std::string s(kHeaders + raw_size, '\0');
  s[0] = 'M';
  s[1] = 'Z';
  Put32(&s, 0x3c, kPe);
  memcpy(&s[kPe], "PE\0\0", 4);
  Put16(&s, kPe + 4, 0x14c);  // i386
  Put16(&s, kPe + 6, 1);      // one section
  Put16(&s, kPe + 20, kOptional);
  // The optional header starts at 0x58; its 224 bytes are 96 of fields and 16 directories of 8.
  // The section header then begins at 0x138 and ends at 0x160, within the 0x200 bytes of headers.
  const size_t opt = kPe + 24;
  Put16(&s, opt, 0x10b);
  Put32(&s, opt + 92, 16);  // data directories
  const size_t section = opt + kOptional;
  memcpy(&s[section], ".text", 5);
  Put32(&s, section + 16, raw_size);
  Put32(&s, section + 20, kHeaders);
  for (uint32_t i = 0; i < raw_size; i++) s[kHeaders + i] = (char)(i * 7 + 1);
  return s;
}

PayloadParts SamplePayload(const std::string &name, int songs) {
  PayloadParts p;
  std::vector<std::pair<uint8_t, std::string>> files = {{1, name + ".scr"}, {2, name + ".dat"}};
  for (int i = 0; i < songs; i++) files.push_back({3, "juk0000" + std::to_string(i + 1) + ".wav"});
  files.push_back({4, kUninstallerName});
  for (size_t i = 0; i < files.size(); i++) {
    // Sizes run 200, 237, 274 and so on, and the fill starts at a different value for each file,
    // so mixed-up entries show.
    std::string bytes(200 + 37 * i, '\0');
    for (size_t k = 0; k < bytes.size(); k++) bytes[k] = (char)(k * 13 + i * 101);
    p.entries.push_back({files[i].first, files[i].second, (uint32_t)bytes.size(), setup::Sha256Of(bytes)});
    p.data += bytes;
  }
  p.count = (uint32_t)p.entries.size();
  return p;
}

std::string SetupProgramOf(const std::string &stub, const PayloadParts &p) {
  std::string table;
  for (const PayloadEntry &e : p.entries) {
    table.push_back((char)e.role);
    // The name's length has one byte, so a name may have at most 255 characters.
    table.push_back((char)e.name.size());
    table += e.name;
    Append32(&table, e.size);
    table.append((const char *)e.digest.data(), e.digest.size());
  }
  // Padded before the length is taken below, so that the header's table size and the digest both
  // cover the padding.
  table.append(p.table_padding, '\0');
  std::string head(setup::kPayloadMagic, sizeof setup::kPayloadMagic);
  Append32(&head, p.version);
  Append32(&head, p.count);
  Append32(&head, p.table_bytes < 0 ? (uint32_t)table.size() : (uint32_t)p.table_bytes);
  const uint64_t data = p.data_bytes < 0 ? p.data.size() : (uint64_t)p.data_bytes;
  Append32(&head, (uint32_t)data);
  Append32(&head, (uint32_t)(data >> 32));
  head += table;
  // Taken after the header fields and table are in place, so it matches even when they hold false
  // counts or sizes. The files' bytes are not part of it; the table has a digest for each.
  const setup::Sha256Digest digest = setup::Sha256Of(head);
  head.append((const char *)digest.data(), digest.size());
  return stub + head + p.data;
}

bool PartsOf(const std::string &program, std::string *stub, PayloadParts *parts) {
  setup::SetupPayload payload;
  // The reader returns its complaint as text, empty on success. On failure neither output has been
  // touched.
  if (!setup::ReadSetupPayload(setup::MemorySource(&program), &payload).empty()) return false;
  *stub = program.substr(0, payload.begin);
  *parts = PayloadParts();
  // table_bytes and data_bytes keep their -1, so laying the parts out again measures both afresh.
  parts->count = (uint32_t)payload.files.size();
  for (const setup::PayloadFile &f : payload.files) {
    parts->entries.push_back({(uint8_t)f.role, f.name, f.size, f.digest});
    parts->data += program.substr(f.offset, f.size);
  }
  return true;
}

std::string WithCertificateTable(const std::string &program, uint32_t size) {
  setup::PeLayout pe;
  std::string out = program;
  if (!setup::ReadPeLayout(setup::MemorySource(&program), &pe) || !pe.security_entry) return out;
  // Rounds up to the next multiple of 8: 1537 becomes 1544, while 1544 stays.
  out.resize((out.size() + 7) & ~(size_t)7, '\0');
  const uint32_t at = (uint32_t)out.size();
  // WIN_CERTIFICATE: its length, revision 2.0, PKCS #7 signed data.
  std::string certificate(size, '\x5a');
  // The length includes this 8-byte header, so size must be at least 8.
  Put32(&certificate, 0, size);
  Put16(&certificate, 4, 0x0200);
  Put16(&certificate, 6, 0x0002);
  out += certificate;
  // The security directory holds a file offset, unlike the other directories, which hold addresses
  // in the loaded image.
  Put32(&out, pe.security_entry, at);
  Put32(&out, pe.security_entry + 4, size);
  return out;
}

}  // namespace fixture
