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

}  // namespace
