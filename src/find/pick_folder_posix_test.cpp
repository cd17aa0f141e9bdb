/*
 * Checks the command folderDialog builds, without starting a dialog. The search path is cut down
 * to one temporary folder, so whether a zenity lies in it decides which program is named.
 */
#include <gtest/gtest.h>

#include "find/pick_folder.h"
#include "test_env.h"

namespace {

// The environment's PICK_TITLE entries.
std::vector<std::string> titleEntries(const std::vector<std::string>& env) {
  std::vector<std::string> found;
  // Gathering every match, not just the first, reveals a stale entry left beside the new one.
  for (const std::string& e : env)
    if (e.rfind("PICK_TITLE=", 0) == 0) found.push_back(e);
  return found;
}

}  // namespace

TEST(FolderDialog, ZenityElseKdialogWithTheTitleInItsEnvironment) {
  IsolatedHome h;
  TempDir bin;
  ScopedEnv env;
  env.set("PATH", bin.path());
  env.set("PICK_TITLE", "stale");

  // No zenity on the search path: kdialog, starting in the home folder.
  term::Command c = folderDialog("Where to build it");
  EXPECT_EQ(c.name, "kdialog");
  EXPECT_EQ(c.args, (std::vector<std::string>{"--getexistingdirectory", h.home, "--title",
                                              "Where to build it"}));
  ASSERT_TRUE(c.env.has_value());
  EXPECT_EQ(titleEntries(*c.env), std::vector<std::string>{"PICK_TITLE=Where to build it"});

  // Titles are single arguments, whatever they hold.
  bin.write("zenity", "#!/bin/sh\n", 0755);
  // The program is looked up on each call, so the script just written is found without any other
  // change.
  c = folderDialog("-x; $(rm) \"quoted\"");
  EXPECT_EQ(c.name, "zenity");
  EXPECT_EQ(c.args, (std::vector<std::string>{"--file-selection", "--directory",
                                              "--title=-x; $(rm) \"quoted\""}));
  ASSERT_TRUE(c.env.has_value());
  EXPECT_EQ(titleEntries(*c.env), std::vector<std::string>{"PICK_TITLE=-x; $(rm) \"quoted\""});
}
