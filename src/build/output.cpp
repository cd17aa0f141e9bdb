// Build output: every piece of text a build prints goes to the build log as it
// is and into the screen lines, where progress lines set the step counters.
//
// A UTF-8 character split between two chunks of output is carried over in
// `pending` and decoded with the next chunk, so chunk boundaries never break a
// character; endOut turns bytes still held at the end into U+FFFD.
//
// A screen line keeps its first and last 4096 characters (a setup may print
// megabytes without a line feed; the build log still gets every byte). The
// "Setup stopped:" marker that gives the failure reason is looked for as the
// line grows, before its middle is dropped, so it is found wherever it stands.
#include <climits>
#include <mutex>

#include "app/app.h"
#include "build/build_log.h"
#include "build/pump.h"
#include "core/text.h"
#include "scan.h"

namespace {

constexpr size_t maxLines = 5000;
constexpr size_t keepChars = 4096;  // at each end of a screen line
constexpr std::string_view marker = "Setup stopped:";
constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// A decimal number of ASCII digits; a value too big for 64 bits saturates at
// the largest one, so a runaway step count still reads as "very many".
long long readCount(std::string_view digits) {
  long long v = 0;
  for (char c : digits) {
    int d = c - '0';
    if (v > (LLONG_MAX - d) / 10) return LLONG_MAX;
    v = v * 10 + d;
  }
  return v;
}

// A progress line, "[3/10] Compiling shaders", read from a whole trimmed line:
// "[", digits, "/", digits, "]", any space, tab, line feed, form feed or
// carriage return, and then at least one character of what the step does.
bool readProgress(std::string_view t, std::string_view& step, std::string_view& steps,
                  std::string_view& what) {
  auto digitsEnd = [t](size_t i) {
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') i++;
    return i;
  };
  if (t.empty() || t[0] != '[') return false;
  size_t slash = digitsEnd(1);
  if (slash == 1 || slash == t.size() || t[slash] != '/') return false;
  size_t close = digitsEnd(slash + 1);
  if (close == slash + 1 || close == t.size() || t[close] != ']') return false;
  size_t from = t.find_first_not_of(" \t\n\f\r", close + 1);
  if (from == std::string_view::npos) return false;
  step = t.substr(1, slash - 1);
  steps = t.substr(slash + 1, close - slash - 1);
  what = t.substr(from);
  return true;
}

enum class Utf { ok, bad, cut };

// Reads the UTF-8 sequence that starts with the non-ASCII byte s[i]: ok with its
// length in n; bad when s[i] starts no valid sequence; cut when s ends inside a
// sequence that is valid so far.
Utf sequence(std::string_view s, size_t i, size_t& n) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return Utf::bad;
  }
  for (size_t k = 1; k < n; k++) {
    if (i + k >= s.size()) return Utf::cut;
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (c < lo || c > hi) return Utf::bad;
    lo = 0x80;
    hi = 0xBF;
  }
  return Utf::ok;
}

// The end of the run of plain bytes that starts at s[i]: bytes copied to the
// line as they are, with no further look (ASCII other than tab, line feed and
// carriage return).
size_t plainEnd(std::string_view s, size_t i) {
  const char* b = s.data();
  return size_t(term::FirstMarked<true, '\t', '\n', '\r'>(b + i, b + s.size()) - b);
}

// Where the marker stands in a piece of output, looked for once a piece: a
// line begun in the piece can hold the marker only where the piece does (the
// marker's bytes are copied to the line as they are, and a line's text
// reaches it in one run of the piece after the line's start).
class MarkerScan {
 public:
  explicit MarkerScan(std::string_view s) : s_(s), next_(s.find(marker)) {}
  // Whether the marker stands wholly in s[b, e).
  bool within(size_t b, size_t e) {
    if (next_ < b) next_ = s_.find(marker, b);
    return next_ != std::string_view::npos && next_ + marker.size() <= e;
  }

 private:
  std::string_view s_;
  size_t next_;
};

// The line in progress has grown from byte `from` on: looks for the marker in
// what is new (and in the bytes just before, where it may have begun) unless
// the caller knows it is not there (mayHold false), keeps the text after the
// line's first marker, and drops the middle of a line that has grown past its
// two ends.
void grew(App& a, size_t from, bool mayHold = true) {
  std::string& cur = a.lines.back();
  auto& note = a.stopNote;
  if (note.inLine) {
    note.text.append(cur, from);
    text::keepEnds(note.text, keepChars);
  } else if (mayHold) {
    size_t at = cur.find(marker, from < marker.size() ? 0 : from - (marker.size() - 1));
    if (at != std::string::npos) {
      note.inLine = true;
      note.text.assign(cur, at + marker.size());
      text::keepEnds(note.text, keepChars);
    }
  }
  text::keepEnds(cur, keepChars);
}

// Starts a new empty line. Once the screen holds its most lines, the oldest
// leaves here and its string serves as the new one, so a flood of output does
// not allocate and free a string a line (unless that string grew long: a
// recycled string keeps its room).
void newLine(App& a) {
  if (a.lines.size() < maxLines || a.lines.front().capacity() > 256) {
    a.lines.emplace_back();
    return;
  }
  std::string s = std::move(a.lines.front());
  a.lines.pop_front();
  a.linesGone++;
  s.clear();
  a.lines.push_back(std::move(s));
}

// The line in progress is finished: a progress line sets the counters, the
// marker's text moves to the finished line's note, and a new empty line starts.
void endLine(App& a, size_t from, bool mayHold) {
  grew(a, from, mayHold);
  if (a.stopNote.inLine) {
    a.stopNote.inLine = false;
    a.stopNote.line = a.linesGone + static_cast<long long>(a.lines.size()) - 1;
    a.stopNote.lineText = std::move(a.stopNote.text);
    a.stopNote.text.clear();
  }
  const std::string& line = a.lines.back();
  // Most lines cannot be progress lines: the trimmed line must start with "[" and
  // a digit. Only those are trimmed and read.
  size_t open = text::spaceEnd(line);
  if (open + 1 < line.size() && line[open] == '[' && line[open + 1] >= '0' &&
      line[open + 1] <= '9') {
    std::string t = text::trim(line);
    std::string_view step, steps, what;
    if (readProgress(t, step, steps, what)) {
      a.step = readCount(step);
      a.steps = readCount(steps);
      a.stepText = std::string(what);
    }
  }
  newLine(a);
}

// Adds s to the screen lines; called with mu held. An unfinished character at
// the end of s goes to a.pending.
void addLines(App& a, std::string_view s) {
  std::string* cur = &a.lines.back();
  size_t from = cur->size();  // where this call's text starts in the line in progress
  size_t start = 0;           // and where that text starts in s
  MarkerScan scan(s);
  // A line begun before this call is looked at whole (once a call).
  auto mayHold = [&](size_t end) { return from > 0 || scan.within(start, end); };
  size_t i = 0;
  while (i < s.size()) {
    size_t j = plainEnd(s, i);
    cur->append(s.data() + i, j - i);
    if (j == s.size()) break;
    i = j;
    size_t n = 1;
    switch (s[i]) {
      case '\t':
        cur->append(4, ' ');
        break;
      case '\r':
        cur->clear();
        from = 0;
        start = i + 1;
        a.stopNote.inLine = false;  // the line is redrawn: its marker is gone
        a.stopNote.text.clear();
        break;
      case '\n':
        endLine(a, from, mayHold(i));
        cur = &a.lines.back();
        from = 0;
        start = i + 1;
        break;
      default:
        switch (sequence(s, i, n)) {
          case Utf::ok:
            cur->append(s.substr(i, n));
            break;
          case Utf::bad:
            n = 1;
            cur->append(replacement);
            break;
          case Utf::cut:
            a.pending.assign(s.substr(i));
            grew(a, from, mayHold(i));
            return;
        }
    }
    i += n;
  }
  grew(a, from, mayHold(s.size()));
}

}  // namespace

void App::out(std::string_view s, std::FILE* logf) {
  if (logf) writeTranscript(logf, s);
  show(s);
}

void App::takeOutput(term::Proc& p, std::FILE* logf) {
  Transcript log(logf);
  pumpOutput(
      p,
      [this, &log](std::string_view s) {
        log.add(s);
        show(s);
      },
      [&log] { log.flush(); });
}

void App::show(std::string_view s) {
  // Output never waits for drawing, which holds the lock for a frame: the
  // text waits in the backlog and goes in with the next piece, the next tick or
  // endOut, whichever comes first.
  std::unique_lock<std::mutex> l(mu, std::try_to_lock);
  if (!l.owns_lock()) {
    std::lock_guard<std::mutex> b(backlogMu);
    backlog.append(s);
    return;
  }
  addOut(s);
}

void App::takeBacklog() {
  {
    std::lock_guard<std::mutex> b(backlogMu);
    if (backlog.empty()) return;
  }
  std::lock_guard<std::mutex> l(mu);
  addOut("");
}

// Adds what waits (a split character, then the backlog) and s to the screen
// lines; called with mu held.
void App::addOut(std::string_view s) {
  std::string waiting;
  {
    std::lock_guard<std::mutex> b(backlogMu);
    waiting.swap(backlog);
  }
  std::string joined;
  if (!pending.empty() || !waiting.empty()) {
    joined = pending + waiting;
    joined.append(s);
    pending.clear();
    s = joined;
  }
  addLines(*this, s);
  if (lines.size() > maxLines) {
    size_t gone = lines.size() - maxLines;
    lines.erase(lines.begin(), lines.begin() + long(gone));
    linesGone += static_cast<long long>(gone);
  }
}

void App::endOut() {
  std::lock_guard<std::mutex> l(mu);
  addOut("");
  size_t from = lines.back().size();
  for (size_t i = 0; i < pending.size(); i++) lines.back().append(replacement);
  pending.clear();
  grew(*this, from);
}
