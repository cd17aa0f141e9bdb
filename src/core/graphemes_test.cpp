#include "core/graphemes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const struct {
  const char* text;
  size_t clusters;
} texts[] = {
    {"", 0},
    {"abc", 3},
    {"e\u0301a\u0308\u0323", 2},            // letters with their marks
    {"\U0001F44D\U0001F3FD\U0001F44D", 2},  // a skin tone stays with its hand
    {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 1},  // a family
    {"\U0001F1EF\U0001F1F5\U0001F1FA\U0001F1F8\U0001F1EB", 3},  // flags: pairs, one left over
    {"1\uFE0F\u20E3", 1},                                       // a keycap
    {"\u1100\u1161\u11A8\uD55C", 2},                            // Hangul jamo, then a syllable
    {"\u0E1A\u0E49\u0E32\u0E19", 3},  // Thai: a tone mark on its consonant
    {"a\r\nb", 3},
    {"\xff\xfe\xe2\x82", 4},  // bytes that are no UTF-8 read as U+FFFD each
};

TEST(Graphemes, ClustersAsAReaderCountsThem) {
  for (const auto& t : texts) {
    EXPECT_EQ(text::graphemeStarts(t.text).size(), t.clusters) << t.text;
    EXPECT_EQ(text::countGraphemes(t.text, 100), t.clusters) << t.text;
    EXPECT_EQ(text::countGraphemes(t.text, 1), std::min<size_t>(1, t.clusters)) << t.text;
  }
}

// Found from the end, a short way back, a start is always one that reading the
// whole text from its beginning finds too.
TEST(Graphemes, AStartFoundFromTheEndIsOneFromTheStart) {
  std::string all;
  for (const auto& t : texts) all += t.text;
  all += "\u0915\u094D\u0937\u093F x\u0600\u0661";  // Devanagari conjunct; an Arabic prefix mark
  std::vector<size_t> starts = text::graphemeStarts(all);
  for (size_t end = 1; end <= all.size(); end++) {
    size_t got = text::graphemeStartBefore(all, end);
    EXPECT_LT(got, end);
    EXPECT_TRUE(std::find(starts.begin(), starts.end(), got) != starts.end()) << end << " " << got;
  }
  EXPECT_EQ(text::graphemeStartBefore(all, 0), 0u);
}

TEST(Graphemes, WideCharactersAndEmoji) {
  for (char32_t c : {U'\u65E5', U'\u30D5', U'\uD55C', U'\uFF21', U'\U0001F600'})
    EXPECT_TRUE(text::wide(c)) << uint32_t(c);
  for (char32_t c : {U'a', U'\u00E9', U'\u05D0', U'\u0627', U'\u0E1A', U'\uFF61', U'\u2713'})
    EXPECT_FALSE(text::wide(c)) << uint32_t(c);
  EXPECT_TRUE(text::emojiCluster(U"\U0001F44D\U0001F3FD"));
  EXPECT_TRUE(text::emojiCluster(U"\U0001F1EF\U0001F1F5"));
  EXPECT_TRUE(text::emojiCluster(U"\u2764\uFE0F"));
  EXPECT_FALSE(text::emojiCluster(U"\u2764"));  // text style unless asked
  EXPECT_FALSE(text::emojiCluster(U"\u2713"));
  EXPECT_FALSE(text::emojiCluster(U"\U0001F130"));  // a squared letter: no emoji
}

}  // namespace
