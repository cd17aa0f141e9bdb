#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/app.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace {

manifest sample() {
  manifest m;
  m.Title = "Sample";
  m.Repo = "quarnvale/sample-zemblo";
  m.Game.Name = "Sample Game";
  m.Game.Files = {"game.exe|GAME.EXE|play.exe"};
  m.Play = "* (zemblo).*";
  return m;
}

// Real dialog processes: stub zenity and kdialog scripts first on the search
// path, the folders they answer with, and an App whose queue is run by Update.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("PATH", bin.path() + ":/usr/bin:/bin");
    env.set("PICK_TITLE", "stale");
    app = std::make_unique<App>();
    app->m = sample();
    app->st.Root = "/old/root";
    app->st.Game = "/old/game";
    app->found = "Found in your Steam library";
    app->msg = "an earlier message";
  }
  // Waits for every dialog before the environment is restored.
  void TearDown() override { app.reset(); }

  // Writes an executable stub dialog that runs body in the folder bin.
  void stub(const std::string& name, const std::string& body) {
    bin.write(name, "#!/bin/sh\ncd '" + bin.path() + "'\n" + body, 0755);
  }
  // A zenity that records its arguments and PICK_TITLE, prints the file
  // "answer" and exits with the code in the file "code".
  void recordingZenity() {
    stub("zenity",
         "printf '%s\\n' \"$@\" > args\n"
         "printf '%s' \"$PICK_TITLE\" > title\n"
         "env | grep -c '^PICK_TITLE=' > titles\n"
         "cat answer 2>/dev/null\n"
         "exit \"$(cat code 2>/dev/null || echo 0)\"\n");
  }
  void answer(const std::string& out, int code = 0) {
    bin.write("answer", out);
    bin.write("code", std::to_string(code));
  }
  // Lets every open dialog end, then runs one tick.
  void settle() {
    app->tasks.joinAll();
    app->Update();
  }
  // Runs ticks until done() holds; false after 30 seconds.
  template <class F>
  bool tickUntil(F done) {
    return waitFor(
        [&] {
          app->Update();
          return done();
        },
        std::chrono::seconds(30));
  }
  void expectUnchanged(const std::string& what) {
    EXPECT_EQ(app->st.Root, "/old/root") << what;
    EXPECT_EQ(app->st.Game, "/old/game") << what;
    EXPECT_EQ(app->found, "Found in your Steam library") << what;
    EXPECT_EQ(app->msg, "an earlier message") << what;
    EXPECT_EQ(app->scr, scStart) << what;
    EXPECT_TRUE(app->launchers.empty()) << what;
  }

  IsolatedHome h;
  TempDir bin;    // the stub dialogs and what they record
  TempDir where;  // folders to answer with
  ScopedEnv env;
  std::unique_ptr<App> app;
};

TEST_F(Dialogs, CancelFailureAndEmptyAnswersChangeNothing) {
  where.write("game/game.exe", "");
  where.write("game/sample-zemblo/Sample (zemblo).sh", "");
  recordingZenity();
  struct {
    const char* what;
    std::string out;
    int code;
  } cases[] = {
      {"cancelled", "", 1},
      {"only white space", " \r\n\t", 0},
      {"failed with an answer", where / "game", 3},
      {"only separators", "//\n", 0},
  };
  for (auto& c : cases) {
    answer(c.out, c.code);
    app->chooseGame();
    app->chooseRoot();
    settle();
    expectUnchanged(c.what);
  }
  // No dialog program at all: nothing starts, nothing changes.
  env.set("PATH", where.path());
  app->chooseGame();
  settle();
  expectUnchanged("no dialog program");
}

TEST_F(Dialogs, GameFolderIsCheckedAndTheTitleNamesTheGame) {
  where.write("game/PLAY.EXE", "");
  where.write("game/play.exe", "");
  fs::create_directories(where / "other");
  recordingZenity();

  answer(where / "other" + "\n");
  app->chooseGame();
  settle();
  EXPECT_EQ(app->msg,
            "That folder has no game.exe or play.exe. Pick the one the game is installed in.");
  EXPECT_EQ(app->st.Game, "/old/game");
  EXPECT_EQ(app->found, "Found in your Steam library");
  EXPECT_EQ(slurp(bin / "args"),
            "--file-selection\n--directory\n--title=The folder Sample Game is installed in\n");
  EXPECT_EQ(slurp(bin / "title"), "The folder Sample Game is installed in");
  EXPECT_EQ(slurp(bin / "titles"), "1\n");

  answer(where / "game" + "/\n");
  app->chooseGame();
  settle();
  EXPECT_EQ(app->st.Game, where / "game");
  EXPECT_EQ(app->found, "Chosen by you");
  EXPECT_EQ(app->msg, "");
  EXPECT_EQ(app->st.Root, "/old/root");
}

TEST_F(Dialogs, BuildRootIsTakenAsItIsAndItsLaunchersFound) {
  where.write("root/sample-zemblo/Sample (zemblo).sh", "");
  where.write("root/sample-zemblo/Extra (zemblo).sh", "");
  recordingZenity();

  answer("/\n");  // one character: kept
  app->chooseRoot();
  settle();
  EXPECT_EQ(app->st.Root, "/");
  EXPECT_TRUE(app->launchers.empty());
  EXPECT_EQ(slurp(bin / "title"), "Where to build it");

  answer(where / "root" + "//\r\n");
  app->chooseRoot();
  settle();
  EXPECT_EQ(app->st.Root, where / "root");
  EXPECT_EQ(app->launchers,
            (std::vector<std::string>{where / "root/sample-zemblo/Extra (zemblo).sh",
                                      where / "root/sample-zemblo/Sample (zemblo).sh"}));
  EXPECT_EQ(app->scr, scStart);
  EXPECT_EQ(app->found, "Found in your Steam library");
  EXPECT_EQ(app->msg, "an earlier message");
  EXPECT_EQ(app->st.Game, "/old/game");
}

TEST_F(Dialogs, KdialogWhenThereIsNoZenity) {
  where.write("game/game.exe", "");
  // Only the stub on the search path, so it uses nothing but shell built-ins.
  env.set("PATH", bin.path());
  answer(where / "game/" + "\n");
  stub("kdialog",
       "printf '%s\\n' \"$@\" > args\n"
       "printf '%s' \"$PICK_TITLE\" > title\n"
       "IFS= read -r a < answer\n"
       "printf '%s\\n' \"$a\"\n");
  app->chooseGame();
  settle();
  EXPECT_EQ(slurp(bin / "args"), "--getexistingdirectory\n" + h.home +
                                     "\n--title\nThe folder Sample Game is installed in\n");
  EXPECT_EQ(slurp(bin / "title"), "The folder Sample Game is installed in");
  EXPECT_EQ(app->st.Game, where / "game");
  EXPECT_EQ(app->found, "Chosen by you");
}

TEST_F(Dialogs, AnswersApplyInTheOrderOfAnswering) {
  // The first dialog stays open until the test has seen the second one's answer.
  stub("zenity",
       "if [ \"$PICK_TITLE\" = first ]; then\n"
       "  i=0\n"
       "  while [ ! -e go ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
       "fi\n"
       "echo \"/$PICK_TITLE\"\n");
  std::vector<std::string> applied;
  app->pickFolder("first", [&](std::string dir) { applied.push_back(dir); });
  app->pickFolder("second", [&](std::string dir) { applied.push_back(dir); });
  ASSERT_TRUE(tickUntil([&] { return !applied.empty(); }));
  EXPECT_EQ(applied, std::vector<std::string>{"/second"});
  bin.write("go", "");
  ASSERT_TRUE(tickUntil([&] { return applied.size() == 2; }));
  EXPECT_EQ(applied, (std::vector<std::string>{"/second", "/first"}));
}

}  // namespace
