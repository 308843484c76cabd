#include "sha256.h"

#ifdef _WIN32
#include <windows.h>
#include <wincrypt.h>
// The headers declare SHA-256 only for builds aimed past Windows XP SP2,
// which first had it; the programs are built for XP's headers and run
// where it is there (Vista on).
#ifndef CALG_SHA_256
#define CALG_SHA_256 (ALG_CLASS_HASH | ALG_TYPE_ANY | 12)  // ALG_SID_SHA_256
#endif
#endif

namespace setup {

#ifdef _WIN32

Sha256::Sha256() {
  HCRYPTPROV provider = 0;
  HCRYPTHASH hash = 0;
  if (!CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
    failed_ = true;
    return;
  }
  provider_ = (uintptr_t)provider;
  if (!CryptCreateHash(provider, CALG_SHA_256, 0, 0, &hash)) failed_ = true;
  hash_ = (uintptr_t)hash;
}

Sha256::~Sha256() {
  if (hash_) CryptDestroyHash((HCRYPTHASH)hash_);
  if (provider_) CryptReleaseContext((HCRYPTPROV)provider_, 0);
}

void Sha256::Update(const void *data, size_t size) {
  const BYTE *p = (const BYTE *)data;
  // CryptHashData takes a DWORD of bytes at a time.
  while (!failed_ && size > 0) {
    const DWORD n = size > 0x40000000 ? 0x40000000 : (DWORD)size;
    if (!CryptHashData((HCRYPTHASH)hash_, p, n, 0)) failed_ = true;
    p += n;
    size -= n;
  }
}

bool Sha256::Finish(Sha256Digest *digest) {
  digest->fill(0);
  DWORD size = (DWORD)digest->size();
  if (failed_ || !CryptGetHashParam((HCRYPTHASH)hash_, HP_HASHVAL, digest->data(), &size, 0) ||
      size != digest->size()) {
    digest->fill(0);
    return false;
  }
  return true;
}

#else

Sha256::Sha256() { sha256_init(&ctx_); }
Sha256::~Sha256() = default;
void Sha256::Update(const void *data, size_t size) {
  sha256_update(&ctx_, size, (const uint8_t *)data);
}
bool Sha256::Finish(Sha256Digest *digest) {
  sha256_digest(&ctx_, (unsigned)digest->size(), digest->data());
  return true;
}

#endif

Sha256Digest Sha256Of(const std::string &bytes) {
  Sha256 hash;
  hash.Update(bytes.data(), bytes.size());
  Sha256Digest digest;
  hash.Finish(&digest);
  return digest;
}

}  // namespace setup
