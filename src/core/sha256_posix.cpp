// SHA-256 through OpenSSL's EVP interface, which picks the processor's SHA
// instructions where there are any.
#include <openssl/evp.h>

#include <new>

#include "core/sha256.h"

struct Sha256::Impl {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : p_(std::make_unique<Impl>()) {
  if (!p_->ctx || EVP_DigestInit_ex(p_->ctx, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

Sha256::~Sha256() = default;

void Sha256::add(const void* data, size_t n) {
  EVP_DigestUpdate(p_->ctx, data, n);
}

Sha256::Digest Sha256::digest() {
  Digest d{};
  unsigned n = 0;
  EVP_DigestFinal_ex(p_->ctx, d.data(), &n);
  return d;
}
