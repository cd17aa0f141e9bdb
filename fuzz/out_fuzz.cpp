// Build output in random pieces: however the bytes are cut, the screen lines, the
// step counters and the build log come out as they do for the whole text in one
// piece; the log is the text with each carriage return written as a line feed,
// and every screen line is valid UTF-8 without line breaks or tabs.
//
// Input: the first byte gives the number of cuts (0-15), the next that many bytes
// the length of each piece before the last; the rest is the output text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "core/text.h"

namespace {

// A log in memory, closed and read back.
class MemLog {
 public:
  MemLog() : f_(open_memstream(&buf_, &size_)) {
    if (!f_) std::abort();
  }
  ~MemLog() {
    if (f_) std::fclose(f_);
    std::free(buf_);
  }
  std::FILE* get() { return f_; }
  std::string text() {
    std::fclose(f_);
    f_ = nullptr;
    return std::string(buf_, size_);
  }

 private:
  char* buf_ = nullptr;
  size_t size_ = 0;
  std::FILE* f_;
};

struct Seen {
  std::deque<std::string> lines;
  long long step, steps;
  std::string stepText, log;
};

Seen feed(const std::vector<std::string_view>& pieces) {
  App a;
  MemLog log;
  for (std::string_view p : pieces) a.out(p, log.get());
  a.endOut();
  return {a.lines, a.step, a.steps, a.stepText, log.text()};
}

bool validLine(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = 0;
    char32_t c = text::decode(s, i, n);
    if ((c == 0xFFFD && n == 1) || c == '\n' || c == '\r' || c == '\t') return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t cuts = data[0] % 16;
  if (size < 1 + cuts) return 0;
  std::string_view all(reinterpret_cast<const char*>(data) + 1 + cuts, size - 1 - cuts);

  std::vector<std::string_view> pieces;
  std::string_view rest = all;
  for (size_t k = 0; k < cuts; k++) {
    size_t n = std::min<size_t>(data[1 + k], rest.size());
    pieces.push_back(rest.substr(0, n));
    rest.remove_prefix(n);
  }
  pieces.push_back(rest);

  Seen whole = feed({all});
  Seen cut = feed(pieces);
  if (cut.lines != whole.lines || cut.step != whole.step || cut.steps != whole.steps ||
      cut.stepText != whole.stepText || cut.log != whole.log)
    std::abort();

  std::string expected(all);
  for (char& c : expected)
    if (c == '\r') c = '\n';
  if (whole.log != expected) std::abort();
  for (const std::string& line : whole.lines)
    if (!validLine(line)) std::abort();
  return 0;
}
