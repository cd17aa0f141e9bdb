/*
 * Runs the output loop on scripted reads: each string given to pump() arrives as one read, so a
 * test chooses where the output is cut. The returned vector holds one element per call of the
 * sink, which shows both the cleaned text and when it was let through.
 */
#include "pump.h"

#include <gtest/gtest.h>

namespace {

// A program whose output arrives in the given pieces.
class Pieces : public term::Proc {
 public:
  explicit Pieces(std::vector<std::string> p) : pieces_(std::move(p)) {}
  long Read(char* buf, size_t n, std::string*) override {
    // Returning 0 ends pumpOutput()'s loop, so an empty piece would end the output early too.
    if (next_ == pieces_.size()) return 0;
    const std::string& p = pieces_[next_++];
    // copy() stops at n bytes and would silently cut a longer piece.
    EXPECT_LE(p.size(), n);
    p.copy(buf, n);
    return long(p.size());
  }
  long Write(const char*, size_t n) override { return long(n); }
  uint64_t Wait() override { return 0; }

 private:
  std::vector<std::string> pieces_;
  size_t next_ = 0;
};

std::vector<std::string> pump(std::vector<std::string> pieces) {
  Pieces p(std::move(pieces));
  std::vector<std::string> got;
  pumpOutput(p, [&got](std::string_view s) { got.emplace_back(s); });
  return got;
}

TEST(Pump, HeldTail) {
  // The count runs from the held carriage return or ESC to the end: for \r, ESC[K and ESC[1 it is
  // 1 + 3 + 3 = 7.
  const std::pair<std::string, size_t> cases[] = {
      {"plain\n", 0},
      {"line\r", 1},
      {"50%\r60%", 0},
      {"line\r\x1b[K", 4},
      {"line\r\x1b[K\x1b[1", 7},
      {"x\x1b", 1},
      {"x\x1b[", 2},
      {"x\x1b[1;3", 5},
      {"x\x1b[1;32m", 0},
      {"x\x1b]0;title", 9},
      {"x\x1b]0;title\x07y", 0},
      {"x\x1b(B", 0},  // no sequence Clean knows starts there
      {"line\r\x1b(B", 0},
  };
  for (const auto& [s, want] : cases) EXPECT_EQ(heldTail(s), want) << s;
}

TEST(Pump, PiecesSplitInsideCrLfOrEscapesCleanAsOne) {
  // The \r of the first read waits for the \n of the second; cleaned alone it would have emptied
  // "first line".
  EXPECT_EQ(pump({"first line\r", "\nsecond\r\x1b[K", "\n"}),
            (std::vector<std::string>{"first line", "\nsecond", "\n"}));
  EXPECT_EQ(pump({"\x1b[1;3", "2mgreen\x1b[0", "m\n"}), (std::vector<std::string>{"green", "\n"}));
  // A carriage return that ends the output is passed on when the output ends.
  EXPECT_EQ(pump({"50%\r60%\r"}), (std::vector<std::string>{"50%\r60%", "\r"}));
}

TEST(Pump, AnUnendedCommandIsNotHeldForever) {
  // The first read ends in 2000 bytes of unfinished sequence, above maxHeld (1024), so all 2001
  // bytes go out.
  std::string title = "\x1b]0;" + std::string(3000, 't');
  auto got = pump({"a" + title.substr(0, 2000), title.substr(2000),
                   "more\x07"
                   "b\n"});
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().size(), 2001u);  // passed on at once, not held
  std::string all;
  for (auto& s : got) all += s;
  EXPECT_EQ(all.substr(all.size() - 2), "b\n");
}

}  // namespace
