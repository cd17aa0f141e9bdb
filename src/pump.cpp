#include "pump.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace {

// One read: a pty gives at most a few kilobytes at a time, a pipe more.
constexpr size_t readSize = 64 * 1024;
// What the sink takes at most in one call (its lock is held for the line work
// of one call), and how much output may wait for it before the reader waits too.
constexpr size_t batchSize = 64 * 1024;
constexpr size_t queueCap = 4 * 1024 * 1024;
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

namespace {

// The reads on their way from the reader thread to the sink.
class Queue {
 public:
  // Adds a read; waits while the queue is full.
  void put(std::string piece) {
    std::unique_lock<std::mutex> l(mu_);
    room_.wait(l, [this] { return size_ < queueCap; });
    size_ += piece.size();
    pieces_.push_back(std::move(piece));
    filled_.notify_one();
  }
  void end() {
    std::lock_guard<std::mutex> l(mu_);
    ended_ = true;
    filled_.notify_one();
  }
  // Moves reads worth up to batchSize (at least one) into out; false once the
  // reader has ended and nothing is left.
  bool take(std::string& out) {
    out.clear();
    std::unique_lock<std::mutex> l(mu_);
    filled_.wait(l, [this] { return !pieces_.empty() || ended_; });
    if (pieces_.empty()) return false;
    do {
      out += pieces_.front();
      size_ -= pieces_.front().size();
      pieces_.pop_front();
    } while (!pieces_.empty() && out.size() + pieces_.front().size() <= batchSize);
    room_.notify_one();
    return true;
  }

 private:
  std::mutex mu_;
  std::condition_variable filled_, room_;
  std::deque<std::string> pieces_;
  size_t size_ = 0;
  bool ended_ = false;
};

void readAll(term::Proc& p, Queue& q) {
  std::string buf;
  for (;;) {
    buf.resize(readSize);
    long n = p.Read(buf.data(), buf.size());
    if (n <= 0) break;
    buf.resize(size_t(n));
    q.put(std::move(buf));
    buf = std::string();
  }
  q.end();
}

}  // namespace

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

void pumpOutput(term::Proc& p, const std::function<void(std::string_view)>& sink) {
  OutputCleaner cleaner;
  auto give = [&sink](const std::string& clean) {
    if (!clean.empty()) sink(clean);
  };
  Queue q;
  std::thread reader;
  try {
    reader = std::thread([&p, &q] { readAll(p, q); });
  } catch (const std::system_error&) {
    // No thread to spare: read and hand on in turn.
    std::string buf(readSize, '\0');
    for (long n; (n = p.Read(buf.data(), buf.size())) > 0;)
      give(cleaner.add(std::string_view(buf.data(), size_t(n))));
    q.end();
  }
  for (std::string got; q.take(got);) give(cleaner.add(got));
  if (reader.joinable()) reader.join();
  give(cleaner.end());
}
