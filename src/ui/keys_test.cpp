// Every screen driven with keys alone, headless, through the host that the click
// tests use: where the focus starts, the ring's order, arrows, Enter and Escape,
// and the ring as drawn.
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/paths.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

const Colour blue = rgb(0x3A7BD5);
const Colour ring = lighten(blue, 50);

class Keys : public ::testing::Test {
 protected:
  Keys() {
    for (App* x : {&a, &fresh}) {
      x->srcs = testFaceSources();
      x->accent = blue;
      x->m.Title = "Test Quest";
      x->m.Repo = "quarnvale/tq-zemblo";
      x->m.Game.Name = "Test Quest";
      x->m.Game.Files = {"tq.exe"};
      x->st.Root = tmp / "root";
      x->start = std::chrono::system_clock::now();
    }
    a.host = &host;
    host.x = host.y = -100;  // the mouse is away and stays there
    tmp.write("game/tq.exe", "");
  }
  void haveGame() { a.st.Game = tmp / "game"; }
  void choices(int n) {
    for (int i = 0; i < n; i++)
      a.m.Choices.push_back({"c" + std::to_string(i), "Choice " + std::to_string(i), ""});
  }
  void show(int screen) {
    a.scr = screen;
    draw();
  }
  void draw() {
    a.Draw(c);
    c.flush();
  }
  void keys(std::initializer_list<nav> ns) { pressKeys(a, host, c, ns); }
  // The focused item's rectangle on the last frame; none when no item has the focus.
  Rect focused() const {
    for (const hit& h : a.nextHits)
      if (h.item == a.focusItem) return {h.full.x0, h.full.y0, h.full.x1, h.full.y1};
    return {};
  }
  // Whether the frame shows the ring around r: 2 units wide on each side.
  bool ringAround(const Rect& r) {
    int midY = (r[1] + r[3]) / 2, midX = (r[0] + r[2]) / 2;
    return c.pixel(r[0] - 2, midY) == ring && c.pixel(r[0] - 1, midY) == ring &&
           c.pixel(r[2], midY) == ring && c.pixel(r[2] + 1, midY) == ring &&
           c.pixel(midX, r[1] - 1) == ring && c.pixel(midX, r[3] + 1) == ring &&
           !(c.pixel(r[0] - 3, midY) == ring) && !(c.pixel(r[2] + 2, midY) == ring);
  }
  int ringPixels() { return countColour(c, {0, 96, LW, LH}, ring); }

  TempDir tmp;
  App a, fresh;
  TestHost host;
  Canvas c{LW, LH};
};

const Rect chooseFolder{674, 162, 844, 202}, change{674, 288, 844, 328},
    mainButton{634, 478, 864, 532};
const Rect back{36, 518, 196, 558}, selectAll{208, 518, 368, 558}, buildAt{664, 510, 864, 564};
const Rect openLog{208, 518, 368, 558}, copyReport{380, 518, 540, 558}, tryAgain{664, 518, 864, 558},
    cancelAt{704, 518, 864, 558};
const Rect play1{36, 196, 456, 254}, play2{36, 268, 456, 326}, shortcuts{614, 196, 864, 238},
    openFolder{614, 250, 864, 292}, rebuild{614, 304, 864, 346};

TEST_F(Keys, StartScreenEnterPressesTheMainButtonAtOnce) {
  haveGame();
  choices(2);
  show(scStart);
  EXPECT_EQ(ringPixels(), 0);  // nothing shows before the first key
  keys({nav::press});
  EXPECT_EQ(a.scr, scChoose);
  EXPECT_EQ(focused(), (Rect{36, 180, 302, 236}));  // nothing ticked: the first card
  EXPECT_TRUE(ringAround(focused()));
  EXPECT_EQ(c.pixel(290, 230), lighten(panel, 12));  // the card's hover look
}

TEST_F(Keys, StartScreenWithoutTheGameStartsOnTheFolderButton) {
  show(scStart);
  EXPECT_EQ(focused(), chooseFolder);
  keys({nav::down});
  EXPECT_EQ(focused(), change);
  EXPECT_TRUE(ringAround(change));
  EXPECT_EQ(c.pixel(680, 308), lighten(edge, 24));
  keys({nav::down, nav::back});  // no active main button below; Escape does nothing here
  EXPECT_EQ(focused(), change);
  EXPECT_EQ(a.scr, scStart);
  keys({nav::next});  // the inactive main button is not in the ring: round to the top
  EXPECT_EQ(focused(), chooseFolder);
}

TEST_F(Keys, ChooseScreenTicksBuildsAndGoesBack) {
  choices(4);
  a.st.Picked = std::vector<std::string>{"c2"};
  show(scChoose);
  EXPECT_EQ(focused(), buildAt);  // active: the screen's main action
  keys({nav::up, nav::press});    // the third card, unticked
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{}));
  EXPECT_EQ(focused(), (Rect{590, 180, 856, 236}));  // Build went inactive; the focus stays
  keys({nav::prev, nav::press, nav::next, nav::next, nav::press});
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c1", "c3"}));
  keys({nav::down});
  EXPECT_EQ(focused(), back);
  keys({nav::right, nav::right});
  EXPECT_EQ(focused(), buildAt);
  EXPECT_TRUE(ringAround(buildAt));
  EXPECT_EQ(c.pixel(670, 537), lighten(blue, 24));
  keys({nav::back});
  EXPECT_EQ(a.scr, scStart);
  EXPECT_EQ(a.st.Picked->size(), 2u);
}

TEST_F(Keys, ProgressScreenEscapeHidesTheDetailsAndNeverCancels) {
  show(scWork);
  EXPECT_EQ(focused(), back);  // "Show details" sits where the other screens' Back does
  keys({nav::press});
  EXPECT_TRUE(a.details);
  keys({nav::next});
  EXPECT_EQ(focused(), cancelAt);
  keys({nav::back});
  EXPECT_FALSE(a.details);
  keys({nav::back, nav::back});
  EXPECT_EQ(a.scr, scWork);
  EXPECT_FALSE(a.details);
  EXPECT_EQ(focused(), cancelAt);
}

TEST_F(Keys, DoneScreenStartsOnTheFirstPlayButton) {
  a.launchers = {tmp / "root/tq-zemblo/A (zemblo).sh", tmp / "root/tq-zemblo/B (zemblo).sh"};
  show(scDone);
  EXPECT_EQ(focused(), play1);
  std::vector<Rect> ringOrder;
  for (int i = 0; i < 5; i++) {
    keys({nav::next});
    ringOrder.push_back(focused());
  }
  EXPECT_EQ(ringOrder, (std::vector<Rect>{shortcuts, openFolder, play2, rebuild, play1}));
  keys({nav::back});
  EXPECT_EQ(a.scr, scDone);
  keys({nav::right, nav::down, nav::down});
  EXPECT_EQ(focused(), rebuild);
  keys({nav::press});
  EXPECT_EQ(a.scr, scStart);
}

TEST_F(Keys, FailureScreenStartsOnTryAgainAndEscapeGoesBack) {
  show(scFail);
  EXPECT_EQ(focused(), tryAgain);
  keys({nav::left});
  EXPECT_EQ(focused(), copyReport);
  keys({nav::left});
  EXPECT_EQ(focused(), back);  // "Open the log" is inactive without a log: passed over
  a.logPath = tmp / "root/logs/tq.log";
  draw();
  keys({nav::right});
  EXPECT_EQ(focused(), openLog);
  keys({nav::right});
  EXPECT_EQ(focused(), copyReport);
  keys({nav::back});
  EXPECT_EQ(a.scr, scStart);
}

TEST_F(Keys, PickerStartsOnTheFirstGameAndShouldersStepTheFilter) {
  a.games = std::vector<entry>{{"q/a1", "A one", "A"},
                               {"q/b1", "B one", "B"},
                               {"q/a2", "A two", "A"},
                               {"q/c1", "C one", "C"}};
  a.isBuilt.assign(4, false);
  show(scPick);
  const Rect firstGame{36, 158, 304, 190};
  EXPECT_EQ(focused(), firstGame);
  keys({nav::right, nav::right, nav::down});
  EXPECT_EQ(focused(), (Rect{36, 196, 304, 228}));  // the fourth game, below the first
  keys({nav::filterNext});
  EXPECT_EQ(a.plat, "A");
  EXPECT_EQ(focused(), firstGame);
  keys({nav::filterNext, nav::filterNext, nav::filterNext});
  EXPECT_EQ(a.plat, "C");  // the last: it stays there
  keys({nav::filterPrev, nav::filterPrev, nav::filterPrev, nav::filterPrev});
  EXPECT_EQ(a.plat, "");
  keys({nav::up, nav::press});  // up to the filter above the game's middle: "A"
  EXPECT_EQ(a.plat, "A");
  keys({nav::left, nav::press});
  EXPECT_EQ(a.plat, "");
  EXPECT_EQ(a.scr, scPick);
}

TEST_F(Keys, AMouseMoveHidesTheRingAndTheFrameIsTheMouseUsersOnceMore) {
  haveGame();
  fresh.st.Game = a.st.Game;
  show(scStart);
  keys({nav::up});
  EXPECT_TRUE(ringAround(change));
  EXPECT_GT(ringPixels(), 0);
  host.x = host.y = -90;
  a.Update();
  draw();
  Canvas mouse(LW, LH);
  fresh.Draw(mouse);
  mouse.flush();
  EXPECT_TRUE(sameRegion(c, mouse, {0, 0, LW, LH}));
  keys({nav::press});  // the focus is hidden, not gone: Enter presses "Change…" where it is
  EXPECT_TRUE(ringAround(change));
}

TEST_F(Keys, KeysGoOnFromTheItemClicked) {
  choices(3);
  show(scChoose);
  clickAt(a, host, 400, 200);
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c1"}));
  draw();
  EXPECT_EQ(ringPixels(), 0);
  keys({nav::press});
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{}));
}

TEST_F(Keys, InputAfterAPressWaitsForTheFrameOfWhatItDid) {
  haveGame();
  choices(2);
  show(scStart);
  host.keys = {nav::press, nav::press};  // both in one tick
  a.Update();
  EXPECT_EQ(a.scr, scChoose);
  EXPECT_FALSE(a.st.Picked);  // the second waits: the choice screen is not drawn yet
  draw();
  a.Update();
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c0"}));
}

}  // namespace
