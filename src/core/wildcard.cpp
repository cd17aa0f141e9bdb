#include "core/wildcard.h"

#include <unordered_set>

#include "core/paths.h"
#include "core/text.h"

namespace wildcard {
namespace {

#ifdef _WIN32
constexpr bool kEscapes = false;
#else
constexpr bool kEscapes = true;
#endif

using cps = std::u32string;
constexpr char32_t kSep = char32_t(paths::sep);

// One pattern character, possibly escaped; false when the pattern ends early.
bool escaped(const cps& p, size_t& i, char32_t& c) {
  if (i >= p.size()) return false;
  if (kEscapes && p[i] == '\\') {
    if (++i >= p.size()) return false;
  }
  c = p[i++];
  return true;
}

// Matches the class starting at p[i] == '[' against c; advances i past it.
// Returns false with bad set for a malformed class.
bool classMatch(const cps& p, size_t& i, char32_t c, bool& bad) {
  i++;  // '['
  bool negate = i < p.size() && p[i] == '^';
  if (negate) i++;
  bool matched = false;
  int ranges = 0;
  for (;;) {
    if (i < p.size() && p[i] == ']' && ranges > 0) {
      i++;
      break;
    }
    if (i >= p.size() || p[i] == '-' || p[i] == ']') {
      bad = true;
      return false;
    }
    char32_t lo, hi;
    if (!escaped(p, i, lo)) {
      bad = true;
      return false;
    }
    hi = lo;
    if (i < p.size() && p[i] == '-') {
      i++;
      if (i >= p.size() || p[i] == '-' || p[i] == ']' || !escaped(p, i, hi)) {
        bad = true;
        return false;
      }
    }
    if (lo <= c && c <= hi) matched = true;
    ranges++;
  }
  return matched != negate;
}

// Matches a star-free chunk at the start of s[si..]; returns the end in s or npos.
size_t matchChunk(const cps& p, size_t pb, size_t pe, const cps& s, size_t si, bool& bad) {
  size_t i = pb;
  while (i < pe) {
    if (si >= s.size()) return std::u32string::npos;
    char32_t c = s[si];
    if (p[i] == '?') {
      if (c == kSep) return std::u32string::npos;
      i++;
    } else if (p[i] == '[') {
      if (!classMatch(p, i, c, bad)) return std::u32string::npos;
    } else {
      char32_t lit;
      if (!escaped(p, i, lit)) {
        bad = true;
        return std::u32string::npos;
      }
      if (lit != c) return std::u32string::npos;
    }
    si++;
  }
  return si;
}

// End of the chunk that starts at i (the next unescaped '*' outside a class, or the end).
size_t chunkEnd(const cps& p, size_t i) {
  bool inClass = false;
  for (; i < p.size(); i++) {
    if (kEscapes && p[i] == '\\') {
      if (i + 1 < p.size()) i++;
    } else if (p[i] == '[') {
      inClass = true;
    } else if (p[i] == ']') {
      inClass = false;
    } else if (p[i] == '*' && !inClass) {
      break;
    }
  }
  return i;
}

// Checks the whole pattern's syntax once.
bool valid(const cps& p) {
  size_t i = 0;
  while (i < p.size()) {
    while (i < p.size() && p[i] == '*') i++;
    size_t e = chunkEnd(p, i);
    size_t k = i;
    while (k < e) {
      bool bad = false;
      if (p[k] == '[') {
        classMatch(p, k, 0, bad);
        if (bad || k > e) return false;
      } else if (p[k] == '?') {
        k++;
      } else {
        char32_t c;
        if (!escaped(p, k, c)) return false;
      }
    }
    i = e;
  }
  return true;
}

bool matchCps(const cps& p, const cps& s) {
  size_t pi = 0, si = 0;
  bool bad = false;
  while (pi < p.size()) {
    bool star = false;
    while (pi < p.size() && p[pi] == '*') {
      star = true;
      pi++;
    }
    size_t pe = chunkEnd(p, pi);
    bool last = pe >= p.size();
    if (star && pi == pe) {  // a trailing star takes the rest of the element
      for (size_t k = si; k < s.size(); k++)
        if (s[k] == kSep) return false;
      return true;
    }
    size_t t = matchChunk(p, pi, pe, s, si, bad);
    if (t != std::u32string::npos && (!last || t == s.size())) {
      si = t;
      pi = pe;
      continue;
    }
    if (!star) return false;
    bool ok = false;
    for (size_t k = si; k < s.size() && s[k] != kSep; k++) {
      t = matchChunk(p, pi, pe, s, k + 1, bad);
      if (t != std::u32string::npos && (!last || t == s.size())) {
        si = t;
        ok = true;
        break;
      }
    }
    if (!ok) return false;
    pi = pe;
  }
  return si == s.size();
}

std::vector<std::string> splitElements(const std::string& pattern) {
  std::vector<std::string> els;
  std::string cur;
  for (char c : pattern) {
    if (c == '/' || c == paths::sep) {
      if (!cur.empty()) els.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) els.push_back(cur);
  return els;
}

}  // namespace

bool match(const std::string& pattern, const std::string& name, bool* bad) {
  cps p = text::codepoints(pattern);
  if (!valid(p)) {
    if (bad) *bad = true;
    return false;
  }
  if (bad) *bad = false;
  return matchCps(p, text::codepoints(name));
}

bool hasMeta(const std::string& pattern) {
  return pattern.find_first_of(kEscapes ? "*?[\\" : "*?[") != std::string::npos;
}

std::vector<std::string> glob(const std::string& root, const std::string& pattern) {
  // Only paths inside root count, and the walk never leaves it: a ".." in the
  // pattern cannot reach (or list) anything outside.
  const std::string top = paths::clean(root);
  std::string inside = top;
  if (inside.back() != paths::sep) inside += paths::sep;
  auto within = [&](const std::string& p) {
    return p == top || (p.size() > inside.size() && p.compare(0, inside.size(), inside) == 0);
  };
  std::vector<std::string> found{top};
  for (const std::string& el : splitElements(pattern)) {
    const cps elCps = text::codepoints(el);
    if (!valid(elCps)) return {};
    // A path reached again by another way ("*/.." comes back to where it began
    // once for every entry) is kept once: otherwise each such pair would
    // multiply the walk.
    std::vector<std::string> next;
    std::unordered_set<std::string> seen;
    auto add = [&](std::string p) {
      if (within(p) && seen.insert(p).second) next.push_back(std::move(p));
    };
    for (const std::string& d : found) {
      if (!hasMeta(el)) {
        std::string p = paths::join(d, el);
        if (paths::isDir(p) || paths::fileExists(p)) add(std::move(p));
        continue;
      }
      if (!paths::isDir(d)) continue;
      for (const std::string& n : paths::list(d))
        if (matchCps(elCps, text::codepoints(n))) add(paths::join(d, n));
    }
    found = std::move(next);
  }
  std::vector<std::string> kept;
  for (std::string& p : found)
    if (p != top) kept.push_back(std::move(p));
  return kept;
}

}  // namespace wildcard
