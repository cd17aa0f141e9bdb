#include "app/focus.h"

#include <gtest/gtest.h>

namespace {

// The start screen of the all-games launcher: "All games" in the header,
// "Choose folder…", "Change…" and the main button.
const std::vector<box> startScreen = {
    {734, 50, 864, 80}, {674, 162, 844, 202}, {674, 288, 844, 328}, {634, 478, 864, 532}};
// The done screen with two launchers, in drawing order: Play, Play, shortcuts,
// build folder, rebuild.
const std::vector<box> doneScreen = {{36, 196, 456, 254},
                                     {36, 268, 456, 326},
                                     {614, 196, 864, 238},
                                     {614, 250, 864, 292},
                                     {614, 304, 864, 346}};
// The choice screen with four cards, then Back, Select all and the taller Build.
const std::vector<box> chooseScreen = {
    {36, 180, 302, 236}, {313, 180, 579, 236}, {590, 180, 856, 236}, {36, 244, 302, 300},
    {36, 518, 196, 558}, {208, 518, 368, 558}, {664, 510, 864, 564}};

TEST(Focus, ReadingOrderGoesByRowsThenLeftToRight) {
  struct Case {
    const char* name;
    std::vector<box> items;
    std::vector<size_t> order;
  };
  const Case cases[] = {
      {"start screen", startScreen, {0, 1, 2, 3}},
      // Play beside the shortcuts; the build folder ends its row above the second Play.
      {"done screen", doneScreen, {0, 2, 3, 1, 4}},
      // Build starts 8 higher than Back but reads as the same row, last.
      {"choice screen", chooseScreen, {0, 1, 2, 3, 4, 5, 6}},
      // Drawn right to left, read left to right.
      {"one row backwards",
       {{300, 10, 400, 40}, {200, 10, 290, 40}, {100, 10, 190, 40}},
       {2, 1, 0}},
      // The second item joins the first one's row only when its middle lies within it.
      {"middle on the first item's last row", {{110, 0, 200, 20}, {0, 9, 100, 29}}, {1, 0}},
      {"middle on its bottom edge", {{110, 0, 200, 20}, {0, 10, 100, 30}}, {0, 1}},
      {"rows of three",
       {{0, 40, 90, 60}, {100, 0, 190, 20}, {0, 0, 90, 20}, {100, 40, 190, 60}},
       {2, 1, 0, 3}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(readingOrder(c.items), c.order) << c.name;
}

TEST(Focus, TabGoesRoundTheRingInReadingOrder) {
  struct Case {
    size_t from;
    int by;
    size_t to;
  };
  const Case cases[] = {
      {0, 1, 2},  {2, 1, 3},  {3, 1, 1}, {1, 1, 4}, {4, 1, 0},  // past the last: the first
      {0, -1, 4},                                               // before the first: the last
      {3, -1, 2}, {1, -1, 3}, {9, 1, 0},  // an item that is not there: the first
  };
  for (const Case& c : cases)
    EXPECT_EQ(ringStep(doneScreen, c.from, c.by), c.to) << c.from << " by " << c.by;
  EXPECT_EQ(ringStep({{1, 1, 2, 2}}, 0, 1), 0u);
  EXPECT_EQ(ringStep({}, 0, 1), noItem);
}

TEST(Focus, ArrowsMoveToTheNearestItemInTheirDirection) {
  struct Case {
    const char* name;
    const std::vector<box>& items;
    size_t from;
    nav arrow;
    size_t to;
  };
  const Case cases[] = {
      {"start: down the right column", startScreen, 1, nav::down, 2},
      {"start: to the main button", startScreen, 2, nav::down, 3},
      {"start: up to the header", startScreen, 1, nav::up, 0},
      {"start: back up", startScreen, 3, nav::up, 2},
      {"start: nothing left of the main button", startScreen, 3, nav::left, 3},
      {"start: nothing below it", startScreen, 3, nav::down, 3},
      {"done: across to the shortcuts", doneScreen, 0, nav::right, 2},
      {"done: back from the shortcuts", doneScreen, 2, nav::left, 0},
      // Both on its rows, equally far: the one whose middle is nearer.
      {"done: from the second Play", doneScreen, 1, nav::right, 3},
      {"done: from the rebuild button", doneScreen, 4, nav::left, 1},
      {"done: down the Play column", doneScreen, 0, nav::down, 1},
      {"done: down the right column", doneScreen, 3, nav::down, 4},
      {"done: nothing below the last", doneScreen, 4, nav::down, 4},
      {"choose: along the row", chooseScreen, 0, nav::right, 1},
      {"choose: to the card below", chooseScreen, 0, nav::down, 3},
      {"choose: from the last card to Back", chooseScreen, 3, nav::down, 4},
      // No card below the second one: Select all shares some of its columns.
      {"choose: second card down", chooseScreen, 1, nav::down, 5},
      {"choose: third card down", chooseScreen, 2, nav::down, 6},
      {"choose: along the bottom row", chooseScreen, 5, nav::right, 6},
      {"choose: from Build up", chooseScreen, 6, nav::up, 2},
      {"choose: from Back up", chooseScreen, 4, nav::up, 3},
      // Nothing shares its columns: the nearest edge, then the nearest middle.
      {"choose: from the fourth card right", chooseScreen, 3, nav::right, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(spatialMove(c.items, c.from, c.arrow), c.to) << c.name;
  EXPECT_EQ(spatialMove({}, 0, nav::down), 0u);
}

TEST(Focus, StartsOnTheMainItemElseTheFirstOfTheBody) {
  struct Case {
    const char* name;
    std::vector<box> items;
    size_t main;
    size_t start;
  };
  const Case cases[] = {
      {"the main item", startScreen, 3, 3},
      {"no main item: the header is passed over", startScreen, noItem, 1},
      {"no main item: reading order, not drawing order",
       {{300, 200, 400, 240}, {36, 200, 200, 240}},
       noItem,
       1},
      {"only the header", {{734, 50, 864, 80}}, noItem, 0},
      {"nothing", {}, noItem, noItem},
  };
  for (const Case& c : cases) EXPECT_EQ(startItem(c.items, c.main, 96), c.start) << c.name;
}

}  // namespace
