/*
 * Hashes a whole string in one call and spells digests in hexadecimal, each byte's high half
 * first.
 */
#include "core/sha256.h"

std::string hexDigest(const Sha256::Digest& d) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(64);
  for (uint8_t b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::string sha256Hex(std::string_view data) {
  Sha256 h;
  h.add(data.data(), data.size());
  return hexDigest(h.digest());
}
