// Picking a game in the all-games launcher, against a fake code host.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/app.h"
#include "fake_host.h"
#include "net/http.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

const entry alpha{"quarnvale/alpha-zemblo", "Alpha Quest", "DOS"};
const entry beta{"quarnvale/beta-zemblo", "Beta Run", "Amiga"};
// Follows the game's title in the window title once its manifest has loaded.
const char* picked = " \u2014 zemblo launcher v0.4.0";

// The code host's addresses are set process-wide through http::setBases, so the constructor must
// point them at the fake before a test picks, and the destructor puts the defaults back while the
// fake still exists.
class Pick : public ::testing::Test {
 protected:
  Pick() {
    http::setBases(code.bases());
    a.srcs = ref.srcs = testFaceSources();
    a.host = &window;
    a.games = std::vector<entry>{alpha, beta};
    a.isBuilt.assign(2, false);
    a.commit = "builtin";
    a.toPicker();
    window.title = "Zemblo launcher v0.4.0";
  }
  ~Pick() override { http::setBases(http::Bases()); }

  // A release with this tag whose manifest has this title and accent.
  void publish(const entry& e, const std::string& tag, const std::string& accent) {
    code.releases(e.Repo, R"([{"tag_name":")" + tag + R"(","html_url":"https://x.invalid/r"}])");
    // The accent goes into the JSON as given, so a test can publish an invalid colour.
    code.manifest(e.Repo, tag,
                  R"({"title":")" + e.Title + R"(","repo":")" + e.Repo + R"(","accent":")" +
                      accent + R"(","play":"*.sh"})");
  }
  void draw() { drawAway(a, window, c); }
  void click(int x, int y) { clickAt(a, window, x, y); }
  // Runs ticks until done() holds (at most ten seconds).
  template <class F>
  bool tickUntil(F done) {
    // Update runs on the test's own thread before each check, because a fetched answer changes the
    // App only there.
    return waitFor(
        [&] {
          a.Update();
          return done();
        },
        std::chrono::seconds(10));
  }

  // Members are destroyed in reverse order: the App goes before the window it points to and before
  // the fake host.
  IsolatedHome home;
  FakeHost code;
  TestHost window;
  App a, ref;
  Canvas c{LW, LH};
};

TEST_F(Pick, AFailedLookupKeepsThePickerWithItsMessage) {
  draw();
  // The first card spans x 36 to 304 and y 158 to 190, so this point lies inside it.
  click(100, 170);  // the first game
  EXPECT_EQ(a.msg, "Getting Alpha Quest\u2026");
  // With position 0, rfind matches only at the start: the wait ends once the message no longer
  // begins with "Getting".
  ASSERT_TRUE(tickUntil([&] { return a.msg.rfind("Getting", 0) != 0; }));
  EXPECT_EQ(a.msg, "Couldn't get Alpha Quest: " + code.url() +
                       "/repos/quarnvale/alpha-zemblo/releases?per_page=5: 404 Not Found");
  EXPECT_EQ(a.scr, scPick);
  EXPECT_EQ(a.commit, "builtin");
  EXPECT_EQ(a.m.Title, "");
  EXPECT_EQ(window.title, "Zemblo launcher v0.4.0");
}

TEST_F(Pick, AManifestBeyondTheLimitsIsRefusedInTheMessageLine) {
  code.releases(alpha.Repo, R"([{"tag_name":"v2","html_url":"https://x.invalid/r"}])");
  std::string choices;
  // Ids t0 to t299, with a comma before each but the first: 300 targets against the limit of 256.
  for (int i = 0; i < 300; i++)
    choices += (i ? "," : "") + std::string(R"({"id":"t)") + std::to_string(i) + R"("})";
  code.manifest(alpha.Repo, "v2", R"({"title":"Alpha Quest","choices":[)" + choices + "]}");
  a.pick(alpha);
  ASSERT_TRUE(tickUntil([&] { return a.msg.rfind("Getting", 0) != 0; }));
  EXPECT_EQ(a.msg,
            "Couldn't get Alpha Quest: \"choices\" holds 300 targets; a manifest may offer "
            "at most 256");
  EXPECT_EQ(a.scr, scPick);
  EXPECT_EQ(a.commit, "builtin");
}

TEST_F(Pick, AnAnswerWithoutEndSaysItIsTooLarge) {
  // The array opens and never closes, so the lookup has to end by the answer's size, not by
  // reaching its end.
  code.releases(alpha.Repo, "[");
  code.endless(FakeHost::releasesPath(alpha.Repo));
  a.pick(alpha);
  ASSERT_TRUE(tickUntil([&] { return a.msg.rfind("Getting", 0) != 0; }));
  EXPECT_EQ(a.msg,
            "Couldn't get Alpha Quest: " + code.url() +
                "/repos/quarnvale/alpha-zemblo/releases?per_page=5: the answer is too large");
  EXPECT_EQ(a.scr, scPick);
  EXPECT_EQ(a.m.Title, "");
}

TEST_F(Pick, LoadsTheReleaseAndNamesItInTheWindowTitle) {
  publish(alpha, "v1.0", "#3A7BD5");
  publish(beta, "v7", "not a colour");
  a.pick(alpha);
  ASSERT_TRUE(tickUntil([&] { return a.m.Title == "Alpha Quest"; }));
  EXPECT_EQ(a.commit, "v1.0");
  EXPECT_EQ(a.msg, "");
  EXPECT_EQ(a.scr, scStart);
  EXPECT_EQ(window.title, std::string("Alpha Quest") + picked);
  EXPECT_EQ(a.stPath, statePath("alpha-zemblo"));
  draw();
  // Row 93, just below the 92 rows compared as the header further down, shows the manifest's
  // accent.
  EXPECT_EQ(c.pixel(10, 93), rgb(0x3A7BD5));

  click(800, 65);  // the header's "All games"
  EXPECT_EQ(a.scr, scPick);
  draw();
  // The header falls back to its own title; the window still names the game.
  Canvas fallback(LW, LH);
  // The second App has the same faces but never loads a game; given the fallback title by hand, it
  // draws the header that the picker must match pixel for pixel.
  ref.m.Title = "quarnvale zemblos";
  ref.Draw(fallback);
  fallback.flush();
  EXPECT_TRUE(sameRegion(c, fallback, {0, 0, LW, 92}));
  EXPECT_EQ(window.title, std::string("Alpha Quest") + picked);
  EXPECT_EQ(c.pixel(10, 93), rgb(0xD0342C));

  a.pick(beta);  // no valid accent: the screens stay in the picker's red
  ASSERT_TRUE(tickUntil([&] { return a.m.Title == "Beta Run"; }));
  EXPECT_EQ(a.commit, "v7");
  draw();
  EXPECT_EQ(c.pixel(10, 93), rgb(0xD0342C));
  EXPECT_EQ(window.title, std::string("Beta Run") + picked);
}

// A fetched manifest shows its texts in the player's language, as the
// embedded one does; the window's title names the game in it.
TEST_F(Pick, APickedManifestShowsItsTextsInThePlayersLanguage) {
  // The manifest has no "de_CH" block, only "de", so this also covers falling back from the
  // regional tag to the plain language.
  a.lang = "de_CH";
  code.releases(alpha.Repo, R"([{"tag_name":"v3","html_url":"https://x.invalid/r"}])");
  code.manifest(alpha.Repo, "v3", R"({"title":"Alpha Quest","repo":")" + alpha.Repo + R"(",
      "choices":[{"id":"host","label":"This computer"}],
      "translations":{"de":{"title":"Alpha-Abenteuer","choices":{"host":{"label":"Dieser Rechner"}}}}})");
  a.pick(alpha);
  ASSERT_TRUE(tickUntil([&] { return a.scr == scStart; }));
  EXPECT_EQ(a.m.Title, "Alpha-Abenteuer");
  EXPECT_EQ(a.m.Choices.at(0).Label, "Dieser Rechner");
  EXPECT_EQ(window.title, std::string("Alpha-Abenteuer") + picked);
  // The state's path comes from the repository's name, so translating the title must not move it.
  EXPECT_EQ(a.stPath, statePath("alpha-zemblo"));
}

TEST_F(Pick, OfTwoQuickPicksTheLastAnswerWins) {
  publish(alpha, "v1.0", "#3A7BD5");
  publish(beta, "v7", "#00FF00");
  code.delay(FakeHost::releasesPath(alpha.Repo), 1.0);  // the first pick is answered last
  a.pick(alpha);
  a.pick(beta);
  EXPECT_EQ(a.msg, "Getting Beta Run\u2026");
  // Records the title only when it changes, however many ticks pass between: first the empty one
  // from before any answer, then Beta Run, then the delayed Alpha Quest. The earlier pick is not
  // cancelled by the later one.
  std::vector<std::string> loaded;
  ASSERT_TRUE(tickUntil([&] {
    if (loaded.empty() || loaded.back() != a.m.Title) loaded.push_back(a.m.Title);
    return a.m.Title == "Alpha Quest";
  }));
  EXPECT_EQ(loaded, (std::vector<std::string>{"", "Beta Run", "Alpha Quest"}));
  EXPECT_EQ(a.commit, "v1.0");
  EXPECT_EQ(window.title, std::string("Alpha Quest") + picked);
  EXPECT_EQ(a.accent, rgb(0x3A7BD5));
}

TEST_F(Pick, ALateAnswerLeavesARunningBuildOnScreen) {
  publish(alpha, "v1.0", "#3A7BD5");
  a.pick(alpha);
  // Set after the pick, so the answer arrives to find the App on a screen other than the one it
  // was asked from.
  a.scr = scWork;     // as if another game's build had started meanwhile
  a.tasks.joinAll();  // the answer is in the queue
  // With the task joined, a single Update is enough to take the answer; the checks below then show
  // it was dropped, not merely still on its way.
  a.Update();
  EXPECT_EQ(a.scr, scWork);
  EXPECT_EQ(a.m.Title, "");
  EXPECT_EQ(a.commit, "builtin");
}

}  // namespace
