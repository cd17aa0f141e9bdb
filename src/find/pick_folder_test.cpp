/*
 * Feeds raw dialog output to dialogAnswer. Length is judged after trimming: "\" with a line break
 * is one character by then and survives, while "//" is stripped to nothing.
 */
#include "find/pick_folder.h"

#include <gtest/gtest.h>

TEST(DialogAnswer, TrimmedThenTrailingSeparatorsDropped) {
  struct {
    const char* out;
    const char* want;
  } cases[] = {
      {"/home/p/Games/Thing/\n", "/home/p/Games/Thing"},
      {"C:\\Games\\Thing\\\\\r\n", "C:\\Games\\Thing"},
      {"  /with space/ \t\n", "/with space"},
      {"/a/b\\/", "/a/b"},
      {"/", "/"},
      {"\\\n", "\\"},
      {"C:\\", "C:"},
      {"//", ""},
      {" \r\n", ""},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(dialogAnswer(c.out), c.want) << c.out;
}
