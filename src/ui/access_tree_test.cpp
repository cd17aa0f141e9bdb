// The accessible tree recorded while the screens draw headless: the nodes of
// every screen, their identity from frame to frame and across scrolling, a tree
// published only when it changed, and the reader's actions and focus going
// where Enter and Tab go.
#include "ui/access_tree.h"

#include <gtest/gtest.h>

#include <set>

#include "access_app.h"
#include "app/app.h"
#include "core/embedded.h"
#include "core/paths.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

using R = accessRole;

// A node as the tests compare it: role, name and, for controls, whether it can be pressed.
struct seen {
  R is;
  std::string name;
  bool enabled = true;
  bool operator==(const seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const seen& s) {
  return o << int(s.is) << " '" << s.name << "'" << (s.enabled ? "" : " (inactive)");
}

class Access : public ::testing::Test, protected AccessApp<TestHost> {
 protected:
  Access() { host.x = host.y = -100; }
  std::shared_ptr<const accessTree> draw() {
    a.Draw(c);
    c.flush();
    return a.access->tree();
  }
  std::shared_ptr<const accessTree> show(int screen) {
    a.scr = screen;
    return draw();
  }
  // The nodes after the header's three texts (title, subtitle, version), the
  // message line left out.
  static std::vector<seen> body(const accessTree& t) {
    std::vector<seen> out;
    for (size_t i = 3; i < t.nodes.size(); i++)
      if (t.nodes[i].is != R::statusBar)
        out.push_back({t.nodes[i].is, t.nodes[i].name, t.nodes[i].enabled});
    return out;
  }
  static const accessNode& named(const accessTree& t, const std::string& name) {
    for (const accessNode& n : t.nodes)
      if (n.name == name) return n;
    ADD_FAILURE() << "no node named " << name;
    static accessNode none;
    return none;
  }
  // What a screen reader's action does: the frame loop runs it at its next tick.
  void readerPress(const accessNode& n) {
    int onScr = a.access->tree()->scr, item = n.item;
    a.post([this, onScr, item] { a.pressItem(onScr, item); });
    a.Update();
    draw();
  }
};

TEST_F(Access, StartScreenReadsInDrawingOrder) {
  haveGame();
  auto t = show(scStart);
  EXPECT_EQ(t->scr, scStart);
  EXPECT_EQ(t->title, "Test Quest \u2014 zemblo installer dev");
  ASSERT_GE(t->nodes.size(), 3u);
  EXPECT_EQ(t->nodes[0].name, "Test Quest");
  EXPECT_EQ(t->nodes[1].name, "Vovuzoiled for your computer, from your own copy of the game");
  EXPECT_EQ(t->nodes[2].name, std::string(embedded::version()));
  std::vector<seen> want = {
      {R::label, "YOUR GAME"},
      {R::label, "The folder you chose before"},
      {R::label, a.st.Game},
      {R::pushButton, "Choose folder\u2026"},
      {R::label, "WHERE TO BUILD IT"},
      {R::label, a.repoDir()},
      {R::label, "The build stays here; your game folder is not changed."},
      {R::pushButton, "Change\u2026"},
      {R::label, "A note for every system."},
      {R::label, "Nothing from the game is downloaded or shared."},
      {R::pushButton, "Build my zemblo"},
  };
  EXPECT_EQ(body(*t), want);
  const accessNode& go = named(*t, "Build my zemblo");
  EXPECT_EQ(go.at, (box{634, 478, 864, 532}));
  EXPECT_TRUE(go.focused);  // the screen's main item, where the keys start
  EXPECT_TRUE(go.showing);
  EXPECT_NE(go.item, noAction);
  const accessNode& title = named(*t, "YOUR GAME");  // a card's title: its line box
  EXPECT_EQ(title.at.x0, 56);
  EXPECT_EQ(title.at.y0, 136);
  EXPECT_EQ(title.at.y1, 151);  // 16 + 1.25 × 12 below the card's top
  EXPECT_EQ(title.text, "YOUR GAME");
  const accessNode& msg = t->nodes.back();  // the message line, empty and out of sight
  EXPECT_EQ(msg.is, R::statusBar);
  EXPECT_EQ(msg.name, "");
  EXPECT_FALSE(msg.showing);
}

TEST_F(Access, TextsShortenedOnTheScreenAreReadWhole) {
  haveGame();
  a.m.Title = "The Very Long Title of a Game " + std::string(60, 'x');
  a.st.Root = paths::join(dir, std::string(120, 'r'));
  auto t = show(scStart);
  EXPECT_EQ(t->nodes[0].name, a.m.Title);
  EXPECT_LE(t->nodes[0].at.x1, 864);  // where the shortened title ends on the screen
  const accessNode& root = named(*t, a.repoDir());
  EXPECT_EQ(root.text, a.repoDir());
  EXPECT_LE(root.at.x1, 56 + 601);
  named(*t, a.st.Game);  // one that fits is read as it is drawn
}

TEST_F(Access, WithoutTheGameTheMainButtonIsInactiveAndTheFocusOnTheFolderButton) {
  auto t = show(scStart);
  const accessNode& go = named(*t, "Build my zemblo");
  EXPECT_FALSE(go.enabled);
  EXPECT_EQ(go.item, noAction);
  EXPECT_FALSE(go.focused);
  EXPECT_TRUE(named(*t, "Choose folder\u2026").focused);
  named(*t, "Test Quest was not found yet");
  named(*t, "Choose the folder it is installed in: the one with tq.exe.");
}

TEST_F(Access, ChoiceCardsAreCheckBoxesThatTheReaderToggles) {
  haveGame();
  choices(3);
  auto t = show(scChoose);
  std::vector<seen> want = {
      {R::label, "What to build"},
      {R::label,
       "Tick what you want. Each downloads its own toolchain the first time, so fewer is faster."},
      {R::checkBox, "Target 0"},
      {R::checkBox, "Target 1"},
      {R::checkBox, "Target 2"},
      {R::pushButton, "Back"},
      {R::pushButton, "Select all"},
      {R::pushButton, "Build", false},
  };
  EXPECT_EQ(body(*t), want);
  EXPECT_EQ(named(*t, "Target 0").description, "Note 0");
  EXPECT_EQ(named(*t, "Target 1").description, "");
  EXPECT_EQ(named(*t, "Target 2").at, (box{590, 180, 856, 236}));
  EXPECT_STREQ(actionName(R::checkBox), "toggle");
  std::string buildId = named(*t, "Build").id;

  readerPress(named(*t, "Target 2"));
  t = a.access->tree();
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c2"}));
  EXPECT_TRUE(named(*t, "Target 2").checked);
  EXPECT_FALSE(named(*t, "Target 0").checked);
  EXPECT_TRUE(named(*t, "Target 2").focused);  // the focus goes where the reader pressed
  const accessNode& go = named(*t, "Build 1");
  EXPECT_TRUE(go.enabled);
  EXPECT_EQ(go.id, buildId);  // the same node, renamed and now active

  readerPress(named(*t, "Select all"));
  t = a.access->tree();
  for (const char* n : {"Target 0", "Target 1", "Target 2"}) EXPECT_TRUE(named(*t, n).checked) << n;
  named(*t, "Select none");
  named(*t, "Build 3");
}

TEST_F(Access, ProgressBarCarriesTheStepItsFractionAndTheTime) {
  a.step = 4;
  a.steps = 11;
  a.stepText = "Disassembling";
  a.lines = {"first", "second", ""};
  auto t = show(scWork);
  std::vector<seen> want = {
      {R::label, "Building your zemblo"},
      {R::progressBar, "Step 4 of 11:  Disassembling"},
      {R::pushButton, "Show details"},
      {R::pushButton, "Cancel"},
  };
  EXPECT_EQ(body(*t), want);
  const accessNode& bar = named(*t, "Step 4 of 11:  Disassembling");
  EXPECT_DOUBLE_EQ(bar.value, 3.0 / 11);
  EXPECT_EQ(bar.description, "0s so far. The first build is long; you can leave it running.");
  EXPECT_EQ(bar.at, (box{36, 196, 864, 210}));

  a.steps = 0;  // before the first progress line: the bare step text, the floor
  a.stepText = "Downloading";
  a.details = true;
  t = draw();
  EXPECT_DOUBLE_EQ(named(*t, "Downloading").value, 0.02);
  const accessNode& out = named(*t, "Build output");
  EXPECT_EQ(out.is, R::text);
  EXPECT_EQ(out.text, "first\nsecond\n");
  EXPECT_EQ(out.at, (box{36, 256, 864, 506}));

  a.lines.clear();  // more lines than the panel holds: the last 14
  for (int i = 0; i < 20; i++) a.lines.push_back("line " + std::to_string(i));
  t = draw();
  std::string last14;
  for (int i = 6; i < 20; i++) last14 += (i > 6 ? "\n" : "") + ("line " + std::to_string(i));
  EXPECT_EQ(named(*t, "Build output").text, last14);
}

TEST_F(Access, FailureScreenCarriesTheReasonAndTheTail) {
  a.reason = "The setup stopped: the disk is full.";
  a.lines = {"copying", "   ", "no space left  ", ""};
  auto t = show(scFail);
  std::vector<seen> want = {
      {R::label, "The build stopped"},
      {R::label, "The setup stopped: the disk is full."},
      {R::text, "Build output"},
      {R::pushButton, "Back"},
      {R::pushButton, "Open the log", false},
      {R::pushButton, "Copy report"},
      {R::pushButton, "Try again"},
  };
  EXPECT_EQ(body(*t), want);
  EXPECT_EQ(named(*t, "Build output").text, "copying\nno space left");
  EXPECT_TRUE(named(*t, "Try again").focused);
}

TEST_F(Access, DoneScreenNamesEveryPlayButtonWholeAlsoOutOfSight) {
  a.launchersIn = a.repoDir();
  std::string longName(80, 'x');
  for (const char* n :
       {"A (zemblo).sh", "B (zemblo).sh", "C (zemblo).sh", "D (zemblo).sh", "E (zemblo).sh"})
    a.launchers.push_back(paths::join(a.launchersIn, n));
  a.launchers.push_back(paths::join(a.launchersIn, longName + " (zemblo).sh"));
  auto t = show(scDone);
  std::vector<const accessNode*> play;
  for (const accessNode& n : t->nodes)
    if (n.is == R::pushButton && n.name.rfind("Play ", 0) == 0) play.push_back(&n);
  ASSERT_EQ(play.size(), 6u);
  EXPECT_EQ(play[0]->name, "Play A");
  EXPECT_TRUE(play[0]->showing);
  EXPECT_TRUE(play[4]->showing);                 // half in sight
  EXPECT_EQ(play[5]->name, "Play " + longName);  // neither shortened nor left out
  EXPECT_FALSE(play[5]->showing);                // below the list's view
  EXPECT_NE(play[5]->item, noAction);            // yet the keys and the reader reach it
  named(*t, "Rebuild");
  named(*t, "In the game: F11 is fullscreen, F12 changes the scaling.");
}

TEST_F(Access, PickerFiltersAreRadioButtonsAndGamesListItems) {
  a.games = std::vector<entry>{{"quarnvale/one-zemblo", "One", "DOS"},
                               {"quarnvale/two-zemblo", "Two", "Amiga"},
                               {"quarnvale/three-zemblo", "Three", "DOS"}};
  a.isBuilt = {false, true, false};
  a.m.Title.clear();  // as toPicker leaves it
  auto t = show(scPick);
  std::vector<seen> want = {
      {R::radioButton, "All games"}, {R::radioButton, "DOS"}, {R::radioButton, "Amiga"},
      {R::listItem, "One"},          {R::listItem, "Two"},    {R::listItem, "Three"},
  };
  EXPECT_EQ(body(*t), want);
  EXPECT_EQ(t->nodes[0].name, "quarnvale zemblos");  // the header's fallback title
  EXPECT_TRUE(named(*t, "All games").checked);
  EXPECT_FALSE(named(*t, "DOS").checked);
  EXPECT_EQ(named(*t, "Two").description, "Built before");
  EXPECT_EQ(named(*t, "One").description, "");

  readerPress(named(*t, "DOS"));
  t = a.access->tree();
  EXPECT_EQ(a.plat, "DOS");
  EXPECT_TRUE(named(*t, "DOS").checked);
  EXPECT_FALSE(named(*t, "All games").checked);
  std::vector<std::string> games;
  for (const accessNode& n : t->nodes)
    if (n.is == R::listItem) games.push_back(n.name);
  EXPECT_EQ(games, (std::vector<std::string>{"One", "Three"}));
}

TEST_F(Access, IdentityHoldsAcrossFramesAndScrolling) {
  haveGame();
  choices(20);  // seven rows: more than the region shows
  auto first = show(scChoose);
  auto ids = [](const accessTree& t) {
    std::vector<std::string> out;
    for (const accessNode& n : t.nodes) out.push_back(n.id + " " + n.name);
    return out;
  };
  std::set<std::string> unique;
  for (const accessNode& n : first->nodes) unique.insert(n.id);
  EXPECT_EQ(unique.size(), first->nodes.size());  // no two nodes share an id
  const accessNode& last = named(*first, "Target 19");
  EXPECT_FALSE(last.showing);
  box lastAt = last.at;

  host.turned = 10;  // to the end of the list
  a.Update();
  auto scrolled = draw();
  EXPECT_EQ(ids(*scrolled), ids(*first));
  EXPECT_TRUE(named(*scrolled, "Target 19").showing);
  EXPECT_FALSE(named(*scrolled, "Target 0").showing);
  EXPECT_LT(named(*scrolled, "Target 19").at.y0, lastAt.y0);  // moved up, same node

  a.Update();
  auto again = draw();
  EXPECT_EQ(again, scrolled);  // nothing changed: the same tree, not a new one

  a.scr = scStart;  // another screen: its own nodes
  a.Update();
  auto start = draw();
  for (const accessNode& n : start->nodes)
    EXPECT_TRUE(n.is == R::statusBar || first->find(n.id) == nullptr) << n.id;
}

TEST_F(Access, ATreeIsPublishedOnlyWhenWhatItHoldsChanges) {
  haveGame();
  auto t1 = show(scStart);
  EXPECT_EQ(t1->serial, 1u);
  a.frame += 7;
  host.x = 700, host.y = 180;  // the cursor over a button: its face lightens, the tree stays
  EXPECT_EQ(draw(), t1);

  a.msg = "Could not save the state.";  // the message line changes its node only
  auto t2 = draw();
  EXPECT_EQ(t2->serial, 2u);
  EXPECT_EQ(t2->nodes.back().text, "Could not save the state.");
  EXPECT_TRUE(t2->nodes.back().showing);
  EXPECT_EQ(t2->nodes.back().id, t1->nodes.back().id);

  a.access->setTitle("Another title");
  EXPECT_EQ(draw()->title, "Another title");
  host.k = 2;  // a new scale: extents change
  a.Layout(LW, LH);
  c.resize(2 * LW, 2 * LH);
  EXPECT_EQ(draw()->k, 2);

  int published = 0;
  a.access->onPublish = [&] { published++; };
  draw();
  EXPECT_EQ(published, 0);
  a.msg = "";
  draw();
  EXPECT_EQ(published, 1);
}

TEST_F(Access, TheMovingProgressBarRepublishesOnlyForItsTexts) {
  a.step = 2;
  a.steps = 5;
  a.stepText = "Unpacking";
  auto t1 = show(scWork);
  for (int i = 0; i < 30; i++) {  // a second of ticks: the highlight sweeps
    a.frame++;
    auto t = draw();
    if (t != t1) {  // only the time line may have moved on meanwhile
      EXPECT_NE(named(*t, "Step 2 of 5:  Unpacking").description,
                named(*t1, "Step 2 of 5:  Unpacking").description);
    }
    t1 = t;
  }
  a.step = 3;
  EXPECT_DOUBLE_EQ(named(*draw(), "Step 3 of 5:  Unpacking").value, 2.0 / 5);
}

TEST_F(Access, TheReadersClickIsWhatEnterDoesAndNothingOnAnotherScreen) {
  haveGame();
  choices(2);
  auto t = show(scStart);
  const accessNode go = named(*t, "Choose what to build");
  EXPECT_FALSE(a.pressItem(scChoose, go.item));       // a node of another screen's tree
  EXPECT_FALSE(a.pressItem(scStart, go.item + 100));  // no such item
  EXPECT_EQ(a.scr, scStart);
  readerPress(go);
  EXPECT_EQ(a.scr, scChoose);

  // Enter on the same item, from the same place, ends the same way.
  a.scr = scStart;
  a.Update();
  draw();
  pressKeys(a, host, c, {nav::press});
  EXPECT_EQ(a.scr, scChoose);

  a.st.Game.clear();  // the inactive main button: nothing to press
  a.scr = scStart;
  a.Update();
  t = draw();
  EXPECT_EQ(named(*t, "Choose what to build").item, noAction);
  EXPECT_FALSE(a.pressItem(scStart, noAction));
}

TEST_F(Access, EveryNodeWithAnActionIsOnTheTabRingAndTheReadersFocusMovesIt) {
  haveGame();
  choices(5);
  a.games = std::vector<entry>{{"quarnvale/one-zemblo", "One", "DOS"}};
  a.launchersIn = a.repoDir();
  a.launchers = {paths::join(a.launchersIn, "A (zemblo).sh")};
  a.reason = "It failed.";
  a.logPath = paths::join(dir, "build.log");
  for (int screen : {scStart, scChoose, scWork, scDone, scFail, scPick}) {
    auto t = show(screen);
    std::set<std::string> actionable, reached;
    for (const accessNode& n : t->nodes)
      if (n.item != noAction) actionable.insert(n.id);
    ASSERT_FALSE(actionable.empty()) << screen;
    for (size_t i = 0; i < 2 * actionable.size(); i++) {
      pressKeys(a, host, c, {nav::next});
      const accessNode* f = a.access->tree()->focused();
      ASSERT_NE(f, nullptr) << screen;
      reached.insert(f->id);
    }
    EXPECT_EQ(reached, actionable) << "screen " << screen;

    const accessNode* f = a.access->tree()->focused();
    const accessNode& other = *a.access->tree()->find(
        *actionable.begin() == f->id ? *actionable.rbegin() : *actionable.begin());
    std::string to = other.id;
    int item = other.item;
    a.post([this, screen, item] { a.focusOn(screen, item); });
    a.Update();
    EXPECT_EQ(draw()->focused()->id, to) << screen;
  }
}

}  // namespace
