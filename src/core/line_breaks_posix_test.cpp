#include <gtest/gtest.h>

#include <string>

#include "core/line_breaks.h"

namespace {

// libunibreak 1.1 predates the rules that keep an emoji with its skin tone and
// a family of emoji together: lineBreaks takes out what it finds inside them.
TEST(LineBreaks, LibunibreakBreaksInsideEmojiSequences) {
  const std::string tone = "\U0001F44D\U0001F3FD", family = "\U0001F468\u200D\U0001F469";
  for (const std::string& c : {tone, family}) {
    std::string row = c + c;
    std::vector<size_t> inside;
    for (size_t b : text::systemLineBreaks(row))
      if (b % c.size() != 0) inside.push_back(b);
    EXPECT_FALSE(inside.empty()) << c;
    EXPECT_EQ(text::lineBreaks(row), std::vector<size_t>{c.size()}) << c;
  }
}

}  // namespace
