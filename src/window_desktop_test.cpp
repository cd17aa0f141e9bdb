#include "window_desktop.h"

#include <gtest/gtest.h>

// The icon's value, read back picture by picture: the sizes drawn at build
// time, smallest first, each a square of straight (not premultiplied) ARGB.
TEST(WindowIcon, EverySizeAsStraightArgb) {
  std::vector<unsigned long> v = netWmIcon();
  std::vector<unsigned long> sizes;
  size_t at = 0;
  const unsigned long* big = nullptr;
  while (at + 2 <= v.size()) {
    unsigned long w = v[at], h = v[at + 1];
    ASSERT_EQ(w, h);
    ASSERT_LE(at + 2 + w * h, v.size());
    sizes.push_back(w);
    if (w == 128) big = &v[at + 2];
    at += 2 + w * h;
  }
  EXPECT_EQ(at, v.size());
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 24, 32, 48, 64, 128}));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big[0] >> 24, 0u);                  // the rounded corner: transparent
  EXPECT_EQ(big[64 * 128 + 10], 0xFF1A1F2Bul);  // the panel colour, opaque
  // Half-covered pixels of the rounded edge keep their colour, not a darkened one.
  int edges = 0;
  for (int x = 0; x < 128; x++) {
    unsigned long p = big[64 * 128 + x];
    unsigned long a = p >> 24;
    if (a > 0 && a < 255) {
      edges++;
      EXPECT_GE((p >> 16) & 0xff, 0x1Aul) << x;
    }
  }
  EXPECT_GT(edges, 0);
}
