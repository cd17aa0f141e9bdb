#include <gtest/gtest.h>

#include "window/window_desktop.h"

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
  // Partly covered pixels of the rounded edge keep the edge's colour (#2A3142),
  // where premultiplied ones would be darker the less they are covered.
  int edges = 0;
  for (int i = 0; i < 128 * 128; i++) {
    unsigned long a = big[i] >> 24, r = (big[i] >> 16) & 0xff;
    if (a < 64 || a == 255) continue;  // (fainter ones keep too few bits of colour)
    edges++;
    EXPECT_NEAR(double(r), 0x2A, 4) << "pixel " << i % 128 << "," << i / 128 << " alpha " << a;
  }
  EXPECT_GT(edges, 0);
}
