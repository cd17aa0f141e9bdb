#include "pump.h"

#include <string>

namespace {

// One read asks for as much as the console may hold: a pty gives a few
// kilobytes at a time, a pipe more. The work per read is bounded by it.
constexpr size_t readSize = 64 * 1024;
// A longer unfinished sequence (an operating-system command with no end in
// sight) is not held: it goes out as it is.
constexpr size_t maxHeld = 1024;

enum class Esc { done, open, none };

// Reads the escape sequence at s[i] (an ESC): done with its end in `end`; open
// when s ends before it does; none when no sequence starts there.
Esc escapeAt(std::string_view s, size_t i, size_t& end) {
  if (i + 1 == s.size()) return Esc::open;
  switch (s[i + 1]) {
    case '[': {
      size_t q = i + 2;
      while (q < s.size() && ((s[q] >= '0' && s[q] <= '9') || s[q] == ';' || s[q] == '?')) q++;
      if (q == s.size()) return Esc::open;
      char c = s[q];
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return Esc::none;
      end = q + 1;
      return Esc::done;
    }
    case ']': {
      size_t bel = s.find('\x07', i + 2);
      if (bel == std::string_view::npos) return Esc::open;
      end = bel + 1;
      return Esc::done;
    }
    case '=':
    case '>':
      end = i + 2;
      return Esc::done;
  }
  return Esc::none;
}

// Whether s from i on is nothing but escape sequences, the last possibly open.
bool onlyEscapes(std::string_view s, size_t i) {
  while (i < s.size()) {
    if (s[i] != '\x1b') return false;
    size_t end = 0;
    switch (escapeAt(s, i, end)) {
      case Esc::open:
        return true;
      case Esc::none:
        return false;
      case Esc::done:
        i = end;
    }
  }
  return true;
}

}  // namespace

size_t heldTail(std::string_view s) {
  size_t cr = s.rfind('\r');
  if (cr != std::string_view::npos && onlyEscapes(s, cr + 1)) return s.size() - cr;
  size_t esc = s.rfind('\x1b');
  size_t end = 0;
  if (esc != std::string_view::npos && escapeAt(s, esc, end) == Esc::open) return s.size() - esc;
  return 0;
}

std::string OutputCleaner::add(std::string_view piece) {
  carry_ += piece;
  size_t keep = heldTail(carry_);
  if (keep > maxHeld) keep = 0;
  std::string clean = term::Clean(std::string_view(carry_).substr(0, carry_.size() - keep));
  carry_.erase(0, carry_.size() - keep);
  return clean;
}

std::string OutputCleaner::end() {
  std::string clean = term::Clean(carry_);
  carry_.clear();
  return clean;
}

void pumpOutput(term::Proc& p, const std::function<void(std::string_view)>& sink,
                std::function<void()> beforeWait) {
  p.BeforeWait = std::move(beforeWait);
  OutputCleaner cleaner;
  auto give = [&sink](const std::string& clean) {
    if (!clean.empty()) sink(clean);
  };
  std::string buf(readSize, '\0');
  for (long n; (n = p.Read(buf.data(), buf.size())) > 0;)
    give(cleaner.add(std::string_view(buf.data(), size_t(n))));
  give(cleaner.end());
  p.BeforeWait = nullptr;
}
