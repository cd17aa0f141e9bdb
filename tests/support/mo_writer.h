// A compiled catalog (.mo) written the way msgfmt writes one, for tests that
// need catalogs of their own: the texts sorted, each table entry a length and
// an offset, every text ended by a NUL, no hash table.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// entries: English text (a plural's "one\0many") and its translation (forms
// joined by NULs); the header is the entry of the empty English text.
inline std::string moFile(std::vector<std::pair<std::string, std::string>> entries,
                          const std::string& header = "") {
  entries.emplace_back("", header);
  std::sort(entries.begin(), entries.end());
  auto put = [](std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
  };
  const size_t n = entries.size(), originals = 28, translations = originals + 8 * n;
  std::string out(translations + 8 * n, '\0');
  put(out, 0, 0x950412de);
  put(out, 8, uint32_t(n));
  put(out, 12, uint32_t(originals));
  put(out, 16, uint32_t(translations));
  for (int side = 0; side < 2; side++) {
    for (size_t i = 0; i < n; i++) {
      const std::string& t = side == 0 ? entries[i].first : entries[i].second;
      put(out, (side == 0 ? originals : translations) + 8 * i, uint32_t(t.size()));
      put(out, (side == 0 ? originals : translations) + 8 * i + 4, uint32_t(out.size()));
      out += t;
      out += '\0';
    }
  }
  return out;
}
