#include "core/format_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(FormatArgs, FillsTheConversionsTheTextsUse) {
  const std::string s = "owner/name";
  struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
    const char* want;
  } cases[] = {
      {"Step %lld of %lld:  %s", {3LL, 11LL, "Copying"}, "Step 3 of 11:  Copying"},
      {"Checking your copy\u2026 %d%%", {42}, "Checking your copy\u2026 42%"},
      {"%s so far (%zu, %u, %llu)",
       {s, size_t(7), 8u, 18446744073709551615ULL},
       "owner/name so far (7, 8, 18446744073709551615)"},
      {"%d and %i", {-5, -6L}, "-5 and -6"},
      {"[%5s|%-5s|%.3s|%05d|%-4d|%3d]",
       {"ab", "cd", "abcdef", -42, 7, 1234},
       "[   ab|cd   |abc|-0042|7   |1234]"},
      {"%.1f s", {2.26}, "2.3 s"},
      {"no conversion", {}, "no conversion"},
      {"%s", {std::string_view("view")}, "view"},
      {"unused arguments: %s", {"a", 1, "b"}, "unused arguments: a"},
      // A translation puts its arguments in its own order, and may use one twice.
      {"%2$s: %1$lld von %3$lld", {3LL, "Schritt", 11LL}, "Schritt: 3 von 11"},
      {"%2$s %1$s %2$s", {"a", "b"}, "b a b"},
      {"%1$5s|%2$-3d|", {"x", 4}, "    x|4  |"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = fillFormat(c.fmt, c.args);
    ASSERT_TRUE(got) << c.fmt;
    EXPECT_EQ(*got, c.want) << c.fmt;
  }
}

// A format that asks for other arguments than it is given is refused whole, so
// that the caller can fall back to the English text: nothing is read as the
// wrong type and nothing past the arguments.
TEST(FormatArgs, RefusesAFormatThatDoesNotFitItsArguments) {
  struct Case {
    const char* fmt;
    std::vector<FormatArg> args;
  } cases[] = {
      {"%d", {"text"}},
      {"%s", {5}},
      {"%s", {5u}},
      {"%f", {5}},
      {"%d", {1.5}},
      {"%s %s", {"one"}},
      {"%3$s", {"a", "b"}},
      {"%0$s", {"a"}},
      {"%1$s %s", {"a", "b"}},
      {"%s %2$s", {"a", "b"}},
      {"%x", {5}},
      {"%n", {5}},
      {"%*d", {5, 5}},
      {"trailing %", {}},
      {"%ll", {5LL}},
      {"%s", {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(fillFormat(c.fmt, c.args)) << c.fmt;
}
