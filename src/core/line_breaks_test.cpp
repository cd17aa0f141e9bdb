#include "core/line_breaks.h"

#include <gtest/gtest.h>

#include <string>

#include "core/graphemes.h"

namespace {

TEST(LineBreaks, WhereALineMayBreak) {
  const struct {
    std::string text;
    std::vector<size_t> breaks;
  } cases[] = {
      {"", {}},
      {"word", {}},
      {"two  words", {5}},                                // after the white space
      {"\u65E5\u672C\u8A9E\u3067\u3059", {3, 6, 9, 12}},  // between ideographs and kana
      {"\u3002\u300C\u3042\u300D", {3}},    // not before a closing bracket or after an opening one
      {"/home/player/zemblo", {1, 6, 13}},  // after each separator
      {"C:\\Users\\\u7530\u4E2D", {3, 9, 12}},  // a backslash breaks as a solidus does
      {"\u0634\u0643\u0631\u0627 \u05E9\u05DC\u05D5\u05DD", {9}},
      {"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", {}},  // Thai words need a dictionary: none here
      // Flags, and broken sequences that read as flags (libunibreak 1.1 stops on them).
      {"go \U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7", {3, 11}},
      {"\xF0\x9F\x87,,\xF0\x9F\x87\xAF", {5}},
  };
  for (const auto& c : cases) EXPECT_EQ(text::lineBreaks(c.text), c.breaks) << c.text;
}

TEST(LineBreaks, NeverInsideAGraphemeCluster) {
  const std::string clusters[] = {
      "\U0001F44D\U0001F3FD",                        // a skin tone
      "\U0001F468\u200D\U0001F469\u200D\U0001F467",  // a family
      "\U0001F1EF\U0001F1F5",                        // a flag
      "\u5B57\uFE00",                                // an ideograph variant
      "\u1100\u1161\u11A8",                          // Hangul jamo
      "\U0001F3F3\uFE0F\u200D\U0001F308",            // a rainbow flag
  };
  for (const std::string& c : clusters) {
    std::string row = c + c + c;
    std::vector<size_t> want{c.size(), 2 * c.size()};
    EXPECT_EQ(text::lineBreaks(row), want) << c;
  }
}

}  // namespace
