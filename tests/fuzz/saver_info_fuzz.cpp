// Any bytes as a content file through the whole look inside a saver: the
// texts, the settings, the picture table and every stream it names, decoded
// by the JPEG library built with the fuzzer's instrumentation. The
// sanitizers catch any read outside the bytes given.
#include <cstdio>
#include <cstring>
#include <string>

#include "saver_info.h"

namespace {

// Small enough that no claimed picture size costs the fuzzer more than a
// moment; the checks before decoding are the same at any limit.
constexpr uint64_t kMemoryLimit = 16 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static FILE *out = fopen("/dev/null", "w");
  // The fields start at 3584: the input is placed there, behind an
  // authoring area nothing reads.
  std::string file(content::kBannerOffset, '\0');
  file.append((const char *)data, size);
  const int code =
      info::PrintSaverInfo(content::MemoryContentFile(&file), (uint32_t)file.size(), "fuzz.dat", out, kMemoryLimit);
  if (code != info::kShowsAsExpected && code != info::kSomethingWillNotShow) __builtin_trap();
  return 0;
}
