/*
 * Runs parseFlags over a table of command lines and compares the outcome and, where that is run,
 * the three flags. For help and bad it looks at the outcome and the message instead, so the flag
 * columns of those rows are not read.
 */
#include "core/flags.h"

#include <gtest/gtest.h>

TEST(Flags, Parse) {
  struct {
    std::vector<std::string> words;
    bool allDefault;
    FlagsOutcome outcome;
    bool build, all;
    const char* shots;
  } cases[] = {
      {{}, false, FlagsOutcome::run, false, false, ""},
      {{"-build"}, false, FlagsOutcome::run, true, false, ""},
      {{"-build=false", "-all"}, false, FlagsOutcome::run, false, true, ""},
      {{"-all=false"}, true, FlagsOutcome::run, false, false, ""},
      {{}, true, FlagsOutcome::run, false, true, ""},
      {{"-shots", "out"}, false, FlagsOutcome::run, false, false, "out"},
      {{"--shots=out", "rest", "-bogus"}, false, FlagsOutcome::run, false, false, "out"},
      {{"-shots"}, false, FlagsOutcome::bad, false, false, ""},
      {{"-bogus"}, false, FlagsOutcome::bad, false, false, ""},
      {{"-build=maybe"}, false, FlagsOutcome::bad, false, false, ""},
      {{"-h"}, false, FlagsOutcome::help, false, false, ""},
      {{"-help"}, false, FlagsOutcome::help, false, false, ""},
  };
  for (auto& c : cases) {
    auto r = parseFlags("prog", c.words, c.allDefault);
    std::string w;
    // The joined words label a failed check with the command line that caused it.
    for (auto& x : c.words) w += x + " ";
    EXPECT_EQ(r.outcome, c.outcome) << w;
    if (r.outcome != FlagsOutcome::run) {
      // The usage line of -shots stands for the whole usage text, which ends both kinds of
      // message.
      EXPECT_NE(r.message.find("render each screen into this folder as a PNG, then quit"),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(r.flags.build, c.build) << w;
    EXPECT_EQ(r.flags.all, c.all) << w;
    EXPECT_EQ(r.flags.shots, c.shots) << w;
  }
}
