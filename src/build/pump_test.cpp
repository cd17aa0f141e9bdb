#include "build/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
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
      {"\x1b]\r", 3},               // an OSC holding a CR: all of it
      {"x\x1b]0;a\x1b[1mb", 10},    // and one holding a whole sequence
      {"x\x1b]a\x07\x1b]b\rc", 5},  // the last OSC, not one that ended
      {"x\x1b\x1b[0C", 5},          // ESC and what vanished after it
      {"x\x1b[1\x1b[0", 6},         // what may vanish joins the ESC before it
      {"x\x1b[1\x1b[2", 3},         // what cannot leaves it as it is
      {"\r\x1b]t\x07", 5},          // a CR followed by sequences that went
      {"\r\x1b[0C", 5},
      {"\r\x1b[5;1H", 0},  // ... but not by one that became a line feed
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

// What the cleaner passes on in all when the stream arrives in these pieces.
std::string cleanedInPieces(std::string_view s, const std::vector<size_t>& cuts) {
  OutputCleaner c;
  std::string all;
  size_t from = 0;
  for (size_t cut : cuts) {
    all += c.add(s.substr(from, cut - from));
    from = cut;
  }
  all += c.add(s.substr(from));
  return all + c.end();
}

// Cut anywhere, in two or in three, a stream cleans as it does whole: what an
// unfinished sequence may yet become is carried, whatever it holds (an OSC with
// a CR or an ESC inside), and so is what it may join with once a cursor forward
// of count 0 vanishes from between them.
TEST(Pump, EveryCutCleansAsTheWholeStream) {
  const std::string longLine = std::string(3000, 'x') + "\x1b[1;32mgreen\x1b[0m\r\x1b]0;t\r\x1b" +
                               "x\x07" + std::string(100, 'y') + "\r\x1b[K\r\n";
  const std::string streams[] = {
      longLine,
      "\x1b]\r\x07",  // an OSC holding a CR, cut after the CR: nothing at all
      "\x1b]0;ti\x1b" "tle\x07" "after\r\n",
      "\x1b]0;a\r\nb\x1b[1mc\x07text\r\n",
      "x\x1b\x1b[0C[1mgreen\r\n",  // ESC [1m once the count-0 forward is gone
      "50%\x1b\x1b[0C]0;title\x07\r\n",
      "\x1b[5;1\x1b[0CH\x1b[0\x1b[00CCrow",
      "\x1b\x1b[0C\x1b[0C[2J",
      "line\r\x1b[K\r\n50%\r60%\r70%\r\n",
      "a\r\x1b[0C\nb\r\x1b]t\x07\nc\r\x1b[12;1H",
      "\x1b[1;32mgreen\x1b[0m \x1b[3Cx\x1b[Cy\x1b[0Cz\r\n",
      "\x1b=\x1b>keypad \x1b(B\x1b\r\x1b[?25l\r\r\n",
      "caf\u00e9\x1b]\x07\u00fc\x1b[",
  };
  for (const std::string& s : streams) {
    const std::string want = term::Clean(s);
    for (size_t i = 0; i <= s.size(); i++) {
      EXPECT_EQ(cleanedInPieces(s, {i}), want) << testing::PrintToString(s) << " cut at " << i;
      for (size_t j = i; j <= s.size() && s.size() < 100; j++)
        ASSERT_EQ(cleanedInPieces(s, {i, j}), want)
            << testing::PrintToString(s) << " cut at " << i << " and " << j;
    }
  }
}

// The same for every text of up to five bytes from the bytes that matter to the
// escape patterns, cut anywhere, and for longer random texts cut in up to four.
TEST(Pump, EveryCutOfEveryShortTextCleansAsTheWhole) {
  const std::string bytes = "\x1b[]01;CH\x07\r\nx";
  std::string s;
  std::function<void(size_t)> each = [&](size_t left) {
    const std::string want = term::Clean(s);
    for (size_t i = 1; i < s.size(); i++)
      ASSERT_EQ(cleanedInPieces(s, {i}), want) << testing::PrintToString(s) << " cut at " << i;
    if (left == 0) return;
    for (char b : bytes) {
      s.push_back(b);
      each(left - 1);
      s.pop_back();
      if (HasFatalFailure()) return;
    }
  };
  each(5);
  std::mt19937 rng(32);
  for (int n = 0; n < 100000; n++) {
    s.clear();
    for (size_t k = 6 + rng() % 12; k > 0; k--) s.push_back(bytes[rng() % bytes.size()]);
    std::vector<size_t> cuts;
    for (size_t k = rng() % 4; k > 0; k--) cuts.push_back(rng() % (s.size() + 1));
    std::sort(cuts.begin(), cuts.end());
    ASSERT_EQ(cleanedInPieces(s, cuts), term::Clean(s))
        << testing::PrintToString(s) << " cut at " << testing::PrintToString(cuts);
  }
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
