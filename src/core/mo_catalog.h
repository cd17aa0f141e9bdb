// A compiled gettext catalog (.mo) read in place: the bytes stay where they are
// (the program's embedded data) and a look-up is a binary search over the
// sorted English texts. Only the little-endian form msgfmt writes here is
// taken; the hash table is not needed and not read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/error.h"
#include "core/plural.h"

class MoCatalog {
 public:
  MoCatalog() = default;  // holds nothing: every look-up misses
  // Checks the whole table (every text inside the data and ended by a NUL, the
  // English texts in order) and reads the header's plural rule; bytes must
  // outlive the catalog. A truncated, reordered or foreign file is an error.
  static Result<MoCatalog> parse(std::string_view bytes);

  // The translation of english, or nothing when the catalog has none (or an
  // empty one).
  std::optional<std::string_view> find(std::string_view english) const;
  // The form for n of the translation whose singular English text is one.
  std::optional<std::string_view> findPlural(std::string_view one, uint64_t n) const;

  const PluralRule& plural() const { return plural_; }
  size_t size() const { return count_; }

 private:
  uint32_t word(size_t at) const;
  std::string_view original(size_t i) const;
  std::string_view translation(size_t i) const;
  std::optional<size_t> indexOf(std::string_view english) const;

  std::string_view data_;
  size_t count_ = 0, originals_ = 0, translations_ = 0;
  PluralRule plural_;
};
