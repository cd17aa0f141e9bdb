/*
 * Checks plural rules from header text to chosen form, through parse, forms and form. Reading,
 * precedence and evaluation are thus tested together, by the numbers that come out. One table
 * holds headers that must work, a list holds those that must be refused, and the rule without a
 * header is tested by itself.
 */
#include "core/plural.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The Plural-Forms headers of real catalogs, and the form each number takes.
TEST(Plural, TheRulesOfRealCatalogsPickTheirForms) {
  struct Case {
    const char* language;
    const char* header;
    int forms;
    // The numbers sit at the edges of each rule. In Polish 22 and 102 take form 1, but 12 and 112
    // take form 2: they end in 2 as well, yet n%100 is 12, which is neither below 10 nor at least
    // 20.
    std::vector<std::pair<uint64_t, int>> want;  // n, form
  } cases[] = {
      {"ja", "nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {2, 0}, {1000001, 0}}},
      {"fr", "nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
      {"de", "nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
      {"pl",
       "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
       3,
       {{1, 0},
        {2, 1},
        {4, 1},
        {5, 2},
        {11, 2},
        {12, 2},
        {14, 2},
        {21, 2},
        {22, 1},
        {25, 2},
        {102, 1},
        {112, 2},
        {0, 2}}},
      {"ru",
       "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
       "n%100>=20) ? 1 : 2);",
       3,
       {{1, 0},
        {21, 0},
        {101, 0},
        {11, 2},
        {111, 2},
        {2, 1},
        {3, 1},
        {24, 1},
        {12, 2},
        {5, 2},
        {0, 2}}},
      {"ar",
       "nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
       "n%100>=11 ? 4 : 5;",
       6,
       {{0, 0},
        {1, 1},
        {2, 2},
        {3, 3},
        {10, 3},
        {103, 3},
        {11, 4},
        {99, 4},
        {111, 4},
        {100, 5},
        {101, 5},
        {102, 5},
        {200, 5}}},
      {"tr", " nplurals = 2 ; plural = (n > 1) ; ", 2, {{1, 0}, {2, 1}}},
      // Every operator, whatever a real rule makes of them.
      {"*",
       "nplurals=6; plural=!(n < 5) * (n / 5 - 1 + n % 2) <= 3 ? (n >= 5) + 2 * !n : 5;",
       6,
       {{0, 2}, {1, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 1}, {15, 1}, {16, 1}, {21, 5}}},
  };
  // The "*" case traced for 21: !(21 < 5) is 1, 21 / 5 - 1 + 21 % 2 is 4, and 1 * 4 <= 3 is false,
  // so the form is 5. For 0 the left side is 0, and 0 + 2 * !0 gives form 2.
  for (const Case& c : cases) {
    std::optional<PluralRule> r = PluralRule::parse(c.header);
    // Stops the test here, since the lines below dereference the rule.
    ASSERT_TRUE(r) << c.language;
    EXPECT_EQ(r->forms(), c.forms) << c.language;
    for (auto [n, form] : c.want) EXPECT_EQ(r->form(n), form) << c.language << " n=" << n;
  }
}

TEST(Plural, EnglishIsTheRuleWithoutAHeader) {
  PluralRule en;
  EXPECT_EQ(en.forms(), 2);
  EXPECT_EQ(en.form(1), 0);
  // Zero counts as plural: 0 != 1 is true, which is form 1.
  EXPECT_EQ(en.form(0), 1);
  EXPECT_EQ(en.form(2), 1);
}

// A header that does not parse is refused, never read as a guess; a result past
// the last form (a catalog's mistake) picks the first.
TEST(Plural, MalformedRulesAreRefused) {
  // Among the reasons to refuse: a field is absent, a parenthesis or a branch is left open, an
  // operand is missing, the count is no number from 1 to 6, text is left over, or a number does
  // not fit in 64 bits.
  for (const char* h : {"", "nplurals=2;", "plural=(n != 1);", "nplurals=2; plural=(n != 1;",
                        "nplurals=2; plural=n !=;", "nplurals=2; plural=n ? 1;",
                        "nplurals=2; plural=x;", "nplurals=0; plural=0;", "nplurals=7; plural=0;",
                        "nplurals=two; plural=0;", "nplurals=2; plural=n 1;",
                        "nplurals=2; plural=-n;", "nplurals=2; plural=99999999999999999999999;"}) {
    EXPECT_FALSE(PluralRule::parse(h)) << h;
  }
  std::string deep =
      "nplurals=2; plural=" + std::string(100000, '(') + "n" + std::string(100000, ')') + ";";
  // The parser's depth limit ends this after about a hundred parentheses, long before the
  // recursion could use up the stack.
  EXPECT_FALSE(PluralRule::parse(deep));
  std::optional<PluralRule> past = PluralRule::parse("nplurals=2; plural=n;");
  ASSERT_TRUE(past);
  EXPECT_EQ(past->form(1), 1);
  EXPECT_EQ(past->form(7), 0);
  // Parsing does not evaluate, so this rule is accepted; both halves then give 0.
  std::optional<PluralRule> byZero = PluralRule::parse("nplurals=2; plural=n / 0 + n % 0;");
  ASSERT_TRUE(byZero);
  EXPECT_EQ(byZero->form(5), 0);
}
