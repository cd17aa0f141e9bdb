// The copy check as the frame loop drives it: started on the start screen,
// stopped elsewhere, its answer and hashes kept in the state file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "core/paths.h"
#include "core/sha256.h"
#include "test_env.h"
#include "test_host.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t big = 1ull << 30;  // a sparse file: fast to make, long enough to read

class CopyCheck : public ::testing::Test {
 protected:
  CopyCheck() {
    m.Title = "Test Quest";
    m.Repo = "quarnvale/tq-zemblo";
    m.Game.Name = "Test Quest";
    m.Game.Files = {"tq.exe"};
    m.Game.Versions = {{"Steam, 1.2", {{"tq.exe", sha256Hex("steam"), std::nullopt}}, true, ""},
                       {"Big", {{"tq.exe", std::string(64, '0'), big}}, true, ""}};
    game = home.dir / "Test Quest";
    paths::mkdirAll(game);
    paths::writeFile(paths::join(game, "tq.exe"), "steam", 0644);
  }
  std::unique_ptr<App> started() {
    auto a = std::make_unique<App>();
    a->load(m);
    a->st.Game = game;
    a->host = &host;
    return a;
  }
  // Ticks until the check has its answer.
  void settle(App& a) {
    ASSERT_TRUE(waitFor([&] {
      a.Update();
      return a.copy.result.has_value();
    }));
  }
  // Ticks until no task runs and nothing waits in the queue.
  void calm(App& a) {
    ASSERT_TRUE(waitFor([&] {
      a.Update();
      return a.still();
    }));
  }
  int percent(App& a) {
    std::lock_guard<std::mutex> l(a.mu);
    return a.copy.percent;
  }
  void makeBig() { fs::resize_file(fs::path(game) / "tq.exe", big); }

  IsolatedHome home;
  TestHost host;
  manifest m;
  std::string game;
};

}  // namespace

TEST_F(CopyCheck, FindsTheVersionAndKeepsItsHashesInTheStateFile) {
  auto a = started();
  EXPECT_EQ(a->copyLine(), "copy: not checked");
  settle(*a);
  EXPECT_EQ(a->copy.result->was, copyCheck::known);
  EXPECT_EQ(a->copyLine(), "copy: Steam, 1.2");
  std::string saved = slurp(a->stPath);
  EXPECT_NE(saved.find("\"folder\": \"" + game + "\""), std::string::npos) << saved;
  EXPECT_NE(saved.find(sha256Hex("steam")), std::string::npos) << saved;

  // Another folder: checked anew, and both are remembered (the newest first).
  TempDir other;
  other.write("tq.exe", "stea_");
  a->st.Game = other.path();
  settle(*a);
  EXPECT_EQ(a->copy.result->was, copyCheck::unknown);
  EXPECT_EQ(a->copyLine(), "copy: unknown (tq.exe " + sha256Hex("stea_") + ")");
  ASSERT_EQ(a->st.Checked.size(), 2u);
  EXPECT_EQ(a->st.Checked[0].Folder, other.path());

  // Without versions there is no check and no line.
  manifest plain = m;
  plain.Game.Versions.clear();
  a->load(plain);
  a->st.Game = game;
  calm(*a);
  EXPECT_FALSE(a->copy.result);
  EXPECT_EQ(a->copyLine(), "");
}

TEST_F(CopyCheck, AnUnchangedFolderIsAnsweredFromTheStateFileWithoutReading) {
  std::string exe = paths::join(game, "tq.exe");
  settle(*started());
  // Bytes no version has, at the same size and time: read, they would be unknown.
  fs::file_time_type t = fs::last_write_time(exe);
  paths::writeFile(exe, "XXXXX", 0644);
  fs::last_write_time(exe, t);
  auto again = started();
  settle(*again);
  EXPECT_EQ(again->copyLine(), "copy: Steam, 1.2");

  // Changed since: read again.
  fs::last_write_time(exe, t + std::chrono::seconds(3));
  auto changed = started();
  settle(*changed);
  EXPECT_EQ(changed->copyLine(), "copy: unknown (tq.exe " + sha256Hex("XXXXX") + ")");
}

TEST_F(CopyCheck, LeavingTheStartScreenOrClosingStopsTheHashOfALargeFile) {
  makeBig();
  auto a = started();
  ASSERT_TRUE(waitFor([&] {
    a->Update();
    return percent(*a) > 0;
  }));
  a->scr = scChoose;
  calm(*a);  // the task ended: it stopped (its whole read would take far longer to be seen)
  EXPECT_FALSE(a->copy.result);
  EXPECT_LT(percent(*a), 99);
  EXPECT_TRUE(a->st.Checked.empty());  // nothing whole was read

  // Back on the start screen it starts again; a close stops it too.
  a->scr = scStart;
  a->Update();
  EXPECT_TRUE(a->copy.running);
  host.close = true;
  EXPECT_FALSE(a->Update());
  ASSERT_TRUE(waitFor([&] { return a->tasks.idle(); }));
  EXPECT_FALSE(a->copy.result);
}

TEST_F(CopyCheck, TheTourNeverChecks) {
  auto a = started();
  a->shots = home.dir / "shots";
  a->Update();
  EXPECT_FALSE(a->copy.running);
  EXPECT_TRUE(a->tasks.idle());
}
