// Whole builds, offline: the fake code host serves the sources, the setup runs
// in a real pty, and the App is driven by Update as the frame loop would.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "app/app.h"
#include "build/build_log.h"
#include "build/report.h"
#include "build_fixture.h"
#include "core/log.h"
#include "core/paths.h"
#include "core/text.h"
#include "fake_host.h"
#include "net/update_check.h"
#include "term.h"
#include "test_env.h"
#include "test_host.h"
#include "test_proxy.h"
#include "ui/canvas.h"
#include "ui/palette.h"
#include "zip_builder.h"

namespace {

using namespace std::chrono_literals;

class Build : public BuildFixture {};

TEST_F(Build, AWholeBuild) {
  host.archiveDir(project, commit, ZEMBLO_SOURCE_DIR "/tests/fixtures/build_project",
                  "tq-zemblo-" + commit);
  host.archiveDir(assets, "v2", ZEMBLO_SOURCE_DIR "/tests/fixtures/build_assets", "tq-assets-v2");
  app->m.Sources = {{assets, "v2", "tq-assets"}};
  app->m.Setup["default"].push_back("--both={game}:{choices}");
  app->st.Picked = {"web", "host", "nothing"};

  app->build();
  EXPECT_EQ(app->scr, scWork);
  runToEnd();

  EXPECT_EQ(app->scr, scDone);
  EXPECT_EQ(app->reason, "");
  EXPECT_EQ(app->launchers, (std::vector<std::string>{repoDir() + "/Editor (zemblo).sh",
                                                      repoDir() + "/Play (zemblo).sh"}));
  EXPECT_EQ(app->st.Built, commit);
  EXPECT_NE(slurp(app->stPath).find("\"built\": \"" + commit + "\""), std::string::npos);
  EXPECT_EQ(slurp(repoDir() + "/args.txt"),
            "--game\n" + game + "\n--targets\nhost,web\n--both=" + game + ":host,web\n");
  EXPECT_EQ(app->step, 3);
  EXPECT_EQ(app->steps, 3);
  EXPECT_EQ(app->stepText, "Making launchers");
  EXPECT_TRUE(linesHave("green text"));
  EXPECT_TRUE(linesHave("70%"));
  EXPECT_FALSE(linesHave("50%"));

  std::string name = paths::base(app->logPath);
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(tq-zemblo-\d{8}-\d{6}\.log)"))) << name;
  EXPECT_EQ(paths::dir(app->logPath), paths::join(root, "logs"));
  std::string log = buildLog();
  std::string want = "zemblo installer: " + project + " at " + commit + ", linux/" + archName() +
                     "\ngame: " + game + "\nbuilding in: " + repoDir() +
                     "\nlanguage: en\nproxy: none\nDownloading " + project + " (" + commit +
                     ")\nDownloaded " + project + ": SIZE in 0s\nDownloading " + assets +
                     " (v2)\nDownloaded " + assets + ": SIZE in 0s\n\n> sh setup.sh --game " +
                     game + " --targets host,web --both=" + game +
                     ":host,web\n(the setup's input is empty: the installer answers no questions)\n"
                     "[1/3] Checking the terminal\ngreen text\n[2/3] Copying the game\n"
                     "50%\n60%\n70%\n[3/3] Making launchers\nDone.\n";
  // The sizes of the archives as the build log writes them.
  log = std::regex_replace(log, std::regex(": \\d+(\\.\\d)? k?B in \\d+s\n"), ": SIZE in 0s\n");
  EXPECT_EQ(log.substr(0, want.size()), want);
  EXPECT_TRUE(std::regex_match(log.substr(std::min(want.size(), log.size())),
                               std::regex("\n== exit code 0 after \\ds\n")))
      << log;
  EXPECT_EQ(lastNote(), "setup exit 0:  (its output: " + app->logPath + ")");
}

TEST_F(Build, TheHeaderNamesTheCopyTheCheckFound) {
  const std::string empty = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
  const std::string other(64, '7');
  struct {
    std::string sha256, line;
  } cases[] = {
      {empty, "copy: Steam, 1.2"},  // the fixture's tq.exe is empty
      {other, "copy: unknown (tq.exe " + empty + ")"},
  };
  serveSetup("#!/bin/sh\necho fine\n");
  for (auto& c : cases) {
    app->m.Game.Versions = {{"Steam, 1.2", {{"tq.exe", c.sha256, std::nullopt}}, true, ""}};
    app->copy.result.reset();
    app->scr = scStart;
    ASSERT_TRUE(waitFor([&] {
      app->Update();
      return app->copy.result.has_value();
    }));
    app->build();
    runToEnd();
    std::string head =
        "\nbuilding in: " + repoDir() + "\nlanguage: en\nproxy: none\n" + c.line + "\nDownloading ";
    EXPECT_NE(buildLog().find(head), std::string::npos) << buildLog();
  }
}

// The whole build and the update check through a proxy on loopback, named in
// the header without its password; one that wants a password gets a reason
// that says so.
TEST_F(Build, AProxyCarriesEveryRequestAndTheHeaderNamesIt) {
  TestProxy proxy;
  const std::string hostPort = proxy.url().substr(std::string("http://").size());
  env.set("http_proxy", "http://me:secret@" + hostPort);
  host.releases(project, R"([{"tag_name":"v9.0.0","html_url":"https://example.org/r"}])");
  serveSetup("#!/bin/sh\necho fine\n");
  app->build();
  runToEnd();
  EXPECT_NE(buildLog().find("\nDownloaded " + project + ": "), std::string::npos) << buildLog();
  EXPECT_EQ(updateNotice(project, "v0.1.0").first, "v9.0.0");
  EXPECT_EQ(proxy.plain(), host.count(projectPath()) + host.count(FakeHost::releasesPath(project)));
  EXPECT_GE(host.count(projectPath()), 1);
  EXPECT_EQ(host.count(FakeHost::releasesPath(project)), 1);
  EXPECT_NE(buildLog().find("\nbuilding in: " + repoDir() + "\nlanguage: en\nproxy: http://***@" +
                            hostPort + "\n"),
            std::string::npos)
      << buildLog();
  EXPECT_EQ(buildLog().find("secret"), std::string::npos);

  proxy.password();
  serveSetup("#!/bin/sh\necho fine\n");  // no kept archive: the download is asked again
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_EQ(app->reason, "Could not download " + project +
                             ": the proxy asks for a password, which the installer cannot give. "
                             "Set a proxy without one, or none, and try again.");
}

// The failure screen's report: what a tracker needs, from the build that just
// failed, with the home as "~" and the user's name nowhere.
TEST_F(Build, TheReportOfAFailedBuild) {
  env.set("USER", "quillonmere");
  serveSetup(
      "#!/bin/sh\nfor i in $(seq 1 70); do echo \"line $i of quillonmere in $HOME\"; done\n"
      "echo 'Setup stopped: the disk is full'\nexit 3\n");
  app->found = "Found in your Steam library";
  app->build();
  runToEnd();
  ASSERT_EQ(app->scr, scFail);
  const std::string r = failureReport(*app);
  const std::string home = paths::homeDir();
  const std::string inHome = [&](std::string p) {
    return p.rfind(home, 0) == 0 ? "~" + p.substr(home.size()) : p;
  }(root);
  for (const std::string& want : {
           "zemblo installer v0.4.0, building " + project + " at " + commit + "\n",
           std::string("\nsystem: Linux "),
           std::string("\nreason: The disk is full\n"),
           "\ngame folder: " + game + " (Found in your Steam library)\ngame files: tq.exe (found)\n",
           "\nbuild root: " + inHome + ", ",
           std::string(" GB free\nproxy: none\n"),
           std::string("\nsetup command: sh setup.sh --game "),
           "\nbuild log: " + inHome + "/logs/tq-zemblo-",
           std::string("\nlast 60 lines of the build log:\n    line 14 of <user> in ~\n"),
           std::string("\n    line 70 of <user> in ~\n    Setup stopped: the disk is full\n"),
       })
    EXPECT_NE(r.find(want), std::string::npos) << want << "\nin\n" << r;
  EXPECT_EQ(r.find("line 13 "), std::string::npos) << r;
  EXPECT_EQ(r.find("quillonmere"), std::string::npos) << r;
  EXPECT_EQ(r.find(home + "/"), std::string::npos) << r;
}

// A user's name that is also a word of the report's labels ("build", "root",
// "game") is taken out of what the machine filled in, never out of the labels.
TEST_F(Build, TheReportKeepsItsLabelsWhateverTheUsersName) {
  for (const char* user : {"build", "root", "game"}) {
    env.set("USER", user);
    serveSetup(std::string("#!/bin/sh\necho 'hello ") + user + "'\nexit 3\n");
    app->build();
    runToEnd();
    ASSERT_EQ(app->scr, scFail);
    const std::string r = failureReport(*app);
    for (const char* label : {"\nreason: ", "\ngame folder: ", "\ngame files:", "\nbuild root: ",
                              "\nbuild log: ", "\nsetup command: ", "\n    hello <user>\n"})
      EXPECT_NE(r.find(label), std::string::npos) << user << ": " << label << "\nin\n" << r;
  }
}

TEST_F(Build, EndingsAndTheirReasons) {
  struct Case {
    std::string script;
    std::string reason;
    std::string code;
  };
  const Case cases[] = {
      {"echo 'Error: Setup stopped:   the game files are incomplete.  '\nexit 3",
       "The game files are incomplete.", "3"},
      {"echo 'Setup stopped: \u00e9crit trop t\u00f4t'\nexit 1", "\u00c9crit trop t\u00f4t", "1"},
      // No simple upper case for sharp s in UnicodeData: it stays.
      {"echo 'Setup stopped: \u00dfe fehlt'\nexit 1", "\u00dfe fehlt", "1"},
      {"echo 'Setup stopped:'\nexit 2", "The setup ended with exit code 2.", "2"},
      {"echo 'Setup stopped: first'\necho 'Setup stopped: second'\nexit 1", "Second", "1"},
      {"echo 'Setup stopped: no launchers'\necho more\nexit 0", "No launchers", "0"},
      {"echo fine", "", "0"},
      {"exit 7", "The setup ended with exit code 7.", "7"},
      // The marker far inside a line longer than a screen line keeps: still found.
      {"head -c 50000 /dev/zero | tr '\\0' a\n"
       "printf 'Setup stopped: lost in the middle%20000s\\n' ''\nexit 4",
       "Lost in the middle", "4"},
      // A "Setup stopped:" line redrawn by a carriage return is gone.
      {"echo 'Setup stopped: kept'\nprintf 'Setup stopped: redrawn\\rover\\n'\nexit 5", "Kept",
       "5"},
      // One that ends in a carriage return and a line feed, as a text from Windows does, is kept.
      {"printf 'Setup stopped: written on Windows\\r\\n'\nexit 6", "Written on Windows", "6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    serveSetup("#!/bin/sh\n" + c.script + "\n");
    app->build();
    runToEnd();
    EXPECT_EQ(app->scr, scFail);
    EXPECT_EQ(app->reason, c.reason);
    EXPECT_EQ(trailerCode(), c.code);
    EXPECT_EQ(lastNote(),
              "setup exit " + c.code + ": " + c.reason + " (its output: " + app->logPath + ")");
  }
}

// A setup that asks a question reads the end of its input at once (nothing
// answers it) and fails with its own reason; the build log says so after the
// command line.
TEST_F(Build, ASetupThatAsksAQuestionReadsNoAnswer) {
  serveSetup(
      "#!/bin/sh\n"
      "printf 'Overwrite the old build? [y/N] '\n"
      "read answer || { echo; echo 'Setup stopped: nobody answered the question.'; exit 2; }\n"
      "echo \"answered <$answer>\"\n");
  app->build();
  bool ended = waitFor(
      [this] {
        app->Update();
        return !running();
      },
      60s);
  if (!ended) {  // it waits for an answer: stop it
    app->cancel();
    app->awaitKills();
    runToEnd();
  }
  ASSERT_TRUE(ended) << "the setup still waits for an answer";
  EXPECT_EQ(app->scr, scFail);
  EXPECT_EQ(app->reason, "Nobody answered the question.");
  EXPECT_EQ(trailerCode(), "2");
  std::string log = buildLog();
  EXPECT_NE(log.find("\n> sh setup.sh --game " + game +
                     " --targets \n(the setup's input is empty: the installer answers no "
                     "questions)\nOverwrite the old build? [y/N] \nSetup stopped: nobody answered "
                     "the question.\n\n== exit code 2 after "),
            std::string::npos)
      << log;
}

TEST_F(Build, NothingTickedLeavesTheChoicesEmpty) {
  app->m.Setup["default"] = {"sh", "setup.sh", "--both={game}:{choices}"};
  serveSetup("#!/bin/sh\necho \"got $1\"\n");
  app->build();
  runToEnd();
  EXPECT_TRUE(linesHave("got --both=" + game + ":"));
  EXPECT_FALSE(linesHave("{choices}"));
}

TEST_F(Build, FailuresBeforeTheSetup) {
  // The project's archive is missing: one download line, the error, no more.
  app->m.Sources = {{assets, "v2", "tq-assets"}};
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_EQ(app->reason,
            "Could not download " + project + ". Check the internet connection and try again.");
  ASSERT_EQ(app->lines.size(), 3u);
  EXPECT_EQ(app->lines[0], "Downloading " + project + " (" + commit + ")");
  EXPECT_EQ(app->lines[1], "downloading " + project + ": 404 Not Found");
  EXPECT_EQ(host.count(FakeHost::archivePath(assets, "v2")), 0);
  EXPECT_EQ(trailerCode(), "-1");

  // No setup command for this system.
  serveSetup("#!/bin/sh\n");
  app->m.Sources.clear();
  app->m.Setup = {{"windows", {"powershell", "setup.ps1"}}};
  app->build();
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_EQ(app->reason, "This installer has no setup command for linux.");
  EXPECT_EQ(app->lines.back(), "");
  ASSERT_EQ(app->lines.size(), 3u);  // the download's lines only
  EXPECT_TRUE(app->lines[1].starts_with("Downloaded " + project + ": ")) << app->lines[1];
  EXPECT_EQ(trailerCode(), "-1");

  // A setup that cannot start.
  app->m.Setup = {{"default", {"no-such-setup-program", "x"}}};
  app->build();
  runToEnd();
  const std::string err = "exec: \"no-such-setup-program\": executable file not found in $PATH";
  EXPECT_EQ(app->scr, scFail);
  EXPECT_EQ(app->reason, "Could not start the setup: " + err);
  EXPECT_TRUE(linesHave("> no-such-setup-program x"));
  EXPECT_TRUE(linesHave(err));
  EXPECT_EQ(trailerCode(), "-1");
  EXPECT_EQ(lastNote(), "setup exit -1: Could not start the setup: " + err +
                            " (its output: " + app->logPath + ")");
}

TEST_F(Build, FoldersOutsideTheBuildRootAreRefusedBeforeAnyDownload) {
  struct Case {
    std::string repo, dir, shown;
  };
  const Case cases[] = {
      {assets, "../x", "../x"},     {assets, "a/../../x", "a/../../x"},
      {assets, "/tmp/x", "/tmp/x"}, {assets, "", ""},
      {assets, ".", "."},           {assets, "a/..", "a/.."},
      {"quarnvale/..", "", ".."},  // the project's own folder
  };
  serveSetup("#!/bin/sh\ntouch ran\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.repo + " " + c.dir);
    app->m.Repo = c.repo == assets ? project : c.repo;
    app->m.Sources.clear();
    if (c.repo == assets) app->m.Sources = {{assets, "v2", c.dir}};
    app->build();
    runToEnd();
    EXPECT_EQ(app->scr, scFail);
    EXPECT_EQ(app->lines[0], c.shown + ": a path outside the folder");
    EXPECT_EQ(app->reason, "The manifest puts " + c.shown + " outside the build folder.");
    EXPECT_EQ(host.total(), 0);
    EXPECT_EQ(trailerCode(), "-1");
  }
  EXPECT_FALSE(paths::fileExists(repoDir() + "/ran"));
}

// A build root where nothing can be written: a file, a folder under a file, a
// file system mounted read-only (mounting needs root). The reason names the
// folder and the error; no build log can be made, so "Open the log" is inactive.
TEST_F(Build, ABuildRootThatCannotBeWrittenSaysSo) {
  const std::string file = home.dir / "a file";
  paths::writeFile(file, "x", 0644);
  struct Case {
    std::string root, error;
  };
  std::vector<Case> cases = {{file, "mkdir " + file + ": File exists"},
                             {file + "/zemblo", "mkdir " + file + ": File exists"}};
  const std::string ro = home.dir / "read-only";
  paths::mkdirAll(ro);
  bool mounted =
      ::geteuid() == 0 && ::mount("tmpfs", ro.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
  if (mounted) cases.push_back({ro, "open " + ro + "/.zemblo-*.probe: Read-only file system"});
  serveSetup("#!/bin/sh\ntouch ran\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    app->st.Root = c.root;
    app->build();
    runToEnd();
    EXPECT_EQ(app->scr, scFail);
    EXPECT_EQ(app->reason, "Could not write to the build folder " + c.root + ": " + c.error + ".");
    EXPECT_TRUE(linesHave(c.error));
    EXPECT_EQ(app->logPath, "");
    EXPECT_EQ(lastNote(), "setup exit -1: " + app->reason);
    EXPECT_EQ(host.total(), 0);
    Canvas canvas(900, 580);
    app->Draw(canvas);
    canvas.flush();
    for (const hit& h : app->nextHits)
      EXPECT_FALSE(h.holds(288, 538)) << "\"Open the log\" is active";
    EXPECT_EQ(canvas.pixel(215, 525), panel);
  }
  if (mounted) ::umount2(ro.c_str(), MNT_DETACH);
}

// A line feed in the build root: the launcher log's entry for the run stays one
// line, the line feed written as \n.
TEST_F(Build, ALineFeedInTheBuildRootStaysInsideItsLogEntry) {
  root = app->st.Root = home.dir / "zem\nblo";
  serveSetup("#!/bin/sh\ntouch 'Go (zemblo).sh'\n");
  app->build();
  runToEnd();
  ASSERT_EQ(app->scr, scDone) << app->reason;
  EXPECT_EQ(lastNote(),
            "setup exit 0:  (its output: " + text::replaceAll(app->logPath, "\n", "\\n") + ")");
  std::istringstream in(slurp(::logPath()));
  for (std::string line; std::getline(in, line);)
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\S* .*)")))
        << line;
}

// "Change..." pressed, then the build: the folder dialog answers while the setup
// runs. The build ends in its own folders (its launchers, "built" recorded with
// its root); the answer is the next build's root. Twice: with a new root that is
// empty, and with one that already holds launchers of its own.
TEST_F(Build, ABuildRootAnsweredDuringTheBuildIsTheNextBuildsRoot) {
  for (bool holdsLaunchers : {false, true}) {
    SCOPED_TRACE(holdsLaunchers ? "the new root holds launchers" : "the new root is empty");
    TempDir bin, sync, other;
    ScopedEnv env;
    env.set("PATH", bin.path() + ":/usr/bin:/bin");
    const std::string newRoot = other / "elsewhere";
    if (holdsLaunchers) other.write("elsewhere/tq-zemblo/Old (zemblo).sh", "");
    // The dialog answers once the setup has started; the setup waits for the
    // answer to be applied, then leaves a launcher (waits are capped at 30 s).
    bin.write("zenity",
              "#!/bin/sh\ni=0\nwhile [ ! -e '" + sync / "running" +
                  "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\necho '" + newRoot +
                  "'\n",
              0755);
    serveSetup("#!/bin/sh\ntouch '" + sync / "running" + "'\ni=0\nwhile [ ! -e '" +
               sync / "answered" +
               "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
               "touch 'Play (zemblo).sh'\n");
    app->st.Root = root;
    app->chooseRoot();
    app->build();
    ASSERT_TRUE(waitFor([this, &newRoot] {
      app->Update();
      return app->st.Root == newRoot;
    })) << "no answer";
    EXPECT_TRUE(running());
    EXPECT_EQ(app->scr, scWork);
    sync.write("answered", "");
    runToEnd();

    EXPECT_EQ(app->scr, scDone) << app->reason;
    EXPECT_EQ(app->reason, "");
    EXPECT_EQ(app->launchers, std::vector<std::string>{repoDir() + "/Play (zemblo).sh"});
    EXPECT_EQ(app->launchersIn, repoDir());  // what the done screen says and opens
    EXPECT_EQ(lastNote(), "setup exit 0:  (its output: " + app->logPath + ")");
    EXPECT_EQ(app->st.Root, newRoot);
    EXPECT_EQ(app->st.Built, commit);
    state saved;
    ASSERT_FALSE(decodeState(slurp(app->stPath), saved));
    EXPECT_EQ(saved.Root, root);
    EXPECT_EQ(saved.Built, commit);

    // The next build is built in the new root and saves it.
    app->build();
    runToEnd();
    ASSERT_EQ(app->scr, scDone) << app->reason;
    const std::string next = paths::join(newRoot, "tq-zemblo");
    std::vector<std::string> there{next + "/Play (zemblo).sh"};
    if (holdsLaunchers) there.insert(there.begin(), next + "/Old (zemblo).sh");
    EXPECT_EQ(app->launchers, there);
    EXPECT_EQ(app->launchersIn, next);
    EXPECT_EQ(paths::dir(app->logPath), paths::join(newRoot, "logs"));
    ASSERT_FALSE(decodeState(slurp(app->stPath), saved));
    EXPECT_EQ(saved.Root, newRoot);
  }
}

TEST_F(Build, NothingHappensWithoutTheGame) {
  app->st.Game = home.dir / "elsewhere";
  app->build();
  EXPECT_EQ(app->scr, scStart);
  EXPECT_FALSE(running());
  EXPECT_EQ(app->logPath, "");
  EXPECT_FALSE(paths::isDir(paths::join(root, "logs")));
  EXPECT_EQ(host.total(), 0);
}

// A setup that prints a progress line and waits, with a child, to be killed.
const std::string waitingSetup =
    "#!/bin/sh\n"
    "echo $$ >setup.pid\n"
    "sleep 120 &\n"
    "echo $! >child.pid\n"
    "echo '[1/2] Waiting'\n"
    "wait\n";

TEST_F(Build, CancelDuringTheSetup) {
  serveSetup(waitingSetup);
  app->build();
  ASSERT_TRUE(waitForLine("Waiting"));
  long setupPid = std::stol(slurp(repoDir() + "/setup.pid"));
  long childPid = std::stol(slurp(repoDir() + "/child.pid"));

  app->cancel();
  EXPECT_EQ(app->scr, scStart);
  EXPECT_EQ(app->msg, "Stopped. Build again to carry on: finished steps are kept.");
  app->awaitKills();
  EXPECT_TRUE(gone(setupPid));
  EXPECT_TRUE(gone(childPid));

  runToEnd();
  EXPECT_EQ(app->scr, scStart);  // no later screen change
  EXPECT_EQ(trailerCode(), "-2");
  EXPECT_EQ(app->reason, "The setup ended with exit code -2.");
  EXPECT_EQ(lastNote(),
            "setup exit -2: The setup ended with exit code -2. (its output: " + app->logPath + ")");
}

// A setup's line that comes while a frame holds the lock, after which the setup
// falls silent, waits in the backlog: no later piece takes it in, the next tick
// does.
TEST_F(Build, ALineThatFindsTheLockTakenShowsOnTheNextTick) {
  serveSetup(
      "#!/bin/sh\n"
      "while [ ! -f go ]; do sleep 0.05; done\n"
      "echo '[1/2] Waiting'\n"
      "sleep 120 &\n"
      "wait\n");
  app->build();
  ASSERT_TRUE(waitFor([this] {
    std::lock_guard<std::mutex> l(app->mu);
    return app->pid != 0;
  }));
  {
    std::lock_guard<std::mutex> frame(app->mu);
    paths::writeFile(repoDir() + "/go", "", 0644);
    ASSERT_TRUE(waitFor([this] {
      std::lock_guard<std::mutex> l(app->backlogMu);
      return app->backlog.find("Waiting") != std::string::npos;
    }));
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(linesHave("Waiting"));
  EXPECT_TRUE(waitForLine("Waiting"));
  app->cancel();
  app->awaitKills();
  runToEnd();
}

// A flood of output is written to the build log in large pieces; once the setup
// falls quiet, everything it printed is in the log, in order, while it runs on.
TEST_F(Build, WhatASetupPrintedIsInTheLogWhileItIsQuiet) {
  serveSetup(
      "#!/bin/sh\n"
      "awk 'BEGIN { for (i = 0; i < 4000; i++) printf \"line %d of the flood\\n\", i }'\n"
      "echo 'quiet now'\n"
      "sleep 120 &\n"
      "wait\n");
  app->build();
  ASSERT_TRUE(waitFor([this] { return buildLog().find("quiet now\n") != std::string::npos; }))
      << "the end of the output never reached the log";
  std::string want;
  for (int i = 0; i < 4000; i++) want += "line " + std::to_string(i) + " of the flood\n";
  want += "quiet now\n";
  std::string log = buildLog();
  size_t at = log.find("line 0 of the flood");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(log.substr(at), want);
  EXPECT_TRUE(running());
  app->cancel();
  app->awaitKills();
  runToEnd();
}

TEST_F(Build, CancelDuringADownloadThatStalls) {
  serveSetup("#!/bin/sh\ntouch ran\n");
  host.stall(projectPath(), 64, 600);
  app->m.Sources = {{assets, "v2", "tq-assets"}};
  app->build();
  ASSERT_TRUE(waitFor([this] { return host.count(projectPath()) == 1; }));
  std::this_thread::sleep_for(200ms);  // into the stalled body

  app->cancel();
  EXPECT_EQ(app->scr, scStart);
  runToEnd(20s);  // far below the stall: the transfer was aborted
  EXPECT_EQ(app->scr, scStart);
  EXPECT_EQ(trailerCode(), "-2");
  EXPECT_EQ(host.count(FakeHost::archivePath(assets, "v2")), 0);
  EXPECT_FALSE(linesHave("> sh"));
  EXPECT_FALSE(paths::fileExists(repoDir() + "/ran"));
  EXPECT_EQ(app->reason, "The setup ended with exit code -2.");
  EXPECT_EQ(paths::list(home.tmp), std::vector<std::string>()) << "the partial archive was left";
}

// fatal ends the process at once, with a download still writing its archive:
// the archive goes all the same (checked in a child process that dies so).
TEST_F(Build, TheFatalPathRemovesThePartialArchive) {
  home.env.set("DISPLAY", std::nullopt);  // no error box to wait for
  home.env.set("WAYLAND_DISPLAY", std::nullopt);
  serveSetup("#!/bin/sh\ntouch ran\n");
  host.stall(projectPath(), 64, 600);
  app->build();
  ASSERT_TRUE(waitFor([this] { return !paths::list(home.tmp).empty(); }));
  std::vector<std::string> archive = paths::list(home.tmp);
  ASSERT_EQ(archive.size(), 1u);
  EXPECT_TRUE(archive[0].starts_with("zemblo-") && archive[0].ends_with(".zip")) << archive[0];
  EXPECT_EXIT(fatal(Error::make("a fault mid-download")), ::testing::ExitedWithCode(1),
              "a fault mid-download");
  EXPECT_EQ(paths::list(home.tmp), std::vector<std::string>()) << "the partial archive was left";
  app->cancel();
  runToEnd(20s);
}

// The temporary files of entries being unpacked in the folder.
std::vector<std::string> partsIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& n : paths::list(folder))
    if (n.starts_with(".zemblo-") && n.ends_with(".part")) found.push_back(n);
  return found;
}

// The project's archive ending with a file of 1 GiB of zeros (a megabyte packed),
// which takes seconds to unpack.
void serveLargeEntry(FakeHost& host, const std::string& commit) {
  ZipEntry big = fileEntry("tq-zemblo-x/big", "");
  big.zeros = uint64_t(1) << 30;
  host.archive(
      project, commit,
      {dirEntry("tq-zemblo-x/"), fileEntry("tq-zemblo-x/setup.sh", "touch ran\n", 0755), big});
}

TEST_F(Build, CancelDuringTheUnpackingStopsItAtOnce) {
  serveLargeEntry(host, commit);
  app->build();
  ASSERT_TRUE(waitFor([this] { return !partsIn(repoDir()).empty(); }, 60s))
      << "the large entry was never being unpacked";
  const auto cancelled = std::chrono::steady_clock::now();
  app->cancel();
  runToEnd(20s);
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - cancelled).count();
  std::printf("[   FIGURE ] the build ended %.3f s after the Cancel\n", took);
  EXPECT_EQ(app->scr, scStart);
  EXPECT_EQ(trailerCode(), "-2");
  EXPECT_FALSE(paths::fileExists(repoDir() + "/big")) << "the unpacking went on to the end";
  EXPECT_EQ(partsIn(repoDir()), std::vector<std::string>()) << "the partial file was left";
  EXPECT_FALSE(linesHave("> sh"));
  EXPECT_FALSE(paths::fileExists(repoDir() + "/ran"));
}

// fatal ends the process at once, with an entry still being unpacked: its
// temporary file goes all the same (checked in a child process that dies so).
TEST_F(Build, TheFatalPathRemovesAPartlyUnpackedFile) {
  home.env.set("DISPLAY", std::nullopt);  // no error box to wait for
  home.env.set("WAYLAND_DISPLAY", std::nullopt);
  serveLargeEntry(host, commit);
  app->build();
  ASSERT_TRUE(waitFor([this] { return !partsIn(repoDir()).empty(); }, 60s))
      << "the large entry was never being unpacked";
  EXPECT_EXIT(fatal(Error::make("a fault mid-unpacking")), ::testing::ExitedWithCode(1),
              "a fault mid-unpacking");
  EXPECT_EQ(partsIn(repoDir()), std::vector<std::string>()) << "the partial file was left";
  app->cancel();
  runToEnd(20s);
}

TEST_F(Build, ABuildPressedWhileACancelledOneEndsStartsAfterIt) {
  // The first run waits; any later run finishes with a launcher.
  serveSetup("[ -f first ] && { touch 'Go (zemblo).sh'; exit 0; }\ntouch first\n" + waitingSetup);
  app->build();
  ASSERT_TRUE(waitForLine("Waiting"));
  app->cancel();
  app->build();  // the cancelled task has not ended yet
  EXPECT_EQ(app->scr, scStart);
  EXPECT_TRUE(app->buildQueued);

  ASSERT_TRUE(waitFor([this] {
    app->Update();
    return app->scr == scWork;
  }));
  runToEnd();
  EXPECT_EQ(app->scr, scDone);
  EXPECT_EQ(app->launchers, std::vector<std::string>{repoDir() + "/Go (zemblo).sh"});
  std::string log = slurp(::logPath());
  size_t cancelled = log.find("setup exit -2:"), built = log.find("setup exit 0:");
  EXPECT_NE(cancelled, std::string::npos);
  EXPECT_NE(built, std::string::npos);
  EXPECT_LT(cancelled, built);
}

TEST_F(Build, ExitCodesKeepAllTheirBitsAndTheMarksStayApart) {
  // Windows exit codes are 32-bit unsigned; the cancel mark is no exit code.
  struct Case {
    buildEnd end;
    int screen;
    std::string code;
  };
  const Case cases[] = {
      {buildEnd::exit(0xFFFFFFFE), scFail, "4294967294"},
      {buildEnd::exit(0xC0000005), scFail, "3221225477"},
      {buildEnd::exit(0x80000000), scFail, "2147483648"},
      {buildEnd::exit(0xFFFFFFFF), scFail, "4294967295"},
      {buildEnd::exit(7), scFail, "7"},
      {buildEnd{}, scFail, "-1"},
      {{buildEnd::cancelled, 0}, scWork, "-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string path = home.dir / ("logs/" + c.code + ".log");
    paths::mkdirAll(home.dir / "logs");
    buildJob job{app->m, commit, app->st, std::make_shared<std::atomic<bool>>(false)};
    app->logPath = path;
    app->scr = scWork;
    app->reason.clear();
    app->start = std::chrono::system_clock::now();
    {
      std::lock_guard<std::mutex> l(app->mu);
      app->buildRunning = true;
    }
    app->finish(job, c.end, createBuildLog(path).value.release());
    app->Update();
    EXPECT_EQ(app->scr, c.screen);
    const std::string reason = "The setup ended with exit code " + c.code + ".";
    EXPECT_EQ(app->reason, reason);
    EXPECT_EQ(trailerCode(), c.code);
    EXPECT_EQ(lastNote(), "setup exit " + c.code + ": " + reason + " (its output: " + path + ")");
  }
}

TEST_F(Build, ADetachedProcessHoldingTheTerminalDoesNotHoldTheBuild) {
  serveSetup(
      "#!/bin/sh\n"
      "setsid sleep 300 &\n"
      "echo $! >daemon.pid\n"
      "sleep 1\n"
      "echo '[2/2] done'\n"
      "touch 'Go (zemblo).sh'\n"
      "exit 0\n");
  app->build();
  runToEnd();
  long daemon = std::stol(slurp(repoDir() + "/daemon.pid"));
  EXPECT_EQ(app->scr, scDone);
  EXPECT_EQ(app->stepText, "done");
  EXPECT_FALSE(gone(daemon)) << "the detached process was ended";
  std::string log = buildLog();
  EXPECT_NE(log.find("\n[2/2] done\n\n== a process the setup started is still running; it was "
                     "left alone\n\n== exit code 0 after "),
            std::string::npos)
      << log;
  ::kill(pid_t(daemon), SIGKILL);
}

TEST_F(Build, ABuildWithoutAThreadEndsOnTheFailureScreen) {
  // No thread can be made once new threads ask for more stack than there is
  // address space.
  pthread_attr_t old, huge;
  ASSERT_EQ(pthread_getattr_default_np(&old), 0);
  pthread_attr_init(&huge);
  pthread_attr_setstacksize(&huge, size_t(1) << 50);
  ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
  app->build();
  pthread_setattr_default_np(&old);
  pthread_attr_destroy(&huge);
  pthread_attr_destroy(&old);

  EXPECT_EQ(app->scr, scWork);
  runToEnd();
  EXPECT_EQ(app->scr, scFail);
  EXPECT_TRUE(std::regex_match(app->reason, std::regex("Could not start the build: .+\\.")))
      << app->reason;
  EXPECT_EQ(trailerCode(), "-1");
  EXPECT_EQ(lastNote(), "setup exit -1: " + app->reason + " (its output: " + app->logPath + ")");
  EXPECT_EQ(host.total(), 0);

  serveSetup("#!/bin/sh\ntouch 'Go (zemblo).sh'\n");
  app->build();  // threads again: the build runs
  runToEnd();
  EXPECT_EQ(app->scr, scDone);
}

// A kill that ends the tree at once but takes its time to return, as one that
// waits for a stubborn tree does.
class SlowKill {
 public:
  explicit SlowKill(App& a) {
    a.killTree = [this](int64_t pid) {
      term::Kill(pid);
      std::unique_lock<std::mutex> l(mu_);
      killed_ = true;
      cv_.notify_all();
      cv_.wait_for(l, 120s, [this] { return released_; });
    };
  }
  ~SlowKill() { release(); }
  bool killed() {
    std::lock_guard<std::mutex> l(mu_);
    return killed_;
  }
  void release() {
    std::lock_guard<std::mutex> l(mu_);
    released_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool killed_ = false, released_ = false;
};

const std::string stubbornSetup =
    "#!/bin/sh\n"
    "trap '' TERM\n"
    "echo '[1/2] Waiting'\n"
    "while :; do sleep 1; done\n";

TEST_F(Build, CancelLeavesTheKillToAnotherThreadAndTheFrameLoopGoesOn) {
  serveSetup(stubbornSetup);
  SlowKill slow(*app);
  app->build();
  ASSERT_TRUE(waitForLine("Waiting"));
  app->cancel();
  EXPECT_EQ(app->scr, scStart);  // at once
  EXPECT_EQ(app->msg, "Stopped. Build again to carry on: finished steps are kept.");
  ASSERT_TRUE(waitFor([&] { return slow.killed(); }));
  long long frame = app->frame;
  for (int i = 0; i < 5; i++) EXPECT_TRUE(app->Update());
  EXPECT_EQ(app->frame, frame + 5);
  runToEnd();  // the tree is gone, the build ends while the kill still returns
  EXPECT_EQ(trailerCode(), "-2");
  slow.release();
  app->awaitKills();
}

TEST_F(Build, ClosingEndsTheLoopAtOnceAndTheKillIsAwaited) {
  serveSetup(stubbornSetup);
  SlowKill slow(*app);
  TestHost window;
  app->build();
  ASSERT_TRUE(waitForLine("Waiting"));
  app->host = &window;
  window.close = true;
  EXPECT_FALSE(app->Update());
  app->host = nullptr;
  ASSERT_TRUE(waitFor([&] { return slow.killed(); }));
  auto awaited = std::async(std::launch::async, [this] { app->awaitKills(); });
  EXPECT_EQ(awaited.wait_for(300ms), std::future_status::timeout) << "the kill was not awaited";
  slow.release();
  EXPECT_EQ(awaited.wait_for(60s), std::future_status::ready);
}

}  // namespace
