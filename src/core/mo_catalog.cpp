/*
 * Reads a compiled gettext catalog in place and looks up translations by their English text. parse
 * must accept the bytes first: it checks both tables, the end of each text and the order of the
 * keys, and the lookups then read without checks of their own. Both lookups go through one binary
 * search, which compares keys only up to their first NUL. Results are views rather than copies, so
 * the catalog's bytes must outlive them.
 */
#include "core/mo_catalog.h"

#include <cstring>

namespace {

constexpr uint32_t magic = 0x950412de;

// The part of an English key before its plural (msgid_plural follows a NUL).
std::string_view singular(std::string_view key) {
  // Without a NUL, find gives npos and substr keeps the whole key.
  return key.substr(0, key.find('\0'));
}

}  // namespace

// Joins four bytes, lowest first, so neither the host's byte order nor the alignment of at
// matters. The caller makes sure that at + 4 is within the data.
uint32_t MoCatalog::word(size_t at) const {
  const auto* p = reinterpret_cast<const unsigned char*>(data_.data() + at);
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A table entry is 8 bytes, the text's length and then its offset: for i = 2 they are at
// originals_ + 16 and originals_ + 20.
std::string_view MoCatalog::original(size_t i) const {
  return data_.substr(word(originals_ + 8 * i + 4), word(originals_ + 8 * i));
}

std::string_view MoCatalog::translation(size_t i) const {
  return data_.substr(word(translations_ + 8 * i + 4), word(translations_ + 8 * i));
}

Result<MoCatalog> MoCatalog::parse(std::string_view bytes) {
  Result<MoCatalog> r;
  MoCatalog& c = r.value;
  c.data_ = bytes;
  auto refuse = [&](const char* why) {
    // Drops the half-filled catalog, so an error never comes with tables that failed their checks.
    r.value = MoCatalog();
    r.err = Error::make(std::string("not a usable catalog: ") + why);
    return r;
  };
  if (bytes.size() < 28) return refuse("shorter than its header");
  if (c.word(0) != magic) return refuse("no catalog's magic number");
  // The upper 16 bits are the major revision: 0 and 1 pass, whatever the minor one is.
  if (c.word(4) >> 16 > 1) return refuse("a format revision this program does not know");
  c.count_ = c.word(8);
  c.originals_ = c.word(12);
  c.translations_ = c.word(16);
  for (size_t table : {c.originals_, c.translations_}) {
    // The first test keeps the subtraction from wrapping, and dividing avoids an overflow in 8 *
    // count. With 100 bytes and a table at 28, 72 / 8 allows 9 entries.
    if (table > bytes.size() || c.count_ > (bytes.size() - table) / 8)
      return refuse("a table beyond its end");
  }
  for (size_t i = 0; i < c.count_; i++) {
    for (size_t table : {c.originals_, c.translations_}) {
      uint64_t len = c.word(table + 8 * i), off = c.word(table + 8 * i + 4);
      // The closing NUL must be inside as well, hence >=: 5 bytes at offset 95 of 100 are refused.
      // The sum is taken in 64 bits, where two 32-bit values cannot wrap.
      if (off + len >= bytes.size() || bytes[size_t(off + len)] != '\0')
        return refuse("a text beyond its end");
    }
    // indexOf relies on this order. Equal keys are refused too, even if only their plurals differ.
    if (i > 0 && singular(c.original(i - 1)).compare(singular(c.original(i))) >= 0)
      return refuse("texts out of order");
  }
  if (std::optional<size_t> h = c.indexOf(""); h) {
    std::string_view head = c.translation(*h);
    size_t at = head.find("Plural-Forms:");
    if (at != std::string_view::npos) {
      // 13 is the length of "Plural-Forms:". On a last line without a line feed the count is too
      // large, and substr stops at the end.
      std::string_view line = head.substr(at + 13, head.find('\n', at) - at - 13);
      std::optional<PluralRule> p = PluralRule::parse(line);
      if (!p) return refuse("a Plural-Forms header that does not parse");
      c.plural_ = *p;
    }
  }
  return r;
}

// The match, if there is one, stays within [lo, hi); the range shrinks at each step until it is
// empty.
std::optional<size_t> MoCatalog::indexOf(std::string_view english) const {
  size_t lo = 0, hi = count_;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int cmp = singular(original(mid)).compare(english);
    if (cmp == 0) return mid;
    if (cmp < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return std::nullopt;
}

std::optional<std::string_view> MoCatalog::find(std::string_view english) const {
  std::optional<size_t> i = indexOf(english);
  if (!i || english.empty()) return std::nullopt;
  // For an entry with plurals this is the first form. An empty translation counts as none.
  std::string_view t = singular(translation(*i));
  if (t.empty()) return std::nullopt;
  return t;
}

std::optional<std::string_view> MoCatalog::findPlural(std::string_view one, uint64_t n) const {
  std::optional<size_t> i = indexOf(one);
  if (!i) return std::nullopt;
  std::string_view forms = translation(*i);
  // The forms follow one another, separated by NULs; each turn drops one. For form 1 of "a\0b",
  // one turn leaves "b"; too few forms give no result.
  for (int f = plural_.form(n); f > 0; f--) {
    size_t nul = forms.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    forms.remove_prefix(nul + 1);
  }
  std::string_view t = singular(forms);
  if (t.empty()) return std::nullopt;
  return t;
}
