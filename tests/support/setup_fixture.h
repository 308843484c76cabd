// Setup programs for the tests: a stand-in stub (a PE file of one section),
// a payload taken apart and laid out again with any table it is given (its
// digest made to match, so that a table that lies reaches the reader's
// bounds), and the certificate table a signing tool appends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup_payload.h"

namespace fixture {

// A PE file with one section of raw_size bytes and nothing after its image.
std::string StandInStub(uint32_t raw_size = 1024);

// A payload as its table says, field by field.
struct PayloadEntry {
  uint8_t role;
  std::string name;
  uint32_t size;
  setup::Sha256Digest digest;
};
struct PayloadParts {
  uint32_t version = setup::kPayloadVersion;
  uint32_t count = 0;        // as the header says (the entries' number unless a case lies)
  int64_t table_bytes = -1;  // -1: the entries' own length
  int64_t data_bytes = -1;   // -1: the sizes added up
  size_t table_padding = 0;  // zero bytes behind the entries, counted in the table
  std::vector<PayloadEntry> entries;
  std::string data;  // the files' bytes, one after another
};

// A stand-in saver's payload: Name.scr, Name.dat, songs songs and the
// uninstaller, each of a few hundred bytes of its own.
PayloadParts SamplePayload(const std::string &name, int songs);

// stub followed by parts laid out, with the table's digest made to match.
std::string SetupProgramOf(const std::string &stub, const PayloadParts &parts);

// The parts of program's payload, as the reader would find them; false
// when it has none.
bool PartsOf(const std::string &program, std::string *stub, PayloadParts *parts);

// program signed as a signing tool signs it: padded to 8 bytes, a
// certificate table of size bytes appended, and the security directory
// pointing at it.
std::string WithCertificateTable(const std::string &program, uint32_t size = 1200);

}  // namespace fixture
