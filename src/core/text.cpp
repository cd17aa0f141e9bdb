/*
 * Handles UTF-8 text by code points and writes byte counts as readable sizes. The functions that
 * walk text with decode step by the length it reports, which is at least one byte, so broken UTF-8
 * cannot stall them. For sizes, unitOf picks the unit and inUnit writes the number; sizesText adds
 * decimals until two different sizes also read differently.
 */
#include "core/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/translate.h"

namespace text {

// A byte that starts no valid sequence gives U+FFFD with n = 1. A real U+FFFD in the text has n =
// 3, and callers tell the two apart by that. Callers keep i below s.size().
char32_t decode(std::string_view s, size_t i, size_t& n) {
  utf8proc_int32_t c = 0;
  utf8proc_ssize_t r = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                        utf8proc_ssize_t(s.size() - i), &c);
  if (r <= 0) {
    n = 1;
    return 0xFFFD;
  }
  n = size_t(r);
  return char32_t(c);
}

void encode(char32_t c, std::string& out) {
  utf8proc_uint8_t buf[4];
  utf8proc_ssize_t n = utf8proc_encode_char(utf8proc_int32_t(c), buf);
  // A value utf8proc cannot encode, such as one past U+10FFFF, is written as U+FFFD.
  if (n <= 0) n = utf8proc_encode_char(0xFFFD, buf);
  out.append(reinterpret_cast<const char*>(buf), size_t(n));
}

std::u32string codepoints(std::string_view s) {
  std::u32string r;
  for (size_t i = 0, n = 0; i < s.size(); i += n) r.push_back(decode(s, i, n));
  return r;
}

std::string lower(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      n = 1;
      r.push_back(char(b >= 'A' && b <= 'Z' ? b + 32 : b));
      continue;
    }
    char32_t c = decode(s, i, n);
    if (c == 0xFFFD && n == 1) {
      r.push_back(s[i]);  // keep bytes that are not UTF-8 as they are
      continue;
    }
    // The byte length may change: the Kelvin sign U+212A takes three bytes and its lower case k
    // one, so offsets into s do not hold in the result.
    encode(char32_t(utf8proc_tolower(utf8proc_int32_t(c))), r);
  }
  return r;
}

char32_t upper(char32_t c) {
  // utf8proc maps U+00DF to the capital sharp s U+1E9E, which UnicodeData gives
  // no simple upper-case mapping: ß has none and stays. Every other character
  // is mapped as UnicodeData says.
  if (c == 0xDF) return c;
  return char32_t(utf8proc_toupper(utf8proc_int32_t(c)));
}

std::string upperFirst(std::string_view s) {
  if (s.empty()) return "";
  size_t n = 0;
  char32_t c = decode(s, 0, n);
  // Encoding the U+FFFD would put three bytes in place of the broken one, so such text is returned
  // unchanged.
  if (c == 0xFFFD && n == 1) return std::string(s);
  std::string r;
  encode(upper(c), r);
  r.append(s.substr(n));
  return r;
}

bool equalFold(std::string_view a, std::string_view b) {
  // Each string has its own offset because matching characters may differ in length, as k and the
  // Kelvin sign do.
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t n = 0, m = 0;
    char32_t x = decode(a, i, n), y = decode(b, j, m);
    if (x != y && utf8proc_tolower(utf8proc_int32_t(x)) != utf8proc_tolower(utf8proc_int32_t(y)))
      return false;
    i += n;
    j += m;
  }
  // Both must be used up, or a string would equal its own beginning.
  return i == a.size() && j == b.size();
}

bool isSpace(char32_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// The byte offset of the first character that is not a space, or s.size() when there is none.
size_t spaceEnd(std::string_view s) {
  size_t b = 0;
  while (b < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[b]);
    if (c < 0x80) {  // ASCII, without decoding: space, or tab to carriage return
      if (c != ' ' && (c < '\t' || c > '\r')) break;
      b++;
      continue;
    }
    size_t n = 0;
    if (!isSpace(decode(s, b, n))) break;
    b += n;
  }
  return b;
}

std::string trim(std::string_view s) {
  size_t b = spaceEnd(s), e = s.size();
  while (e > b) {
    // Steps back from the last byte over continuation bytes to where the last character starts,
    // but not before b.
    size_t k = e - 1;
    while (k > b && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) k--;
    size_t n = 0;
    char32_t c = decode(s, k, n);
    // The character must end exactly at e: with a stray continuation byte after a no-break space,
    // decode ends one byte short, and both stay.
    if (k + n != e || !isSpace(c)) break;
    e = k;
  }
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> fields(std::string_view s) {
  std::vector<std::string> r;
  std::string cur;
  for (size_t i = 0, n = 0; i < s.size(); i += n) {
    char32_t c = decode(s, i, n);
    if (isSpace(c)) {
      if (!cur.empty()) r.push_back(std::move(cur));
      // A moved-from string has no guaranteed content, so it is emptied before the next field.
      cur.clear();
    } else {
      // Copies the source bytes, not the decoded character, so bytes that are not UTF-8 survive.
      cur.append(s.substr(i, n));
    }
  }
  if (!cur.empty()) r.push_back(std::move(cur));
  return r;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern is found at every offset without moving i, so the loop below would not end.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t i = 0;
  for (;;) {
    size_t j = s.find(from, i);
    if (j == std::string_view::npos) break;
    r.append(s.substr(i, j - i));
    r.append(to);
    // The search goes on after the match and does not look at inserted text: "aaa" with "aa"
    // replaced by "b" gives "ba".
    i = j + from.size();
  }
  r.append(s.substr(i));
  return r;
}

std::string joinWith(const std::vector<std::string>& parts, std::string_view sep) {
  std::string r;
  for (size_t i = 0; i < parts.size(); i++) {
    if (i) r.append(sep);
    r.append(parts[i]);
  }
  return r;
}

bool mayTakeNoRoom(char32_t c) {
  const utf8proc_property_t* p = utf8proc_get_property(utf8proc_int32_t(c));
  switch (p->category) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return true;
    default:
      // Catches characters of other categories that Unicode marks as ignorable, such as the Hangul
      // filler U+3164, which counts as a letter.
      return p->ignorable;
  }
}

// Cuts out the middle, leaving the first and last n characters: with n = 2, "abcdefg" has head 2
// and tail 5 and becomes "abfg". Both cuts fall where a character starts, so none is split.
void keepEnds(std::string& s, size_t n) {
  if (s.size() <= 2 * n) return;  // no more characters than bytes
  auto starts = [&s](size_t i) { return (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80; };
  size_t head = 0;  // where character n begins
  for (size_t count = 0; head < s.size(); head++) {
    if (!starts(head)) continue;
    if (count == n) break;
    count++;
  }
  size_t tail = s.size();  // where the last n characters begin
  // Stopping at head keeps the two ends from overlapping; with 2n characters or fewer nothing is
  // erased.
  for (size_t count = 0; tail > head && count < n;) {
    if (starts(--tail)) count++;
  }
  if (tail > head) s.erase(head, tail - head);
}

namespace {

// TRANSLATORS: a size; %s is a number with one decimal or more, such as "14.2".
const char* const sizeUnits[] = {N_("%s kB"), N_("%s MB"), N_("%s GB"),
                                 N_("%s TB"), N_("%s PB"), N_("%s EB")};

// The unit sizeText writes the size in (an index of sizeUnits) and the value in it.
size_t unitOf(uint64_t bytes, double& v) {
  // Already in kB, so that index 0 of sizeUnits fits the value before the loop runs.
  v = double(bytes) / 1000;
  size_t u = 0;
  while (v >= 999.95 && u + 1 < std::size(sizeUnits)) {  // 999.96 kB reads 1.0 MB, not 1000.0 kB
    v /= 1000;
    u++;
  }
  return u;
}

std::string inUnit(uint64_t bytes, size_t unit, int decimals) {
  double v = double(bytes);
  // Unit 0 is kB and needs one division, hence <=: for GB, index 2, three divisions turn
  // 14200000000 into 14.2.
  for (size_t i = 0; i <= unit; i++) v /= 1000;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return tr(sizeUnits[unit], buf);
}

// 17179869184 as "17,179,869,184 bytes".
std::string exactBytes(uint64_t bytes) {
  std::string digits = std::to_string(bytes), out;
  for (size_t i = 0; i < digits.size(); i++) {
    // A comma goes in where the digits still to come are a multiple of three; i > 0 keeps one off
    // the front of "123456".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  // TRANSLATORS: an exact size; %s is a number with a comma between thousands.
  return trn("%s byte", "%s bytes", bytes, out);
}

}  // namespace

std::string sizeText(uint64_t bytes) {
  // TRANSLATORS: a size below 1 kB, such as "532 B".
  if (bytes < 1000) return trn("%llu B", "%llu B", bytes, bytes);
  double v = 0;
  size_t u = unitOf(bytes, v);
  return inUnit(bytes, u, 1);
}

std::pair<std::string, std::string> sizesText(uint64_t a, uint64_t b) {
  std::pair<std::string, std::string> t{sizeText(a), sizeText(b)};
  // Equal sizes leave here, as more decimals could not part them.
  if (a == b || t.first != t.second) return t;
  double v = 0;
  // One unit for both, taken from the larger: 14210000000 and 14240000000 both read 14.2 GB, then
  // 14.21 and 14.24.
  const size_t u = unitOf(std::max(a, b), v);
  for (int decimals = 2; decimals <= 3; decimals++) {
    t = {inUnit(a, u, decimals), inUnit(b, u, decimals)};
    if (t.first != t.second) return t;
  }
  // Sizes still alike at three decimals, such as 5000000000 and 5000000001, are written out to the
  // byte.
  return {exactBytes(a), exactBytes(b)};
}

}  // namespace text
