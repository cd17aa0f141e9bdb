#include "core/graphemes.h"

#include <utf8proc.h>

#include "core/text.h"

namespace text {

namespace {

int boundclass(char32_t c) {
  return utf8proc_get_property(utf8proc_int32_t(c))->boundclass;
}

bool continuation(std::string_view s, size_t i) {
  return (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
}

}  // namespace

size_t nextGrapheme(std::string_view s, size_t i) {
  size_t n = 1;
  char32_t c = static_cast<unsigned char>(s[i]);
  if (c >= 0x80) c = decode(s, i, n);
  utf8proc_int32_t state = 0;
  for (i += n; i < s.size(); i += n) {
    // Quickly: an ASCII character begins a cluster unless it is a line feed after
    // a carriage return or follows a prefix (Prepend, never ASCII itself).
    if (static_cast<unsigned char>(s[i]) < 0x80 && !(c == '\r' && s[i] == '\n') &&
        (c < 0x80 || boundclass(c) != UTF8PROC_BOUNDCLASS_PREPEND))
      return i;
    char32_t d = decode(s, i, n);
    if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(c), utf8proc_int32_t(d), &state))
      return i;
    c = d;
  }
  return s.size();
}

std::vector<size_t> graphemeStarts(std::string_view s) {
  std::vector<size_t> r;
  for (size_t i = 0; i < s.size(); i = nextGrapheme(s, i)) r.push_back(i);
  return r;
}

size_t countGraphemes(std::string_view s, size_t most) {
  size_t count = 0;
  for (size_t i = 0; i < s.size() && count < most; i = nextGrapheme(s, i)) count++;
  return count;
}

size_t graphemeStartBefore(std::string_view s, size_t end) {
  // A control character or carriage return always begins a cluster; one of
  // class Other (letters, ideographs, most symbols) does unless the character
  // before it is a prefix (Prepend): no other rule joins it to what comes before.
  auto before = [&s](size_t i) {
    while (--i > 0 && continuation(s, i)) {
    }
    return i;
  };
  for (size_t i = end; i > 0;) {
    size_t k = before(i), n = 0;
    int b = boundclass(decode(s, k, n));
    bool starts = b == UTF8PROC_BOUNDCLASS_CONTROL || b == UTF8PROC_BOUNDCLASS_CR;
    if (b == UTF8PROC_BOUNDCLASS_OTHER)
      starts = k == 0 || boundclass(decode(s, before(k), n)) != UTF8PROC_BOUNDCLASS_PREPEND;
    if (starts) return k;
    i = k;
  }
  return 0;
}

bool ignorable(char32_t c) {
  return utf8proc_get_property(utf8proc_int32_t(c))->ignorable;
}

bool wide(char32_t c) {
  return utf8proc_charwidth(utf8proc_int32_t(c)) == 2;
}

bool emojiCluster(std::u32string_view cluster) {
  if (cluster.empty()) return false;
  if (cluster.find(U'\uFE0F') != std::u32string_view::npos) return true;
  char32_t c = cluster[0];
  return c >= 0x1F000 && c <= 0x1FAFF && boundclass(c) != UTF8PROC_BOUNDCLASS_OTHER;
}

}  // namespace text
