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
#include <vector>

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

constexpr size_t kNone = std::string_view::npos;

// How pass 3 reads the end of a text, left to right: the first sequence the
// text ends inside (open), the last ESC where none started (failed: the byte
// it stopped at, and the last byte kept before it), and the last byte kept.
// Places are those of the original text.
struct Ending {
  size_t open = kNone, kept = kNone;
  struct {
    size_t at = kNone, stop = kNone, keptBefore = kNone;
  } failed;
};

// Pass 3 at the ESC x[i]: the end of the sequence that starts there (match),
// the byte it stopped at (failed), or neither when x ends inside it (open).
enum class Seq { match, failed, open };
Seq PassThree(std::string_view x, size_t i, size_t& end, size_t& stop) {
  if (i + 1 == x.size()) return Seq::open;
  switch (x[i + 1]) {
    case '[': {
      size_t q = i + 2;
      while (q < x.size() && (IsDigit(x[q]) || x[q] == ';' || x[q] == '?')) q++;
      if (q == x.size()) return Seq::open;
      if (!IsLetter(x[q])) {
        stop = q;
        return Seq::failed;
      }
      end = q + 1;
      return Seq::match;
    }
    case ']': {
      size_t bel = x.find(kBel, i + 2);
      if (bel == kNone) return Seq::open;
      end = bel + 1;
      return Seq::match;
    }
    case '=':
    case '>':
      end = i + 2;
      return Seq::match;
  }
  stop = i + 1;
  return Seq::failed;
}

// Reads pass 3 over x from its start; at(i) is where x[i] came from.
template <class At>
Ending ReadEnding(std::string_view x, At at) {
  Ending e;
  size_t kept = kNone;
  for (size_t i = 0; i < x.size();) {
    if (x[i] != kEsc) {
      kept = i++;
      continue;
    }
    size_t end = 0, stop = 0;
    Seq r = PassThree(x, i, end, stop);
    if (r == Seq::open) {
      e.open = at(i);
      break;
    }
    if (r == Seq::match) {
      i = end;
      continue;
    }
    e.failed = {at(i), at(stop), kept == kNone ? kNone : at(kept)};
    kept = i++;
  }
  e.kept = kept == kNone ? kNone : at(kept);
  return e;
}

// The ending of text with no cursor forward of count 0 in it, read in one pass
// over the text itself: passes 1 and 2 only replace sequences by bytes that are
// no ESC, so pass 3 meets every other sequence as it stands. False, with e
// unspecified, for text that has one.
bool ReadEndingAtOnce(std::string_view w, Ending& e) {
  const char* p = w.data();
  const char* end = p + w.size();
  size_t kept = kNone;
  for (size_t i = 0; i < w.size();) {
    size_t hit = size_t(FirstMarked<false, kEsc, '\r'>(p + i, end) - p);
    if (hit > i) kept = hit - 1;
    if (hit == w.size()) break;
    if (w[hit] == '\r') {
      kept = hit;
      i = hit + 1;
      continue;
    }
    Match m = CursorRight(p + hit, end);
    if (m.end && m.count == 0) return false;
    if (!m.end) m = ToLineStart(p + hit, end);
    if (m.end) {  // spaces or a line feed: kept, and no CR
      kept = hit;
      i = size_t(m.end - p);
      continue;
    }
    size_t seqEnd = 0, stop = 0;
    Seq r = PassThree(w, hit, seqEnd, stop);
    if (r == Seq::open) {
      e.open = hit;
      break;
    }
    if (r == Seq::match) {
      i = seqEnd;
      continue;
    }
    e.failed = {hit, stop, kept};
    kept = hit;
    i = hit + 1;
  }
  e.kept = kept;
  return true;
}

// Text after pass 1 or 2, each byte with the place in the original text it
// came from (a replacement: its sequence's ESC).
struct Traced {
  std::string text;
  std::vector<size_t> from;
  void put(char c, size_t at) {
    text += c;
    from.push_back(at);
  }
};

// Pass 1 or 2 over in, keeping track of where each byte came from. The
// replacement is kept to one byte: only the structure of the text matters here.
template <class Rule>
Traced TracedPass(const Traced& in, Rule rule) {
  Traced out;
  const char* p = in.text.data();
  const char* end = p + in.text.size();
  for (const char* q = p; q < end;) {
    Match m = *q == kEsc ? rule(q, end) : Match{};
    size_t i = size_t(q - p);
    if (!m.end) {
      out.put(*q++, in.from[i]);
      continue;
    }
    if (m.count > 0) out.put(m.c, in.from[i]);
    q = m.end;
  }
  return out;
}

// Whether the unfinished text t, all of what is left, may yet become a cursor
// forward with a count of 0, which leaves nothing: ESC, ESC [, ESC [ 0...
bool MayVanish(std::string_view t) {
  if (t.empty() || t[0] != kEsc) return false;
  if (t.size() == 1) return true;
  return t[1] == '[' && t.find_first_not_of('0', 2) == kNone;
}

}  // namespace

size_t UnfinishedTail(std::string_view s, size_t most) {
  // What went before the last 2 * most bytes is taken as finished: a sequence
  // longer than most is not held anyway.
  std::string_view w = s.substr(s.size() > 2 * most ? s.size() - 2 * most : 0);
  if (w.find(kEsc) == kNone)  // no sequence: only a CR at the end may yet pair
    return !w.empty() && w.back() == '\r' && most > 0 ? 1 : 0;
  Ending e;
  if (!ReadEndingAtOnce(w, e)) {
    // A cursor forward of count 0 joins what stood on either side of it: passes
    // 1 and 2 are made first, each byte traced to where it came from. (Their
    // matches never hold an ESC or a CR past the first byte, so text cut before
    // an ESC or a CR is cut between whole matches of theirs.)
    Traced raw;
    raw.text.assign(w);
    for (size_t i = 0; i < w.size(); i++) raw.from.push_back(i);
    const Traced t = TracedPass(TracedPass(raw, CursorRight), ToLineStart);
    e = ReadEnding(t.text, [&t](size_t i) { return t.from[i]; });
  }
  size_t cut = w.size();
  size_t kept = e.kept;
  if (e.open != kNone) {
    cut = e.open;
    // A sequence the text ends inside that may yet vanish joins what stands
    // before it to what follows: an ESC that started nothing because of it may
    // yet start something.
    if (MayVanish(w.substr(e.open)) && e.failed.stop == e.open) {
      cut = e.failed.at;
      kept = e.failed.keptBefore;
    }
  }
  // A CR that stays last may yet pair with a line feed.
  if (kept != kNone && w[kept] == '\r') cut = kept;
  size_t held = w.size() - cut;
  return held <= most ? held : 0;
}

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
