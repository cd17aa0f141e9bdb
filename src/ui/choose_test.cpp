#include <gtest/gtest.h>

#include "app/app.h"
#include "pixels.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

const Colour blue = rgb(0x3A7BD5);

class Choose : public ::testing::Test {
 protected:
  Choose() {
    for (App* x : {&a, &ref}) {
      x->srcs = testFaceSources();
      x->accent = blue;
    }
    a.host = &host;
    a.scr = scChoose;
  }
  // n choices c0, c1, ...; the even ones have a note.
  void choices(int n) {
    for (int i = 0; i < n; i++) {
      std::string s = std::to_string(i);
      a.m.Choices.push_back({"c" + s, "Choice " + s, i % 2 == 0 ? "Note " + s : ""});
    }
  }
  void draw() { drawAway(a, host, c); }
  void click(int x, int y) { clickAt(a, host, x, y); }
  // Whether the frame shows exactly this button (drawn alone on the background).
  bool shows(double x, double y, double w, double h, const std::string& label, bool primary,
             bool on) {
    Canvas alone(LW, LH);
    alone.begin();
    alone.fill(bg);
    ref.button(alone, x, y, w, h, label, primary, on, [] {});
    alone.flush();
    return sameRegion(c, alone, {int(x), int(y), int(x + w), int(y + h)});
  }

  App a, ref;
  TestHost host;
  Canvas c{LW, LH};
};

const Rect back{36, 518, 196, 558}, select{208, 518, 368, 558}, buildAt{664, 510, 864, 564};

TEST_F(Choose, CardsFillAGridOfThreeColumns) {
  choices(5);
  draw();
  EXPECT_EQ(hitRects(a.nextHits), (std::vector<Rect>{{36, 180, 302, 236},
                                                     {313, 180, 579, 236},
                                                     {590, 180, 856, 236},
                                                     {36, 244, 302, 300},
                                                     {313, 244, 579, 300},
                                                     back,
                                                     select}));
  for (auto [x, y] : {std::pair{36, 180}, {313, 180}, {590, 180}, {36, 244}, {313, 244}})
    EXPECT_EQ(c.pixel(x + 260, y + 28), panel) << x << "," << y;
  EXPECT_EQ(c.pixel(600, 260), bg);  // no sixth card
  EXPECT_TRUE(shows(36, 518, 160, 40, "Back", false, true));
  EXPECT_TRUE(shows(208, 518, 160, 40, "Select all", false, true));

  a.m.Choices.clear();
  choices(16);
  draw();
  std::vector<Rect> hits = hitRects(a.nextHits);
  ASSERT_EQ(hits.size(), 18u);
  EXPECT_EQ(hits[14], (Rect{590, 436, 856, 492}));
  EXPECT_EQ(hits[15], (Rect{36, 180, 36, 180}));  // a sixth row, out of sight: no hit
  EXPECT_EQ(a.nextHits[15].full, (box{36, 500, 302, 556}));
  EXPECT_EQ(c.pixel(250, 505), bg);  // nothing under the buttons
}

TEST_F(Choose, TickedCardsShowAFilledBoxAndATickMark) {
  choices(3);
  a.st.Picked = std::vector<std::string>{"c1"};
  draw();
  // Card 0 (box at 50, 197): unticked.
  EXPECT_EQ(c.pixel(68, 215), edge);
  EXPECT_EQ(countColour(c, {50, 197, 72, 219}, white), 0);
  // Card 1 (box at 327, 197): ticked, with the two strokes.
  EXPECT_EQ(c.pixel(345, 215), blue);
  EXPECT_EQ(c.pixel(329, 208), blue);
  EXPECT_EQ(c.pixel(334, 210), white);  // middle of the first stroke
  EXPECT_EQ(c.pixel(340, 207), white);  // middle of the second stroke
  EXPECT_GT(countColour(c, {327, 197, 349, 219}, white), 15);
  EXPECT_EQ(countColour(c, {327, 197, 331, 219}, white), 0);  // nothing left of x + 4
}

TEST_F(Choose, CardUnderTheCursorLightens) {
  choices(3);
  draw();
  EXPECT_FALSE(a.hover);
  EXPECT_EQ(c.pixel(850, 230), panel);
  host.x = 600, host.y = 200;
  a.Draw(c);
  c.flush();
  EXPECT_TRUE(a.hover);
  EXPECT_EQ(c.pixel(850, 230), lighten(panel, 12));
  EXPECT_EQ(c.pixel(573, 230), panel);
}

TEST_F(Choose, LabelMovesUpWhenTheCardHasANote) {
  a.m.Choices = {{"a", "Alpha", "A note"}, {"b", "Alpha", ""}};
  draw();
  int withNote = firstRowWith(c, {84, 180, 290, 236}, ink);
  int without = firstRowWith(c, {361, 180, 567, 236}, ink);
  EXPECT_GE(withNote, 190);  // drawn from y + 10
  EXPECT_LE(withNote, 198);
  EXPECT_EQ(without - withNote, 8);  // y + 18
  // The note's glyphs reach below the labels' lowest row (y + 41).
  EXPECT_LT(countColour(c, {84, 221, 290, 236}, panel), 206 * 15 - 10);
  EXPECT_EQ(countColour(c, {361, 221, 567, 236}, panel), 206 * 15);
}

TEST_F(Choose, SelectButtonCountsOnlyOfferedChoices) {
  a.m.Choices = {{"a", "A", ""}, {"b", "B", ""}};
  struct Case {
    std::vector<std::string> picked;
    const char* label;
    std::vector<std::string> after;
  };
  const std::vector<std::string> both{"a", "b"};
  for (const Case& t : std::vector<Case>{
           {{"a", "zz"}, "Select all", both},      // the stale ID does not count
           {{"zz"}, "Select all", both},           // nothing offered is ticked
           {{"b", "zz", "a"}, "Select none", {}},  // every offered one: stale IDs go too
           {{"b", "a"}, "Select none", {}},
       }) {
    SCOPED_TRACE(t.label);
    a.st.Picked = t.picked;
    draw();
    EXPECT_TRUE(shows(208, 518, 160, 40, t.label, false, true));
    click(288, 538);
    EXPECT_EQ(a.st.Picked.value_or(std::vector<std::string>{}), t.after);
  }
}

TEST_F(Choose, ClickingACardTogglesOnlyItsID) {
  choices(4);
  draw();
  click(100, 200);  // card c0, nothing ticked yet
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c0"}));
  a.st.Picked = std::vector<std::string>{"c2", "c1", "old", "c3"};
  click(400, 200);  // card c1
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c2", "old", "c3"}));
  click(400, 235);  // the card's last row
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c2", "old", "c3", "c1"}));
  click(400, 236);  // below it: nothing
  click(302, 200);  // between two cards: nothing
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c2", "old", "c3", "c1"}));
}

TEST_F(Choose, BuildButtonNeedsSomethingTicked) {
  choices(5);
  a.st.Picked = std::vector<std::string>{"gone"};
  draw();
  EXPECT_TRUE(shows(664, 510, 200, 54, "Build", true, false));
  for (const Rect& r : hitRects(a.nextHits)) EXPECT_NE(r, buildAt);

  a.st.Picked = std::vector<std::string>{"c4", "gone", "c0", "c2"};
  draw();
  EXPECT_TRUE(shows(664, 510, 200, 54, "Build 3", true, true));
  EXPECT_EQ(hitRects(a.nextHits).back(), buildAt);
  EXPECT_EQ(c.pixel(670, 537), blue);

  click(100, 530);  // Back
  EXPECT_EQ(a.scr, scStart);
  EXPECT_EQ(a.st.Picked->size(), 4u);  // ticks stay in memory
}

}  // namespace
