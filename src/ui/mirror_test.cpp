// The mirrored layout of a language read right to left, drawn headless beside
// the same screen left to right: every button, card, dot, scroll bar and hit at
// 900 - x - w, texts aligned to the right of where they start, paths and output
// kept left to right at the left of their moved boxes, the progress bar growing
// from the right, clicks and the keys' ring following the mirrored places.
#include <gtest/gtest.h>

#include "app/app.h"
#include "pixels.h"
#include "screen_scenes.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

constexpr Colour accentC = rgb(0x3A7BD5);

const std::vector<ScreenScene>& scenes = screenScenes();

box mirrored(const box& b) {
  return box{LW - b.x1, b.y0, LW - b.x0, b.y1};
}

// Hit rectangles are the integer parts of where an item is drawn, so one of
// fractional place or width may differ from the mirror by a unit at an edge.
void expectNear(const box& got, const box& want, const std::string& what) {
  EXPECT_TRUE(std::abs(got.x0 - want.x0) <= 1 && std::abs(got.x1 - want.x1) <= 1 &&
              got.y0 == want.y0 && got.y1 == want.y1)
      << what << ": " << got.x0 << "," << got.y0 << "-" << got.x1 << "," << got.y1 << ", mirrored "
      << want.x0 << "," << want.y0 << "-" << want.x1 << "," << want.y1;
}

class Mirror : public ::testing::Test {
 protected:
  Mirror() {
    for (int i = 0; i < 2; i++) {
      sampleApp(side[i], host, tmp.path());
      side[i].accent = accentC;
      side[i].drawnLog = &log[i];
    }
    side[1].setLanguage("ar");
    host.x = host.y = -100;
  }
  void set(const ScreenScene& s) {
    for (App& a : side) s.set(a, tmp.path());
  }
  void draw() {
    for (int i = 0; i < 2; i++) {
      side[i].Draw(canvas[i]);
      canvas[i].flush();
    }
  }
  // The drawing of the mirrored side: the left-to-right one put through the
  // mirror, element by element.
  void expectMirrored(const ScreenScene& s) {
    SCOPED_TRACE(s.name);
    const std::vector<hit>& ltr = side[0].nextHits;
    const std::vector<hit>& rtl = side[1].nextHits;
    ASSERT_EQ(ltr.size(), rtl.size());
    for (size_t i = 0; i < ltr.size(); i++) {
      expectNear(rtl[i].full, mirrored(ltr[i].full), "hit " + std::to_string(i));
      if (empty(ltr[i].r))  // out of sight on both sides
        EXPECT_TRUE(empty(rtl[i].r)) << "hit " << i;
      else
        expectNear(rtl[i].r, mirrored(ltr[i].r), "hit " + std::to_string(i) + ", seen");
      EXPECT_EQ(rtl[i].item, ltr[i].item);
    }
    ASSERT_EQ(log[0].size(), log[1].size());
    for (size_t i = 0; i < log[0].size(); i++) {
      const drawn& l = log[0][i];
      const drawn& r = log[1][i];
      ASSERT_EQ(l.what, r.what);
      EXPECT_DOUBLE_EQ(r.x1 - r.x0, l.x1 - l.x0) << l.what;
      EXPECT_EQ(r.y0, l.y0) << l.what;
      if (l.is != drawn::text) {
        EXPECT_NEAR(r.x0, LW - l.x1, 1e-9) << l.what;
      } else if (s.ltr.count(l.what) || l.what.starts_with("/")) {
        EXPECT_GE(r.x0, l.x0) << l.what << ": moved with its box";
        EXPECT_LT(r.x1, LW - l.x0) << l.what << ": not aligned to the right";
      } else {
        EXPECT_NEAR(r.x1, LW - l.x0, 1e-9) << l.what << ": aligned to the right";
      }
    }
  }

  TempDir tmp;
  TestHost host;
  App side[2];
  std::vector<drawn> log[2];
  Canvas canvas[2]{{LW, LH}, {LW, LH}};
};

TEST_F(Mirror, EveryScreenIsDrawnMirrored) {
  for (const ScreenScene& s : scenes) {
    set(s);
    draw();
    expectMirrored(s);
    if (HasFailure()) return;  // one scene's faults are enough to read
  }
}

TEST_F(Mirror, ProgressBarGrowsFromTheRight) {
  set(scenes[2]);
  side[1].frame = 0;  // the highlight at the bar's start: its right end, 60 wide
  draw();
  const Canvas& c = canvas[1];
  double start = 864 - 3.0 / 11 * 828;  // 638.2
  EXPECT_EQ(c.pixel(840, 203), lighten(accentC, 50));
  EXPECT_EQ(c.pixel(780, 203), accentC);
  EXPECT_EQ(c.pixel(int(start) + 2, 203), accentC);
  EXPECT_EQ(c.pixel(int(start) - 2, 203), panel);
  EXPECT_EQ(c.pixel(40, 203), panel);
}

TEST_F(Mirror, TextsAlignRightAndOutputStaysAtTheLeft) {
  set(scenes[2]);
  draw();
  const Canvas& c = canvas[1];
  // "Building your zemblo" ends at 864: ink in its last stretch, none at the left.
  EXPECT_GT(countColour(c, {700, 120, 864, 150}, ink), 30);
  EXPECT_EQ(countColour(c, {36, 120, 400, 150}, ink), 0);
  // The output lines start at the panel's left, 52, as left to right.
  EXPECT_GT(countColour(c, {52, 268, 120, 284}, dim), 10);
  EXPECT_EQ(countColour(c, {700, 268, 848, 320}, dim), 0);
  // The version sits at the left of the header.
  EXPECT_GT(countColour(c, {36, 26, 80, 42}, dim), 5);
  EXPECT_EQ(countColour(c, {800, 26, 864, 42}, dim), 0);
}

TEST_F(Mirror, ScrollBarAtTheLeftEdge) {
  set(scenes[6]);
  draw();
  // The cards' region of 36..868 placed at 32..864: the bar at 32..38.
  EXPECT_EQ(canvas[1].pixel(35, 200), dim);  // the thumb, at the top
  EXPECT_EQ(canvas[0].pixel(865, 200), dim);
  EXPECT_EQ(canvas[1].pixel(865, 200), bg);
  ASSERT_TRUE(side[1].nextView);
  EXPECT_TRUE(side[1].nextView->barLeft);
  // The wheel and a press on the bar work where it is drawn.
  side[1].view = side[1].nextView;
  EXPECT_TRUE(side[1].pressBar(35, 450));  // the track below the thumb: a page down
  EXPECT_GT(side[1].scroll.top, 0);
  EXPECT_FALSE(side[1].pressBar(865, 450));
}

TEST_F(Mirror, ClicksFollowTheMirroredPlaces) {
  App& a = side[1];
  set(scenes[5]);
  draw();
  // Card 0 of the first row is at the right: 598..864.
  clickAt(a, host, 700, 200);
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c4"}));
  draw();
  // Where card 0 lies left to right, card 2 lies mirrored.
  clickAt(a, host, 100, 200);
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c4", "c2"}));
  draw();
  // "Back" is at the right of the bottom row.
  clickAt(a, host, 800, 530);
  EXPECT_EQ(a.scr, scStart);
}

// The ring reads a mirrored screen from the right: the same items in the same
// order as their left-to-right places.
TEST_F(Mirror, TheKeysRingGoesFromTheRight) {
  for (const ScreenScene& s : {scenes[4], scenes[5], scenes[8]}) {
    SCOPED_TRACE(s.name);
    set(s);
    std::vector<int> order[2];
    for (int i = 0; i < 2; i++) {
      App& a = side[i];
      a.keyed = true;
      a.focusScr = -1;
      a.Draw(canvas[i]);
      a.settleFocus();
      for (size_t n = 0; n < a.nextHits.size(); n++) {
        order[i].push_back(a.focusItem);
        pressKeys(a, host, canvas[i], {nav::next});
      }
    }
    EXPECT_EQ(order[0], order[1]);
  }
}

}  // namespace
