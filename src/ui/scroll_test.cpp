// Scrolling a list that does not fit: the wheel, the scroll bar (drawn only
// when needed, dragged or pressed beside its thumb), Page Up/Down, Home and End
// with the focus going along, the cut at the region's edges, the offset back at
// the top on entering a screen, and repainting only what scrolled.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app.h"
#include "pixels.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

// Pixels of two images of one size that differ by more than cairo's rounding
// (a level or two of a channel where an edge is painted in parts).
int farPixels(const Canvas& a, const Canvas& b) {
  int n = 0;
  for (int y = 0; y < a.height(); y++)
    for (int x = 0; x < a.width(); x++) {
      Colour p = a.pixel(x, y), q = b.pixel(x, y);
      n += std::abs(p.r - q.r) > 2 || std::abs(p.g - q.g) > 2 || std::abs(p.b - q.b) > 2;
    }
  return n;
}

class Scroll : public ::testing::Test {
 protected:
  Scroll() {
    a.srcs = testFaceSources();
    a.host = &host;
    host.x = host.y = -100;
    a.scr = scChoose;
  }
  void choices(int n) {
    for (int i = 0; i < n; i++)
      a.m.Choices.push_back({"c" + std::to_string(i), "Target " + std::to_string(i), "A note"});
  }
  void draw() {
    a.Draw(c);
    c.flush();
  }
  // One tick with the wheel turned, then a frame.
  void turn(double notches) {
    host.turned = notches;
    a.Update();
    draw();
  }
  void keys(std::initializer_list<nav> ns) { pressKeys(a, host, c, ns); }
  double top() const { return a.nextView ? a.nextView->top : -1; }
  const hit& item(int n) const { return a.nextHits.at(size_t(n)); }
  int focused() const { return a.focusItem; }

  App a;
  TestHost host;
  Canvas c{LW, LH};
};

TEST_F(Scroll, TheWheelScrollsOnlyAListThatDoesNotFit) {
  choices(15);  // five rows: they fit, no bar
  draw();
  turn(3);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(countColour(c, {860, 180, 870, 500}, dim), 0);

  a.m.Choices.clear();
  choices(40);  // 14 rows: 888 units in a region of 320
  draw();
  EXPECT_GT(countColour(c, {862, 180, 868, 500}, edge), 0);  // the track
  EXPECT_GT(countColour(c, {862, 180, 868, 210}, dim), 0);   // the thumb at the top
  turn(1);
  EXPECT_EQ(top(), 48);
  turn(-0.5);  // a touchpad's half notch
  EXPECT_EQ(top(), 24);
  turn(100);
  EXPECT_EQ(top(), 888 - 320);                              // held at the end
  EXPECT_GT(countColour(c, {862, 470, 868, 500}, dim), 0);  // the thumb at the bottom
  EXPECT_EQ(countColour(c, {862, 180, 868, 210}, dim), 0);
  turn(-100);
  EXPECT_EQ(top(), 0);
}

TEST_F(Scroll, AnItemHalfInSightIsDrawnCutAndTakesClicksOnlyThere) {
  choices(40);
  draw();
  turn(0.5);  // 24 units: the first row shows from its 24th unit
  const hit& first = item(0);
  EXPECT_EQ(first.full, (box{36, 156, 302, 212}));
  EXPECT_EQ(first.r, (box{36, 180, 302, 212}));
  EXPECT_EQ(c.pixel(290, 170), bg);     // the cut part is not drawn
  EXPECT_EQ(c.pixel(290, 190), panel);  // the rest is
  clickAt(a, host, 100, 170);           // above the region: nothing
  EXPECT_FALSE(a.st.Picked);
  clickAt(a, host, 100, 185);
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c0"}));
  // The bottom edge: the row at 500 − 24 + 64k shows its top only.
  const hit& sixth = item(15);
  EXPECT_EQ(sixth.full, (box{36, 476, 302, 532}));
  EXPECT_EQ(sixth.r, (box{36, 476, 302, 500}));
  EXPECT_EQ(c.pixel(290, 505), bg);
}

TEST_F(Scroll, TheBarDragsAndAPressBesideTheThumbTurnsAPage) {
  choices(40);
  draw();
  // The thumb: 320 × 320 / 888 ≈ 115 units tall, at the top of the track.
  host.x = 865, host.y = 200, host.click = true, host.down = true;
  a.Update();
  draw();
  host.y = 302;  // 102 units down a run of about 205: half the way
  a.Update();
  draw();
  EXPECT_NEAR(top(), (888 - 320) * 102 / (320 - 320.0 * 320 / 888), 1);
  EXPECT_TRUE(host.pointer);  // the hand while the bar is held
  host.down = false;
  a.Update();
  double was = top();
  host.y = 400;
  a.Update();
  draw();
  EXPECT_EQ(top(), was);  // let go: the cursor no longer drags
  EXPECT_FALSE(a.st.Picked);

  a.scroll.top = 0;
  draw();
  clickAt(a, host, 865, 450);  // on the track below the thumb: a page of 320 − 32
  draw();
  EXPECT_EQ(top(), 288);
  clickAt(a, host, 865, 190);
  draw();
  EXPECT_EQ(top(), 0);
}

TEST_F(Scroll, PageKeysHomeAndEndMoveTheListAndTheFocusAlong) {
  choices(40);
  draw();
  a.keyed = true;  // the keys shown: the first card has the focus
  draw();
  EXPECT_EQ(focused(), 0);
  keys({nav::pageDown});
  EXPECT_EQ(top(), 288);
  // The focus is on a card in sight near where the first one was on the screen.
  const hit& f = item(focused());
  EXPECT_EQ(f.r, f.full);
  EXPECT_EQ(f.full.x0, 36);
  EXPECT_LT(f.full.y0, 250);
  keys({nav::end});
  EXPECT_EQ(top(), 888 - 320);
  EXPECT_EQ(focused(), 39);
  keys({nav::pageUp});
  EXPECT_EQ(top(), 888 - 320 - 288);
  keys({nav::home});
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(focused(), 0);
  keys({nav::up, nav::up});  // from the top row the arrows go no further; nothing scrolls
  EXPECT_EQ(top(), 0);
}

TEST_F(Scroll, TheFocusBringsItsItemIntoSight) {
  choices(40);
  draw();
  keys({nav::down, nav::down, nav::down, nav::down, nav::down});  // the sixth row
  EXPECT_EQ(focused(), 15);
  EXPECT_EQ(top(), 5 * 64 + 56 - 320);  // its bottom on the region's edge
  const hit& f = item(15);
  EXPECT_EQ(f.full, (box{36, 444, 302, 500}));
  // The list scrolled away from the focus by the wheel: Enter brings it back and ticks it.
  turn(-10);
  EXPECT_EQ(top(), 0);
  keys({nav::press});
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c15"}));
  EXPECT_EQ(top(), 56);
}

TEST_F(Scroll, EnteringAScreenStartsAtTheTop) {
  choices(40);
  draw();
  turn(5);
  EXPECT_GT(top(), 0);
  clickAt(a, host, 100, 538);  // Back
  EXPECT_EQ(a.scr, scStart);
  draw();
  a.scr = scChoose;
  draw();
  EXPECT_EQ(top(), 0);

  a.games = std::vector<entry>{};
  for (int i = 0; i < 200; i++)
    a.games->push_back({"q/g" + std::to_string(i), "Game " + std::to_string(i), i % 2 ? "A" : "B"});
  a.toPicker();
  draw();
  turn(5);
  EXPECT_EQ(top(), 240);
  keys({nav::filterNext});  // another filter: another grid, from its top
  EXPECT_EQ(top(), 0);
}

TEST_F(Scroll, AScrolledFrameRepaintsOnlyTheListYetMatchesAWholePainting) {
  choices(40);
  a.st.Picked = std::vector<std::string>{"c1", "c5", "c30"};
  // At each scale, with the cursor over the list (the card under it changes as it
  // scrolls) and then with the focus ring on a card: each frame, its pixels moved
  // and only part of it painted, is the frame painted whole.
  for (double k : {1.0, 1.5, 2.0}) {
    for (bool keyed : {false, true}) {
      host.k = k;
      host.x = int(400 * k), host.y = int(300 * k);
      a.scroll.top = 0;
      auto [w, h] = a.Layout(LW, LH);
      c.resize(w, h);
      draw();
      if (keyed) keys({nav::down});
      for (double t : {0.5, 1.0, 3.0, 1.0 / 3, 7.25, -2.0, -0.25, 100.0}) {
        turn(t);
        for (const Canvas::Rect& r : c.damage()) {
          EXPECT_GE(r.y, int(160 * k) - 32) << t;  // nothing outside the list was repainted
          EXPECT_LE(r.y + r.h, int(512 * k) + 32) << t;
        }
        Canvas whole(w, h);
        a.Draw(whole);
        whole.flush(true);
        EXPECT_EQ(farPixels(c, whole), 0)
            << "scale " << k << ", turn " << t << (keyed ? ", with the ring" : "");
      }
    }
  }
}

}  // namespace
