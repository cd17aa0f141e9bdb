// The fixture of the whole-build tests: an App on a fake code host, a game
// folder in an isolated home, and helpers that drive the build as the frame
// loop would and read what it left behind.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "app/app.h"
#include "core/log.h"
#include "core/paths.h"
#include "fake_host.h"
#include "test_env.h"
#include "ui/new_app.h"

inline const std::string project = "quarnvale/tq-zemblo";
inline const std::string assets = "quarnvale/tq-assets";

// Whether the process is gone (a zombie no longer runs anything either).
inline bool gone(long pid) {
  if (::kill(pid_t(pid), 0) != 0) return true;
  std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && stat.size() > paren + 2 && stat[paren + 2] == 'Z';
}

// The message of the launcher log's last line, without its time.
inline std::string lastNote() {
  std::string t = slurp(::logPath());
  while (!t.empty() && t.back() == '\n') t.pop_back();
  t = t.substr(t.rfind('\n') + 1);
  return t.substr(t.find(' ') + 1);
}

class BuildFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy of the machine running the tests plays no part; a test sets its own.
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                          "no_proxy", "NO_PROXY"})
      env.set(v, std::nullopt);
    http::setBases(host.bases());
    limits().backoff = std::chrono::milliseconds(10);  // retries without the wait
    auto made = newApp(false);
    ASSERT_FALSE(made.err) << made.err.text();
    app = std::move(made.value);
    game = home.dir / "My Games/Test Quest";
    paths::mkdirAll(game);
    paths::writeFile(paths::join(game, "tq.exe"), "", 0644);
    app->load(testManifest());
    app->st.Game = game;
    root = app->st.Root;
    commit = app->commit;
  }
  void TearDown() override {
    app.reset();
    limits() = downloadLimits();
    http::setBases(http::Bases());
  }

  static manifest testManifest() {
    manifest m;
    m.Title = "Test Quest";
    m.Repo = project;
    m.Game.Name = "Test Quest";
    m.Game.Files = {"tq.exe"};
    m.Setup["default"] = {"sh", "setup.sh", "--game", "{game}", "--targets", "{choices}"};
    m.Play = "* (zemblo).*";
    m.Choices = {{"host", "This computer", ""}, {"web", "Web browser", ""}};
    return m;
  }
  // The project's archive with this setup script. A real host never changes a
  // revision's archive; these tests serve new ones under one revision, so the
  // archive kept by an earlier build goes.
  void serveSetup(const std::string& script) {
    std::filesystem::remove_all(paths::join(root, ".cache"));
    host.archive(project, commit,
                 {dirEntry("tq-zemblo-x/"), fileEntry("tq-zemblo-x/setup.sh", script, 0755)});
  }
  std::string projectPath() const { return FakeHost::archivePath(project, commit); }

  bool running() {
    std::lock_guard<std::mutex> l(app->mu);
    return app->buildRunning;
  }
  // Ticks until the build task has ended and its queued closure has run.
  void runToEnd(std::chrono::seconds limit = std::chrono::seconds(60)) {
    ASSERT_TRUE(waitFor(
        [this] {
          app->Update();
          return !running();
        },
        limit))
        << "the build did not end";
  }
  bool linesHave(const std::string& needle) {
    std::lock_guard<std::mutex> l(app->mu);
    for (const std::string& s : app->lines)
      if (s.find(needle) != std::string::npos) return true;
    return false;
  }
  // Ticks until a screen line holds the text, as the frame loop ticks all
  // through a build. Output that comes while another thread holds mu (a frame
  // being drawn; here, linesHave itself) waits in the backlog for the next piece
  // or the next tick: a setup that falls silent after its line shows it only on
  // a tick, so a wait that does not tick may wait for ever.
  bool waitForLine(const std::string& needle) {
    return waitFor([&] {
      app->Update();
      return linesHave(needle);
    });
  }
  std::string buildLog() { return slurp(app->logPath); }
  std::string repoDir() { return paths::join(root, "tq-zemblo"); }
  // The exit code in the build log's trailer.
  std::string trailerCode() {
    std::smatch m;
    std::string log = buildLog();
    if (!std::regex_search(log, m, std::regex("\n== exit code (-?\\d+) after \\d+s\n$")))
      return "none";
    return m[1];
  }

  ScopedEnv env;
  IsolatedHome home;
  FakeHost host;
  std::unique_ptr<App> app;
  std::string game, root, commit;
};
