#include "build/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// A program whose output arrives in the given pieces; a piece "" stands for
// a pause of 100 ms. A read smaller than a piece gets the piece's start, as
// from a pipe.
class Pieces : public term::Proc {
 public:
  explicit Pieces(std::vector<std::string> p) : pieces_(std::move(p)) {}
  long Read(char* buf, size_t n, std::string*) override {
    while (next_ < pieces_.size() && pieces_[next_].empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      next_++;
    }
    if (next_ == pieces_.size()) return 0;
    const std::string& p = pieces_[next_];
    size_t k = p.copy(buf, n, at_);
    at_ += k;
    if (at_ == p.size()) {
      next_++;
      at_ = 0;
    }
    return long(k);
  }
  long Write(const char*, size_t n) override { return long(n); }
  uint64_t Wait() override { return 0; }

 private:
  std::vector<std::string> pieces_;
  size_t next_ = 0, at_ = 0;
};

// What a cleaner passes on, piece by piece, when the output arrives in these pieces.
std::vector<std::string> pump(const std::vector<std::string>& pieces) {
  OutputCleaner c;
  std::vector<std::string> got;
  for (const std::string& p : pieces)
    if (std::string s = c.add(p); !s.empty()) got.push_back(s);
  if (std::string s = c.end(); !s.empty()) got.push_back(s);
  return got;
}

std::string joined(const std::vector<std::string>& v) {
  std::string all;
  for (const std::string& s : v) all += s;
  return all;
}

TEST(Pump, HeldTail) {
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
  EXPECT_EQ(pump({"first line\r", "\nsecond\r\x1b[K", "\n"}),
            (std::vector<std::string>{"first line", "\nsecond", "\n"}));
  EXPECT_EQ(pump({"\x1b[1;3", "2mgreen\x1b[0", "m\n"}), (std::vector<std::string>{"green", "\n"}));
  // A carriage return that ends the output is passed on when the output ends.
  EXPECT_EQ(pump({"50%\r60%\r"}), (std::vector<std::string>{"50%\r60%", "\r"}));
}

TEST(Pump, AnUnendedCommandIsNotHeldForever) {
  std::string title = "\x1b]0;" + std::string(3000, 't');
  auto got = pump({"a" + title.substr(0, 2000), title.substr(2000),
                   "more\x07"
                   "b\n"});
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().size(), 2001u);  // passed on at once, not held
  std::string all = joined(got);
  EXPECT_EQ(all.substr(all.size() - 2), "b\n");
}

// The whole loop, with a sink that is slow now and then and pieces cut inside
// escape sequences and between CR and LF: every byte arrives, in order, cleaned
// as one text, before pumpOutput returns.
TEST(Pump, EveryByteReachesTheSinkInOrderBeforeItReturns) {
  std::vector<std::string> pieces;
  std::string whole;
  for (int i = 0; i < 2000; i++) {
    std::string line =
        "\x1b[32mline " + std::to_string(i) + "\x1b[0m " + std::string(4000, 'x') + "\r\n";
    size_t cut = 1 + size_t(i) % 9;  // cuts inside the colour sequence
    pieces.push_back(line.substr(0, cut));
    pieces.push_back(line.substr(cut, line.size() - cut - 1));  // and between CR and LF
    pieces.push_back("\n");
    whole += line;
  }
  Pieces p(pieces);
  std::string got;
  size_t calls = 0;
  pumpOutput(p, [&](std::string_view s) {
    if (++calls % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    got += s;
  });
  EXPECT_EQ(got, term::Clean(whole));
}

// When the output pauses, the sink has had every byte read before the pause: the
// 100 ms between the bursts brings a pause that has seen the whole first burst.
// (Other pauses may come too: before the first byte, while the reader thread
// starts, or inside a burst on a slow machine.)
TEST(Pump, APauseComesAfterEverythingReadBeforeIt) {
  std::vector<std::string> pieces;
  for (int i = 0; i < 300; i++) pieces.push_back("first burst, line " + std::to_string(i) + "\r\n");
  const size_t first = term::Clean(joined(pieces)).size();
  pieces.push_back("");
  pieces.push_back("second burst\r\n");
  Pieces p(pieces);
  std::string got;
  std::vector<size_t> pausedAt;
  pumpOutput(
      p, [&](std::string_view s) { got += s; }, [&] { pausedAt.push_back(got.size()); });
  EXPECT_EQ(got, term::Clean(joined(pieces)));
  EXPECT_NE(std::find(pausedAt.begin(), pausedAt.end(), first), pausedAt.end())
      << "no pause saw exactly the first burst";
}

// A sink that fails ends the pump with its error, however much output is still
// to come: the reader is not left waiting for room.
TEST(Pump, ASinkThatFailsDoesNotHoldTheReader) {
  std::vector<std::string> pieces(2000, std::string(4000, 'x') + "\n");
  Pieces p(pieces);
  EXPECT_THROW(pumpOutput(p, [](std::string_view) { throw std::runtime_error("no room"); }),
               std::runtime_error);
}

}  // namespace
