// Any bytes as a setup program, through both checks the stub runs before it
// installs anything: the PE headers and the payload's table, then every
// file's digest. The input is copied into a buffer of exactly its size, so
// the sanitizers catch any read past it.
#include <cstdint>
#include <string>

#include "setup_payload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string program((const char *)data, size);
  const setup::ByteSource source = setup::MemorySource(&program);
  setup::SetupPayload payload;
  if (setup::ReadSetupPayload(source, &payload).empty()) {
    // What the table promises lies within the file.
    if (payload.end > program.size()) __builtin_trap();
    setup::CheckPayloadFiles(source, payload);
  }
  return 0;
}
