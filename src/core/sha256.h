// SHA-256 from the system's crypto library: OpenSSL's libcrypto on Linux
// (sha256_posix.cpp), BCrypt on Windows (sha256_windows.cpp). Streaming: data
// goes in piece by piece, the digest comes out once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void add(const void* data, size_t n);
  // The digest of everything added; the hash is spent afterwards.
  Digest digest();

 private:
  struct Impl;
  std::unique_ptr<Impl> p_;
};

// Lower-case hexadecimal digits of the digest, 64 of them.
std::string hexDigest(const Sha256::Digest& d);

// The hexadecimal digest of the bytes.
std::string sha256Hex(std::string_view data);
