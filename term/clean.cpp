// Clean: strips the console's escape sequences out of its output.
//
// Four replacements run over the whole text, each over the result of the one
// before, exactly as these regular expressions would with leftmost-first,
// non-overlapping matches:
//   1. \x1b\[(\d*)C                 cursor forward: that many spaces
//   2. \x1b\[\d+;1H                 cursor to column 1: a line feed
//   3. \x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07|\x1b[=>]   removed
//   4. \r\n                          a line feed
// The passes are hand-written scanners: every match starts with one lead byte,
// found with memchr (the single pass looks for ESC and CR at once), so text
// without escapes is copied at memory speed and the library needs no
// regular-expression engine. The order matters only through a
// cursor forward with count 0, which leaves nothing where it stood and can join
// an ESC to what follows it: text without one is cleaned in a single pass that
// does the work of all four (CleanAtOnce), other text pass by pass.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "scan.h"
#include "term.h"

namespace term {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

// The most spaces one cursor-forward sequence becomes, so that an absurd count
// cannot exhaust memory.
constexpr long long kMaxForward = 1000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

const char* SkipDigits(const char* p, const char* end) {
  while (p < end && IsDigit(*p)) ++p;
  return p;
}

// The number of spaces for the decimal count [p, end): one when it is empty or
// too large to be a 64-bit integer, otherwise the count capped at kMaxForward.
size_t ForwardCount(const char* p, const char* end) {
  if (p == end) return 1;
  long long n = 0;
  for (; p < end; ++p) {
    int d = *p - '0';
    if (n > (LLONG_MAX - d) / 10) return 1;
    n = n * 10 + d;
  }
  return static_cast<size_t>(std::min(n, kMaxForward));
}

// A rule looks at a lead byte at p. When a match starts there it gives the end
// of the match and its replacement (count times c); otherwise an end of null.
struct Match {
  const char* end = nullptr;
  size_t count = 0;
  char c = 0;
};

// ESC [ digits C.
Match CursorRight(const char* p, const char* end) {
  if (end - p < 3 || p[1] != '[') return {};
  const char* q = SkipDigits(p + 2, end);
  if (q == end || *q != 'C') return {};
  return {q + 1, ForwardCount(p + 2, q), ' '};
}

// ESC [ digits ; 1 H, at least one digit.
Match ToLineStart(const char* p, const char* end) {
  if (end - p < 6 || p[1] != '[') return {};
  const char* q = SkipDigits(p + 2, end);
  if (q == p + 2 || end - q < 3 || q[0] != ';' || q[1] != '1' || q[2] != 'H') return {};
  return {q + 3, 1, '\n'};
}

// Control sequences, operating-system commands ended by BEL, ESC = and ESC >.
// Remembers when no BEL is left, so unterminated commands cost linear time.
struct Escapes {
  bool noBel = false;

  Match operator()(const char* p, const char* end) {
    if (end - p < 2) return {};
    switch (p[1]) {
      case '[': {
        const char* q = p + 2;
        while (q < end && (IsDigit(*q) || *q == ';' || *q == '?')) ++q;
        return q < end && IsLetter(*q) ? Match{q + 1} : Match{};
      }
      case ']': {
        if (noBel) return {};
        const void* bel = std::memchr(p + 2, kBel, end - (p + 2));
        noBel = bel == nullptr;
        return bel ? Match{static_cast<const char*>(bel) + 1} : Match{};
      }
      case '=':
      case '>':
        return {p + 2};
    }
    return {};
  }
};

// CR LF.
Match CrLf(const char* p, const char* end) {
  if (end - p < 2 || p[1] != '\n') return {};
  return {p + 2, 1, '\n'};
}

// Writes s into out with every match of rule replaced; matches start with lead.
// Returns false, leaving out alone, when nothing matched: text is copied only
// once a first match is found.
template <class Rule>
bool ReplaceAll(std::string_view s, char lead, Rule rule, std::string& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  const char* copied = p;  // the text before this is in out
  bool changed = false;
  while (const void* found = std::memchr(p, lead, end - p)) {
    const char* hit = static_cast<const char*>(found);
    Match m = rule(hit, end);
    if (!m.end) {
      p = hit + 1;
      continue;
    }
    if (!changed) {
      changed = true;
      out.clear();
      out.reserve(s.size());
    }
    out.append(copied, size_t(hit - copied));
    out.append(m.count, m.c);
    copied = p = m.end;
  }
  if (!changed) return false;
  out.append(copied, size_t(end - copied));
  return true;
}

// The four passes in one over text where no cursor forward has a count of 0
// (false, with out unspecified, for text that has one). A match of the later
// passes can then only be one in the text as it stands: their sequences hold no
// ESC but the first, and the replacements (spaces, a line feed) make none. Each
// ESC is tried against the passes in their order; only pass 4 looks at what the
// others made, so it works on the output: a line feed written right after a
// carriage return takes that carriage return's place.
bool CleanAtOnce(std::string_view s, std::string& out) {
  const char* p = s.data();
  const char* end = p + s.size();
  out.clear();
  out.reserve(s.size());
  auto lineFeed = [&out] {
    if (!out.empty() && out.back() == '\r')
      out.back() = '\n';
    else
      out += '\n';
  };
  // Text with no ESC and no CR in it.
  auto put = [&out, &lineFeed](const char* from, const char* to) {
    if (from == to) return;
    if (*from == '\n') {
      lineFeed();
      ++from;
    }
    out.append(from, size_t(to - from));
  };
  Escapes escapes;
  const char* copied = p;  // the text before this is in out
  while (p < end) {
    // In a pty's output every line ends with a CR: one scan finds both.
    const char* hit = FirstMarked<false, kEsc, '\r'>(p, end);
    if (hit == end) break;
    p = hit + 1;
    if (*hit == '\r') {
      put(copied, hit);
      if (p < end && *p == '\n') {  // CR LF: the line feed takes the CR's place
        out += '\n';
        ++p;
      } else {
        out += '\r';
      }
      copied = p;
      continue;
    }
    Match m = CursorRight(hit, end);
    if (m.end && m.count == 0) return false;
    if (!m.end) m = ToLineStart(hit, end);
    if (!m.end) m = escapes(hit, end);
    if (!m.end) continue;  // the ESC stays, as text
    put(copied, hit);
    if (m.c == ' ') out.append(m.count, ' ');
    if (m.c == '\n') lineFeed();
    copied = p = m.end;
  }
  put(copied, end);
  return true;
}

}  // namespace

std::string Clean(std::string_view s) {
  std::string out;
  Clean(s, out);
  return out;
}

void Clean(std::string_view s, std::string& out) {
  if (CleanAtOnce(s, out)) return;
  std::string buf[2];
  int at = -1;  // which buffer holds the current text; -1: still s itself
  auto pass = [&](char lead, auto rule) {
    int next = at == 0 ? 1 : 0;
    std::string_view cur = at < 0 ? s : std::string_view(buf[at]);
    if (ReplaceAll(cur, lead, rule, buf[next])) at = next;
  };
  pass(kEsc, CursorRight);
  pass(kEsc, ToLineStart);
  pass(kEsc, Escapes{});
  pass('\r', CrLf);
  if (at < 0)
    out.assign(s);
  else
    out.swap(buf[at]);
}

}  // namespace term
