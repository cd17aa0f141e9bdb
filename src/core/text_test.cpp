#include "core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, SizesInTheUsualUnitsToOneDecimal) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 B"},
      {999, "999 B"},
      {1000, "1.0 kB"},
      {14200000, "14.2 MB"},
      {48000000, "48.0 MB"},
      {999949, "999.9 kB"},
      {999950, "1.0 MB"},  // never "1000.0 kB"
      {21400000000, "21.4 GB"},
      {uint64_t(16) << 30, "17.2 GB"},
      {UINT64_MAX, "18.4 EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(text::sizeText(c.bytes), c.text) << c.bytes;
}

TEST(Text, TwoDifferentSizesNeverReadTheSame) {
  const uint64_t gib16 = uint64_t(16) << 30;
  const struct {
    uint64_t a, b;
    const char *ta, *tb;
  } cases[] = {
      {68200000, 67100000, "68.2 MB", "67.1 MB"},  // apart already
      {5000, 5000, "5.0 kB", "5.0 kB"},            // the same size reads the same
      {17230000000, 17180000000, "17.23 GB", "17.18 GB"},
      {1234567, 1234000, "1.235 MB", "1.234 MB"},
      {gib16 + 17, gib16, "17,179,869,201 bytes", "17,179,869,184 bytes"},
      {999, 998, "999 B", "998 B"},
  };
  for (const auto& c : cases) {
    auto [a, b] = text::sizesText(c.a, c.b);
    EXPECT_EQ(a, c.ta) << c.a;
    EXPECT_EQ(b, c.tb) << c.b;
  }
}

}  // namespace
