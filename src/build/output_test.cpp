#include <gtest/gtest.h>

#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "build/build_log.h"
#include "core/text.h"
#include "test_env.h"

namespace {

using Lines = std::deque<std::string>;

// An App fresh from a build's reset, and a build log to read back.
class Out : public ::testing::Test {
 protected:
  Out() {
    a.stepText = "Getting the zemblo's source";
    log = std::move(createBuildLog(tmp / "b.log").value);
  }
  // Everything written to the build log so far.
  std::string logText() {
    std::fflush(log.get());
    return slurp(tmp / "b.log");
  }

  TempDir tmp;
  App a;
  LogFile log;
};

TEST_F(Out, TextWithoutLineFeedStaysInTheLineInProgress) {
  a.out("Compil", log.get());
  EXPECT_EQ(a.lines, Lines{"Compil"});
  a.out("ing\nlin", log.get());
  EXPECT_EQ(a.lines, (Lines{"Compiling", "lin"}));
  a.out("\n\nend", log.get());
  EXPECT_EQ(a.lines, (Lines{"Compiling", "lin", "", "end"}));
  EXPECT_EQ(logText(), "Compiling\nlin\n\nend");
}

TEST_F(Out, CarriageReturnRedrawsTheLineAndReachesTheLogAsLineFeed) {
  a.out("50%\r60%\r70%\n", log.get());
  EXPECT_EQ(a.lines, (Lines{"70%", ""}));
  EXPECT_EQ(logText(), "50%\n60%\n70%\n");
}

TEST_F(Out, TabIsFourSpacesWhereverItStands) {
  a.out("\ta\t\tb\t", nullptr);
  EXPECT_EQ(a.lines, Lines{"    a        b    "});
}

TEST_F(Out, ProgressLines) {
  struct Case {
    std::string line;
    bool progress;
    long long step, steps;
    std::string text;
  };
  const Case cases[] = {
      {"   [3/10]   Compiling shaders  ", true, 3, 10, "Compiling shaders"},
      {"[12/4] x", true, 12, 4, "x"},
      {"[1/2]\tTabbed", true, 1, 2, "Tabbed"},  // the tab is four spaces by then
      {"[5/6]x", true, 5, 6, "x"},
      {"[5/6]\f x", true, 5, 6, "x"},
      {"[5/6]\v x", true, 5, 6, "\v x"},  // a vertical tab is text after the counters
      {"\u00a0\u3000[2/3] wide spaces\u00a0", true, 2, 3, "wide spaces"},
      {"[99999999999999999999999/7] huge", true, LLONG_MAX, 7, "huge"},
      {"[3/10]", false, 0, 0, ""},
      {"[3/10]   ", false, 0, 0, ""},
      {"[a/10] x", false, 0, 0, ""},
      {"[3 of 10] x", false, 0, 0, ""},
      {"[3/10 x", false, 0, 0, ""},
      {"[-3/10] x", false, 0, 0, ""},
      {"x [3/10] y", false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    App b;
    b.stepText = "first";
    b.out(c.line + "\n", nullptr);
    EXPECT_EQ(b.step, c.step);
    EXPECT_EQ(b.steps, c.steps);
    EXPECT_EQ(b.stepText, c.progress ? c.text : "first");
  }
  // The screen line keeps its spaces.
  a.out("   [3/10]   Compiling shaders  \n", nullptr);
  EXPECT_EQ(a.lines[0], "   [3/10]   Compiling shaders  ");
}

TEST_F(Out, OnlyFinishedLinesSetTheCounters) {
  a.out("[2/5] Copying", nullptr);
  EXPECT_EQ(a.steps, 0);
  a.out(" files\n[3/5] Half", nullptr);
  EXPECT_EQ(a.step, 2);
  EXPECT_EQ(a.stepText, "Copying files");
  a.out("\r[4/5] Linking\n", nullptr);  // the line was redrawn before it ended
  EXPECT_EQ(a.step, 4);
  EXPECT_EQ(a.stepText, "Linking");
}

TEST_F(Out, KeepsTheNewest5000Lines) {
  std::string s;
  for (int i = 1; i <= 5001; i++) s += "line " + std::to_string(i) + "\n";
  a.out(s.substr(0, 20000), nullptr);  // in two calls, the cut inside a line
  a.out(s.substr(20000) + "partial", nullptr);
  ASSERT_EQ(a.lines.size(), 5000u);
  EXPECT_EQ(a.lines.front(), "line 3");
  EXPECT_EQ(a.lines[4998], "line 5001");
  EXPECT_EQ(a.lines.back(), "partial");
  EXPECT_EQ(a.linesGone, 2);
  a.out(" end\nnext", nullptr);  // lines that reuse the room of those that left
  EXPECT_EQ(a.lines[4998], "partial end");
  EXPECT_EQ(a.lines.back(), "next");
  EXPECT_EQ(a.linesGone, 3);
}

// Plain text is taken eight bytes at a time: a tab, a line end, a carriage
// return or a non-ASCII byte must act wherever it falls in such a group.
TEST_F(Out, EveryKindOfByteActsAtEveryPlaceInAGroupOfEight) {
  struct Case {
    std::string_view in;
    Lines lines;  // with "@" for the 0 to 17 "a"s in front of `in`
  } cases[] = {
      {"\tb", {"@    b"}},
      {"\nb", {"@", "b"}},
      {"\rb", {"b"}},
      {"\xC3\xA9"
       "b",
       {"@\xC3\xA9"
        "b"}},
      {"\xFF"
       "b",
       {"@\uFFFD"
        "b"}},
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < 18; k++) {
      a.lines = {""};
      std::string front(k, 'a');
      a.out(front + std::string(c.in) + "cdefghijklmnop", nullptr);
      Lines want;
      for (std::string l : c.lines) {
        if (size_t at = l.find('@'); at != std::string::npos) l.replace(at, 1, front);
        want.push_back(l);
      }
      want.back() += "cdefghijklmnop";
      EXPECT_EQ(a.lines, want) << "case " << testing::PrintToString(std::string(c.in)) << " after "
                               << k;
    }
  }
}

TEST_F(Out, InvalidBytesShowAsReplacementAndReachTheLogUnchanged) {
  a.out(
      "a\xff"
      "b\xc3(\xe2\x82x\xed\xa0\x80\n",
      log.get());
  EXPECT_EQ(a.lines[0],
            "a\uFFFD"
            "b\uFFFD(\uFFFD\uFFFDx\uFFFD\uFFFD\uFFFD");
  EXPECT_EQ(logText(),
            "a\xff"
            "b\xc3(\xe2\x82x\xed\xa0\x80\n");
}

TEST_F(Out, CharacterSplitBetweenChunksIsKeptWhole) {
  a.out("caf\xc3", log.get());
  EXPECT_EQ(a.lines, Lines{"caf"});
  a.out("\xa9 \xf0\x9f", log.get());
  a.out("\x8e", log.get());
  a.out("\xae!\n", log.get());
  EXPECT_EQ(a.lines, (Lines{"caf\u00e9 \U0001F3AE!", ""}));
  EXPECT_EQ(logText(), "caf\u00e9 \U0001F3AE!\n");
  // A held lead byte whose next chunk does not continue it is one bad character.
  a.out("\xc3", nullptr);
  a.out("A\n", nullptr);
  EXPECT_EQ(a.lines[1], "\uFFFDA");
}

TEST_F(Out, EndOutTurnsAHeldCharacterIntoReplacements) {
  a.out("x\xe2\x82", nullptr);
  EXPECT_EQ(a.lines, Lines{"x"});
  a.endOut();
  EXPECT_EQ(a.lines, Lines{"x\uFFFD\uFFFD"});
  EXPECT_TRUE(a.pending.empty());
  a.endOut();  // nothing held: nothing changes
  EXPECT_EQ(a.lines, Lines{"x\uFFFD\uFFFD"});
}

TEST_F(Out, ALongLineKeepsItsFirstAndLast4096CharactersAndTheLogEveryByte) {
  // A megabyte and more without a line feed, in pieces of 4096 bytes that cut
  // through two- and three-byte characters, then a progress line of the same kind.
  std::string line = "[7/9] start ";
  for (int i = 0; line.size() < (1 << 20); i++)
    line += "\u00e9t\u00e9 \u2014 " + std::to_string(i) + " ";
  line += " the end";
  auto keep = [](const std::string& s) {
    std::u32string c = text::codepoints(s);
    std::string want;
    for (char32_t x : c.substr(0, 4096) + c.substr(c.size() - 4096)) text::encode(x, want);
    return want;
  };
  for (size_t at = 0; at < line.size(); at += 4096) a.out(line.substr(at, 4096), log.get());
  EXPECT_EQ(a.lines.back(), keep(line));
  a.out("\nnext", log.get());
  EXPECT_EQ(a.lines, (Lines{keep(line), "next"}));
  EXPECT_EQ(a.step, 7);
  EXPECT_EQ(a.steps, 9);
  EXPECT_EQ(text::codepoints(a.stepText).size(), 8192u - 6);  // the kept line after "[7/9] "
  EXPECT_EQ(logText(), line + "\nnext");
  // A line shorter than the two ends stays whole.
  std::string short_(8192, 'x');
  a.out("\n" + short_ + "\n", nullptr);
  EXPECT_EQ(a.lines[2], short_);
}

// Output that arrives while drawing holds the lock goes to the log at once and
// into the screen lines with the next piece, in order; endOut takes in what is
// still waiting. The writer never waits for the lock.
TEST_F(Out, OutputWhileDrawingHoldsTheLockWaitsForTheNextPiece) {
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  std::thread drawing([&] {
    std::lock_guard<std::mutex> frame(a.mu);
    std::unique_lock<std::mutex> l(m);
    held = true;
    cv.notify_all();
    cv.wait(l, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> l(m);
    cv.wait(l, [&] { return held; });
  }
  a.out("[1/2] first\nsec", log.get());  // returns although the lock is taken
  a.out("ond \xc3", log.get());
  EXPECT_EQ(logText(), "[1/2] first\nsecond \xc3");
  {
    std::lock_guard<std::mutex> l(m);
    release = true;
  }
  cv.notify_all();
  drawing.join();
  EXPECT_EQ(a.lines, (Lines{""}));
  a.out("\xa9!\n[2/2] third", log.get());
  EXPECT_EQ(a.lines, (Lines{"[1/2] first", "second \u00e9!", "[2/2] third"}));
  EXPECT_EQ(a.step, 1);
  a.backlog = " step\n";  // the setup falls silent after this piece: the tick takes it
  a.Update();
  EXPECT_EQ(a.lines, (Lines{"[1/2] first", "second \u00e9!", "[2/2] third step", ""}));
  EXPECT_EQ(a.step, 2);
  EXPECT_EQ(a.stepText, "third step");
  a.backlog = "last";  // as if the last piece had found the lock taken
  a.endOut();
  EXPECT_EQ(a.lines, (Lines{"[1/2] first", "second \u00e9!", "[2/2] third step", "last"}));
  EXPECT_EQ(a.step, 2);
}

}  // namespace
