#include "build/report.h"

#include <gtest/gtest.h>

namespace {

TEST(Report, TheHomeIsATildeAndTheUserNameIsNowhere) {
  struct {
    const char* text;
    const char* home;
    const char* user;
    const char* want;
  } cases[] = {
      {"log: /home/ada/zemblo/logs/x.log", "/home/ada", "ada", "log: ~/zemblo/logs/x.log"},
      {"a /home/ada and /home/ada/b", "/home/ada", "ada", "a ~ and ~/b"},
      {"game: /mnt/ada/Games", "/home/ada", "ada", "game: /mnt/<user>/Games"},
      // Only as a whole word: "adapter" stays.
      {"the adapter of ada.", "/home/ada", "ada", "the adapter of <user>."},
      {"C:\\Users\\Bo\\zemblo and C:/Users/Bo/x", "C:\\Users\\Bo", "Bo", "~\\zemblo and ~/x"},
      {"no home at all", "", "", "no home at all"},
      // A one-letter name would take every word of that letter: left alone.
      {"a b c", "/", "a", "a b c"},
  };
  for (auto& c : cases) EXPECT_EQ(withoutUser(c.text, c.home, c.user), c.want) << c.text;
}

}  // namespace
