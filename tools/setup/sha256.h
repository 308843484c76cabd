// SHA-256 as the setup programs and their makers use it: the system's own
// on Windows (CryptoAPI's AES provider), Nettle elsewhere. The digest is
// called, never written here: a hash of our own would be one more thing to
// get wrong in the one place that must tell a damaged file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#ifndef _WIN32
#include <nettle/sha2.h>
#endif

namespace setup {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256 &) = delete;
  Sha256 &operator=(const Sha256 &) = delete;
  void Update(const void *data, size_t size);
  // The digest of everything given; false when the system's hash failed
  // (the digest is then all zeros, which no check accepts).
  bool Finish(Sha256Digest *digest);

 private:
#ifdef _WIN32
  uintptr_t provider_ = 0, hash_ = 0;
  bool failed_ = false;
#else
  sha256_ctx ctx_;
#endif
};

// The digest of bytes in one call.
Sha256Digest Sha256Of(const std::string &bytes);

}  // namespace setup
