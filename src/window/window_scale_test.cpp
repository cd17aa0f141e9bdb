#include "window/window_scale.h"

#include <gtest/gtest.h>

TEST(DesktopScale, GdkScaleFirstThenXftDpi) {
  struct Case {
    const char* gdk;
    double dpi;
    double k;
  } cases[] = {
      // GDK_SCALE wins
      {"2", 0, 2},
      {"2", 144, 2},
      {"3", 96, 3},
      // else Xft.dpi / 96
      {nullptr, 144, 1.5},
      {nullptr, 192, 2},
      {nullptr, 120, 1.25},
      // neither
      {nullptr, 0, 1},
      {nullptr, -96, 1},
      // GDK_SCALE that is not a whole number of at least 1, or out of range
      {"", 144, 1.5},
      {"1.5", 0, 1},
      {"2x", 192, 2},
      {"0", 0, 1},
      {"-2", 144, 1.5},
      {" 2", 0, 1},
      {"99999999999999999999", 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(desktopScale(c.gdk, c.dpi), c.k)
        << "GDK_SCALE " << (c.gdk ? c.gdk : "unset") << ", Xft.dpi " << c.dpi;
}

TEST(DesktopScale, CappedToTheUsableArea) {
  EXPECT_DOUBLE_EQ(fitScale(2, 900, 580, 2560, 1600), 2);             // 1800x1160 fits
  EXPECT_DOUBLE_EQ(fitScale(2, 900, 580, 1800, 1160), 2);             // exactly
  EXPECT_DOUBLE_EQ(fitScale(3, 900, 580, 2560, 1600), 1600 / 580.0);  // height limits
  EXPECT_DOUBLE_EQ(fitScale(2, 900, 580, 1500, 1600), 1500 / 900.0);  // width limits
  EXPECT_DOUBLE_EQ(fitScale(2, 900, 580, 800, 500), 1);               // never below 1
  EXPECT_DOUBLE_EQ(fitScale(1.5, 900, 580, 0, 0), 1.5);               // area unknown
}
