// Screens holding what a maintainer might write: many targets, long titles,
// many launchers with long names, a catalog of hundreds of games. What is out of
// sight takes no click, and long texts keep to their places.
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/embedded.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

const std::string longTitle = "The Extraordinarily Long Chronicles of the Lantern of Oszmar";

class LongData : public ::testing::Test {
 protected:
  LongData() {
    for (App* x : {&a, &b}) {
      x->srcs = testFaceSources();
      x->host = &host;
      x->m.Title = "Test Quest";
      x->m.Repo = "quarnvale/tq-zemblo";
      x->m.Game.Name = "Test Quest";
      x->m.Game.Files = {"tq.exe"};
      x->st.Root = tmp / "root";
    }
  }
  static void choices(App& x, int n) {
    for (int i = 0; i < n; i++)
      x.m.Choices.push_back({"c" + std::to_string(i), "Target " + std::to_string(i), "A note"});
  }
  void launchers(App& x, int n, const std::string& name) {
    x.launchers.clear();
    for (int i = 0; i < n; i++)
      x.launchers.push_back(
          paths::join(tmp / "root/tq-zemblo", name + " " + std::to_string(i) + " (zemblo).sh"));
  }
  // Both apps drawn, each into its canvas, the cursor away.
  void drawBoth() {
    drawAway(a, host, ca);
    drawAway(b, host, cb);
  }
  // The first hit of the last frame that holds the point.
  const hit* firstAt(int x, int y) {
    for (const hit& h : a.nextHits)
      if (h.holds(x, y)) return &h;
    return nullptr;
  }

  TempDir tmp;
  App a, b;
  TestHost host;
  Canvas ca{LW, LH}, cb{LW, LH};
};

TEST_F(LongData, FortyTargetsTakeClicksOnlyWhereTheyShow) {
  choices(a, 40);
  a.scr = scChoose;
  drawAway(a, host, ca);
  for (const hit& h : a.nextHits)  // the cards' hits end where the region does
    if (h.r.y1 > 500 && h.r.y0 < 510) ADD_FAILURE() << h.r.y0 << "-" << h.r.y1;
  const hit* back = firstAt(100, 538);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->back);
  clickAt(a, host, 100, 538);  // "Back" leaves the screen; no hidden card is ticked
  EXPECT_EQ(a.scr, scStart);
  EXPECT_FALSE(a.st.Picked);

  a.scr = scChoose;
  drawAway(a, host, ca);
  clickAt(a, host, 288, 538);  // "Select all"
  EXPECT_EQ(a.st.Picked->size(), 40u);
  a.st.Picked = std::vector<std::string>{};
  for (int i = 0; i < 14; i++) a.st.Picked->push_back("c" + std::to_string(i));
  drawAway(a, host, ca);
  for (auto [x, y] : {std::pair{700, 520}, {670, 537}, {860, 560}}) {
    const hit* go = firstAt(x, y);  // "Build 14", not a card under it
    ASSERT_TRUE(go) << x << "," << y;
    EXPECT_TRUE(go->start) << x << "," << y;
  }
  EXPECT_EQ(ca.pixel(250, 505), bg);  // nothing drawn under the buttons
}

TEST_F(LongData, ALongTitleEndsBeforeTheVersionAndTheHeaderButton) {
  a.m.Title = longTitle;
  b.m.Title = "X";
  drawBoth();
  double versionX = 864 - a.width(std::string(embedded::version()), 13, mono);
  EXPECT_TRUE(sameRegion(ca, cb, {int(versionX) - 16, 0, LW, 92}));
  EXPECT_FALSE(sameRegion(ca, cb, {36, 20, 400, 56}));  // the title shows, shortened
  for (App* x : {&a, &b}) x->games = std::vector<entry>{};
  drawBoth();
  EXPECT_TRUE(sameRegion(ca, cb, {734 - 16, 0, LW, 92}));  // "All games" stands clear
}

TEST_F(LongData, ALongGameNameEndsBeforeTheFolderButton) {
  a.m.Game.Name = longTitle;
  a.m.Game.Files = {"the-extraordinarily-long-chronicles-of-the-lantern-of-oszmar.exe|*.zip"};
  drawBoth();
  EXPECT_TRUE(sameRegion(ca, cb, {674 - 16, 140, LW, 230}));
  EXPECT_FALSE(sameRegion(ca, cb, {76, 156, 600, 176}));
}

TEST_F(LongData, PlayLabelsKeepToTheirButtonsAndManyLaunchersToTheirPlace) {
  a.scr = b.scr = scDone;
  launchers(a, 1, longTitle + " with Every Expansion and the Director's Commentary");
  launchers(b, 1, "Quest");
  drawBoth();
  EXPECT_TRUE(sameRegion(ca, cb, {0, 190, 36, 260}));     // nothing left of the button
  EXPECT_TRUE(sameRegion(ca, cb, {456, 190, 614, 260}));  // nor right of it
  EXPECT_FALSE(sameRegion(ca, cb, {52, 200, 440, 250}));

  for (int n : {5, 10}) {
    launchers(a, n, "Quest");
    drawBoth();
    EXPECT_TRUE(sameRegion(ca, cb, {0, 496, LW, 540})) << n;  // the F11 line stays clear
    for (const hit& h : a.nextHits) {
      EXPECT_LE(h.r.y1, LH) << n;
      if (h.r.x0 < 456) {
        EXPECT_LE(h.r.y1, 496) << n;  // Play buttons end with their region
      }
    }
  }
}

// Platform names long enough that the picker's filter row must shorten them.
const char* const longPlatforms[] = {"Commodore Amiga 500 and 1200",
                                     "IBM PC compatible with a VGA card",
                                     "Atari ST and STe",
                                     "Nintendo Entertainment System",
                                     "Sega Mega Drive",
                                     "ZX Spectrum 128",
                                     "Acorn Archimedes"};

TEST_F(LongData, TwoHundredGamesStayInTheWindowAndLongPlatformsInTheRow) {
  a.games.emplace();
  for (int i = 0; i < 200; i++)
    a.games->push_back(
        {"q/g" + std::to_string(i), longTitle + " " + std::to_string(i), longPlatforms[i % 7]});
  a.toPicker();
  drawAway(a, host, ca);
  ASSERT_GT(a.nextHits.size(), 200u);
  for (const hit& h : a.nextHits) {
    EXPECT_LE(h.r.x1, 864);
    EXPECT_LE(h.r.y1, 540);  // the message line below stays clear
  }
  EXPECT_EQ(countColour(ca, {0, 541, LW, LH}, edge), 0);
}

// Pictures of these screens to look at, into $ZEMBLO_PICTURES when it is set
// (else a temporary folder): the choice screen with 40 targets at its top, middle
// and end, the done screen with 12 long-named launchers, the picker with 200
// games, and the start screen with a 60-character title and game name.
TEST_F(LongData, Pictures) {
  const char* env = std::getenv("ZEMBLO_PICTURES");
  std::string dir = env && *env ? std::string(env) : std::string(tmp / "pictures");
  paths::mkdirAll(dir, 0755);
  auto save = [&](const std::string& name) {
    drawAway(a, host, ca);
    ca.flush(true);
    Result<OutFile> f = OutFile::create(paths::join(dir, name + ".png"), 0644);
    ASSERT_FALSE(f.err) << f.err.text();
    EXPECT_FALSE(ca.writePNG(f.value));
  };
  a.accent = rgb(0x3A7BD5);
  choices(a, 40);
  a.st.Picked = std::vector<std::string>{"c0", "c4", "c17", "c21", "c39"};
  a.scr = scChoose;
  save("choose-40-top");
  a.scroll.top = (14 * 64 - 8 - 320) / 2.0;
  save("choose-40-middle");
  a.scroll.top = 1e9;
  save("choose-40-end");

  a.scr = scDone;
  launchers(a, 12, longTitle + " with Every Expansion");
  save("done-12-long");

  a.games.emplace();
  for (int i = 0; i < 200; i++)
    a.games->push_back({"q/g" + std::to_string(i),
                        (i % 5 ? "Game " : longTitle + " ") + std::to_string(i),
                        longPlatforms[i % 7]});
  a.toPicker();
  a.isBuilt[1] = a.isBuilt[5] = true;
  drawAway(a, host, ca);  // the picker entered: its grid at the top, then scrolled
  a.scroll.top = 200;
  save("pick-200");

  a.games.reset();
  a.m.Title = longTitle;
  a.m.Game.Name = longTitle;
  a.m.Game.Files = {"the-extraordinarily-long-chronicles-of-the-lantern-of-oszmar.exe|*.zip"};
  a.scr = scStart;
  a.newTag = "v2.0.0";
  save("title-60");
}

}  // namespace
