// A cancel that lands while the setup is being started, on the system itself
// (Windows, or Wine): the setup floods its pseudo console from its first
// moment, the cancel comes after the setup command was announced and before
// the build task has recorded the setup's process id, and the build task still
// ends, with the cancelled code. The task holds a console that nobody reads
// until it drains it; without that the console never closes and the task, and
// with it the program's exit, waits for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <thread>

#include "app/app.h"
#include "core/log.h"
#include "core/paths.h"
#include "test_env.h"
#include "ui/new_app.h"

namespace {

using namespace std::chrono_literals;

manifest flooding() {
  manifest m;
  m.Title = "Cancel Start Test";
  m.Repo = "quarnvale/cs-zemblo";
  m.Game.Name = "Cancel Start Test";
  m.Game.Files = {"cs.exe"};
  // Far more than a pipe holds, printed at once.
  m.Setup["windows"] = {"cmd", "/d", "/c",
                        "for /l %i in (1,1,100000) do @echo flooding the console, line %i"};
  m.Play = "* (zemblo).*";
  return m;
}

bool announced(const std::deque<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.rfind("> cmd ", 0) == 0) return true;
  return false;
}

// Starts a build in a new App and takes the lock as soon as the task has
// announced the setup command (it writes that line just before it starts the
// setup); the task then waits for the lock where it records the process id.
// The line may have found the lock taken by this loop and wait in the backlog:
// each look takes the backlog in first, as a tick does.
std::unique_ptr<App> buildAndHold(const std::string& game, std::unique_lock<std::mutex>& l) {
  auto made = newApp(false);
  EXPECT_FALSE(made.err) << made.err.text();
  if (made.err) return nullptr;
  std::unique_ptr<App> app = std::move(made.value);
  app->load(flooding());
  app->st.Game = game;
  // A working copy is there already, so nothing is downloaded.
  EXPECT_FALSE(paths::mkdirAll(paths::join(app->repoDir(), ".git")));
  app->build();
  l = std::unique_lock<std::mutex>(app->mu, std::defer_lock);
  auto deadline = std::chrono::steady_clock::now() + 120s;
  for (;;) {
    app->takeBacklog();
    l.lock();
    if (announced(app->lines)) return app;
    l.unlock();
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the setup was never announced";
      l = {};
      return nullptr;
    }
    std::this_thread::sleep_for(1ms);
  }
}

}  // namespace

TEST(WholeBuild, ACancelWhileTheSetupStartsNeverHangsTheBuildTask) {
  IsolatedHome h;
  h.dir.write("game/cs.exe", "");
  std::unique_ptr<App> app;
  std::unique_lock<std::mutex> l;
  for (int attempt = 1;; attempt++) {
    app = buildAndHold(h.dir / "game", l);
    ASSERT_TRUE(app);
    if (app->pid == 0) break;
    // The task recorded the process id before the lock was taken: an ordinary
    // cancel, and another try.
    l.unlock();
    l = {};
    app->cancel();
    app.reset();  // waits for the kill and the task
    ASSERT_LT(attempt, 5) << "the setup's process id was recorded before the cancel, five times";
  }
  // The setup fills its console meanwhile.
  std::this_thread::sleep_for(3s);
  // What cancel does under the lock; with no process id it kills nothing itself.
  app->scr = scStart;
  app->buildStop->store(true);
  l.unlock();

  auto started = std::chrono::steady_clock::now();
  std::promise<void> ended;
  std::future<void> end = ended.get_future();
  std::thread([&app, &ended] {
    app->tasks.joinAll();
    ended.set_value();
  }).detach();
  if (end.wait_for(90s) != std::future_status::ready) {
    // The task hangs: the process could not end either.
    std::fprintf(stderr, "FAIL: the build task still runs 90 s after the cancel\n");
    std::fflush(stderr);
    std::_Exit(1);
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("the build task ended %.1f s after the cancel\n", seconds);
  std::string log = slurp(logPath());
  std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
  EXPECT_NE(last.find(" setup exit -2: "), std::string::npos) << log;
}
