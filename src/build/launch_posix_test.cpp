/*
 * Runs the launching and shortcut code against small shell scripts and a temporary home, then
 * inspects the files they leave behind. Started processes are not waited for by play and open, so
 * those tests poll for a marker file that the script writes. The Desktop fixture replaces PATH
 * with a folder of its own, which lets each test decide what xdg-user-dir answers. App::desktop is
 * then judged by its message, the entries' text and their modes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/app.h"
#include "build/launch.h"
#include "core/paths.h"
#include "test_env.h"

namespace {

// Waits up to ten seconds for a file to appear; its contents, or empty.
std::string waitForFile(const std::string& p) {
  // A shell redirection creates the file before printf fills it, hence the short pause once it
  // exists.
  waitFor([&] { return paths::fileExists(p); }, std::chrono::seconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the writer finish
  return slurp(p);
}

// The ".desktop" files anywhere under the folder.
int entriesUnder(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    n += e.path().extension() == ".desktop";
  return n;
}

// Gives 0 when stat fails, which cannot pass for the expected 0755.
unsigned modeOf(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(LaunchCommands, PlayAndOpen) {
  term::Command play = playCommand("/home/p/zemblo/x/My Game (zemblo).sh");
  EXPECT_EQ(play.name, "/bin/sh");
  EXPECT_EQ(play.args, (std::vector<std::string>{"/home/p/zemblo/x/My Game (zemblo).sh"}));
  EXPECT_EQ(play.dir, "/home/p/zemblo/x");
  EXPECT_FALSE(play.env);

  term::Command o = openCommand("/home/p/zemblo/x");
  EXPECT_EQ(o.name, "xdg-open");
  EXPECT_EQ(o.args, (std::vector<std::string>{"/home/p/zemblo/x"}));
  EXPECT_EQ(openCommand("-x").args, (std::vector<std::string>{"./-x"}));
}

TEST(Play, RunsTheLauncherInItsFolder) {
  TempDir t;
  std::string marker = t / "marker";
  // Not executable: it is handed to /bin/sh.
  std::string p = t.write("build folder/My Game (zemblo).sh",
                          "printf '%s\\n' \"$(pwd)\" \"$0\" \"$#\" > '" + marker + "'\n", 0644);
  App a;
  a.play(p);
  EXPECT_EQ(a.msg, "");
  // printf reuses its format for each argument, giving three lines: the working folder, the
  // script's path as $0, and 0 arguments.
  EXPECT_EQ(waitForFile(marker), t / "build folder" + "\n" + p + "\n0\n");
}

TEST(Play, AFailedStartIsReported) {
  TempDir t;
  App a;
  a.play(t / "gone/Game (zemblo).sh");
  // The folder "gone" was never made, so the start fails at chdir. rfind from position 0 is a
  // prefix test that leaves the system's wording open.
  EXPECT_EQ(a.msg.rfind("Could not start it: chdir " + t / "gone" + ": ", 0), 0u) << a.msg;
}

TEST(Open, HandsThePathToTheOpenerAndReportsNothing) {
  TempDir t;
  ScopedEnv env;
  std::string seen = t / "seen";
  // The exit code 4 goes unnoticed: open returns nothing, and its waiter thread drops the result.
  t.write("bin/xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen + "'\nexit 4\n", 0755);
  env.set("PATH", t / "bin");
  open(t / "no such file");
  EXPECT_EQ(waitForFile(seen), t / "no such file");

  env.set("PATH", t / "empty");
  open(t / "no such file");  // no opener at all: nothing happens
}

class Desktop : public ::testing::Test {
 protected:
  Desktop() {
    a.m.Repo = "quarnvale/oszmar-zemblo";
    build = h.dir / "zemblo/oszmar-zemblo";
    a.launchers = {build + "/Run Me (zemblo).sh", build + "/Tools (zemblo).sh"};
    apps = h.home + "/.local/share/applications";
    // Only this folder is searched, so a real xdg-user-dir on the machine is not found and the
    // lookup fails until userDir writes one.
    env.set("PATH", h.dir / "bin");
  }
  // An xdg-user-dir on PATH that prints this (and exits with this code).
  void userDir(const std::string& out, int code = 0) {
    h.dir.write("bin/xdg-user-dir",
                "#!/bin/sh\nprintf '%s' '" + out + "'\nexit " + std::to_string(code) + "\n", 0755);
  }
  // Spelled out rather than built with desktopEntry, so the format itself is checked. The name
  // keeps its "(zemblo)", and only Exec is quoted.
  std::string entry(const std::string& name) {
    return "[Desktop Entry]\nType=Application\nName=" + name + " (zemblo)\nExec=\"" + build + "/" +
           name + " (zemblo).sh\"\nPath=" + build + "\nTerminal=false\n";
  }

  IsolatedHome h;
  ScopedEnv env;
  App a;
  std::string build, apps;
};

const char* done = "The shortcuts are in your applications menu and on the desktop.";

TEST_F(Desktop, WritesToTheApplicationsMenuAndTheDesktop) {
  std::string desk = h.home + "/Desk top";
  paths::mkdirAll(desk);
  // The outer blanks and line feeds must be trimmed away while the space inside "Desk top" stays.
  userDir("  " + desk + "\n\n");
  paths::mkdirAll(apps);
  // The longer old text shows that nothing of it is left over, and its 0644 that an existing
  // file's mode is raised too.
  paths::writeFile(apps + "/oszmar-zemblo-run-me-zemblo.desktop", "old text, much longer", 0644);
  // This mask would cut a new file's 0755 down to 0700; the chmod in writeShortcut restores the
  // full mode.
  mode_t old = ::umask(077);
  a.desktop();
  ::umask(old);
  EXPECT_EQ(a.msg, done);
  for (const std::string& d : {apps, desk}) {
    // The stem "Run Me (zemblo)" becomes the slug "run-me-zemblo", placed after the repository's
    // name.
    EXPECT_EQ(paths::list(d), (std::vector<std::string>{"oszmar-zemblo-run-me-zemblo.desktop",
                                                        "oszmar-zemblo-tools-zemblo.desktop"}));
    EXPECT_EQ(slurp(d + "/oszmar-zemblo-run-me-zemblo.desktop"), entry("Run Me"));
    EXPECT_EQ(slurp(d + "/oszmar-zemblo-tools-zemblo.desktop"), entry("Tools"));
    EXPECT_EQ(modeOf(d + "/oszmar-zemblo-run-me-zemblo.desktop"), 0755u);
    EXPECT_EQ(modeOf(d + "/oszmar-zemblo-tools-zemblo.desktop"), 0755u);
  }
}

TEST_F(Desktop, OnlyTheApplicationsMenuWithoutADesktopFolder) {
  struct Case {
    const char* what;
    // The cases share one fixture and run in order. The first needs PATH without a script, so it
    // must stay first; the later ones overwrite the script before them.
    std::function<void()> setUp;
  } cases[] = {
      {"no xdg-user-dir", [] {}},
      {"a folder that does not exist", [&] { userDir(h.home + "/Desktop"); }},
      {"a failing xdg-user-dir",
       [&] {
         // The folder exists here, so only the exit code 1 rules it out.
         paths::mkdirAll(h.home + "/D");
         userDir(h.home + "/D", 1);
       }},
      {"empty output", [&] { userDir(""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    a.desktop();
    EXPECT_EQ(a.msg, done);
    EXPECT_EQ(paths::list(apps).size(), 2u);
    // Counting through the whole home shows that no entry landed elsewhere, such as in "D";
    // repeated runs replace the same two files.
    EXPECT_EQ(entriesUnder(h.home), 2);
  }
}

TEST_F(Desktop, AFailedWriteStopsWithTheError) {
  paths::mkdirAll(h.home + "/.local");
  paths::writeFile(h.home + "/.local/share", "", 0644);  // a file where a folder belongs
  a.desktop();
  // The failed mkdirAll is ignored, so the error comes from writing the first launcher's entry,
  // and the second launcher is not tried.
  EXPECT_EQ(a.msg, "Could not make the shortcuts: open " + apps +
                       "/oszmar-zemblo-run-me-zemblo.desktop: Not a directory");
}

}  // namespace
