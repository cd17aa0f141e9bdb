// SHA-256 through BCrypt (Windows' CNG), one hash object per Sha256.
#include <windows.h>
#include <bcrypt.h>

#include <new>

#include "core/sha256.h"

struct Sha256::Impl {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
  // Also runs when the constructor throws, since p_ is complete by then; handles not yet opened
  // are null and skipped. The hash goes before the provider it was made from.
  ~Impl() {
    if (hash) BCryptDestroyHash(hash);
    if (alg) BCryptCloseAlgorithmProvider(alg, 0);
  }
};

Sha256::Sha256() : p_(std::make_unique<Impl>()) {
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&p_->alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
      !BCRYPT_SUCCESS(BCryptCreateHash(p_->alg, &p_->hash, nullptr, 0, nullptr, 0, 0)))
    throw std::bad_alloc();
}

Sha256::~Sha256() = default;

void Sha256::add(const void* data, size_t n) {
  auto* b = static_cast<PUCHAR>(const_cast<void*>(data));
  // BCryptHashData takes at most 4 GiB - 1 at a time.
  while (n > 0) {
    // Pieces of at most 1 GiB fit a ULONG: 5 GiB goes in as five calls.
    ULONG piece = n > 0x40000000 ? 0x40000000 : ULONG(n);
    BCryptHashData(p_->hash, b, piece, 0);
    b += piece;
    n -= piece;
  }
}

Sha256::Digest Sha256::digest() {
  Digest d{};
  BCryptFinishHash(p_->hash, d.data(), ULONG(d.size()), 0);
  return d;
}
