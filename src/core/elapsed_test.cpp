/*
 * Runs elapsedText over a table with each unit's first appearance, more than a day and a negative
 * count.
 */
#include "core/elapsed.h"

#include <gtest/gtest.h>

#include <utility>

TEST(Elapsed, Text) {
  const std::pair<long long, const char*> cases[] = {
      {0, "0s"},        {45, "45s"},      {60, "1m0s"},       {125, "2m5s"},
      {3600, "1h0m0s"}, {3723, "1h2m3s"}, {90061, "25h1m1s"}, {-4, "0s"},
  };
  for (auto [s, want] : cases) EXPECT_EQ(elapsedText(s), want) << s;
}
