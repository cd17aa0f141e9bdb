/*
 * Runs real shell commands through Command and checks what comes back: captured output, exit
 * codes, working folder, environment and error texts. Run covers the whole life of a child in one
 * call, while Start hands back a running child whose Wait gives the code. Several tests change
 * this process's own environment, which all tests in the binary share, so they unset their
 * variables at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "spawn_posix.h"
#include "term.h"

namespace {

TEST(Command, RunCapturesOutputAndExitCode) {
  struct {
    const char* script;
    std::string out;
    int code;
  } cases[] = {
      {"echo out; echo err >&2", "out\n", 0},
      {"printf 'a\\nb'; exit 7", "a\nb", 7},
      {"exit 255", "", 255},
      {"kill -TERM $$", "", 143},
      {"cat; echo read nothing", "read nothing\n", 0},  // standard input is empty
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(term::Command("sh", {"-c", c.script}).Run(&out, err), c.code) << c.script << err;
    EXPECT_EQ(out, c.out) << c.script;
  }
}

TEST(Command, RunsInItsFolderWithItsEnvironment) {
  term::Command c("sh", {"-c", "pwd; printf '%s|%s\\n' \"$ZEMBLO_ONE\" \"$HOME\""});
  c.dir = "/";
  // The list has no PATH entry; pwd and printf are normally built into the shell, so the script
  // doesn't need one.
  c.env = std::vector<std::string>{"ZEMBLO_ONE=1", "HOME=/nowhere"};
  std::string out, err;
  EXPECT_EQ(c.Run(&out, err), 0) << err;
  EXPECT_EQ(out, "/\n1|/nowhere\n");
}

TEST(Command, EnvWithReplacesAnExistingEntry) {
  setenv("ZEMBLO_SOME", "old", 1);
  std::vector<std::string> env = term::EnvWith("ZEMBLO_SOME", "new value");
  // Exactly one entry may remain, since a leftover "old" beside the new value would leave it open
  // which one a child reads.
  EXPECT_EQ(std::count_if(env.begin(), env.end(),
                          [](const std::string& e) { return e.starts_with("ZEMBLO_SOME="); }),
            1);
  EXPECT_NE(std::find(env.begin(), env.end(), "PATH=" + std::string(getenv("PATH"))), env.end());

  term::Command c("sh", {"-c", "printf %s \"$ZEMBLO_SOME,$ZEMBLO_ADDED\""});
  c.env = term::EnvWith("ZEMBLO_SOME", "new value");
  c.env->push_back("ZEMBLO_ADDED=added");
  std::string out, err;
  EXPECT_EQ(c.Run(&out, err), 0) << err;
  EXPECT_EQ(out, "new value,added");
  unsetenv("ZEMBLO_SOME");
}

// A variable set for this process alone: the program's own libraries read the
// new value, its children the one it had before, or none.
TEST(Command, AVariableSetForThisProcessStaysOutOfItsChildren) {
  struct {
    const char* name;
    const char* before;  // null: unset
    const char* child;   // what a child prints
  } cases[] = {
      {"ZEMBLO_OWN_NEW", nullptr, "unset"},
      {"ZEMBLO_OWN_OLD", "the player's", "the player's"},
  };
  for (const auto& c : cases) {
    if (c.before) setenv(c.name, c.before, 1);
    term::SetForThisProcess(c.name, "/dev/null");
    term::SetForThisProcess(c.name, "/dev/null");  // twice: the first value is still the one kept
    EXPECT_STREQ(getenv(c.name), "/dev/null");
    // The form ${NAME-unset} gives "unset" only for a variable that doesn't exist; one set to an
    // empty text would print nothing.
    std::string script = std::string("printf %s \"${") + c.name + "-unset}\"";
    std::string out, err;
    EXPECT_EQ(term::Command("sh", {"-c", script}).Run(&out, err), 0) << err;
    EXPECT_EQ(out, c.child) << c.name;
    // An environment list built for a child must leave out the private value too, even when
    // another variable is the one being changed.
    std::vector<std::string> env = term::EnvWith("ZEMBLO_OTHER", "x");
    EXPECT_EQ(std::count(env.begin(), env.end(), std::string(c.name) + "=/dev/null"), 0);
    unsetenv(c.name);
  }
}

TEST(Command, StartAndWait) {
  std::string err;
  auto r = term::Command("sh", {"-c", "exit 9"}).Start(err);
  // ASSERT stops the test here, before a null r is dereferenced below.
  ASSERT_TRUE(r) << err;
  EXPECT_GT(r->Pid, 0);
  EXPECT_EQ(r->Wait(), 9);
}

TEST(Command, NotFound) {
  std::string out = "untouched", err;
  EXPECT_FALSE(term::Command("no-such-tool-zemblo", {}).Run(&out, err).has_value());
  EXPECT_EQ(err, "exec: \"no-such-tool-zemblo\": executable file not found in $PATH");
  EXPECT_FALSE(term::Command("no-such-tool-zemblo", {}).Start(err));
  term::Command bad("true", {});
  bad.dir = "/no/such/folder";
  EXPECT_FALSE(bad.Run(nullptr, err).has_value());
  EXPECT_EQ(err, "chdir /no/such/folder: No such file or directory");
}

TEST(Command, UnwaitedChildLeavesNoZombie) {
  std::string err;
  int64_t pid;
  {
    auto r = term::Command("true", {}).Start(err);
    ASSERT_TRUE(r) << err;
    pid = r->Pid;
  }
  // An exited child keeps its /proc entry until it is reaped, so the entry's disappearance is the
  // proof. Polls for about 5 seconds at most: 500 rounds of 10 ms.
  for (int i = 0; i < 500 && std::filesystem::exists("/proc/" + std::to_string(pid)); ++i) {
    usleep(10000);
  }
  EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
}

}  // namespace
