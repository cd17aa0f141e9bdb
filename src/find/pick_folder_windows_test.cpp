/*
 * Checks the command folderDialog builds, without starting PowerShell. The old title is set under
 * a lower-case name because Windows ignores case in variable names, so the new entry has to
 * replace it.
 */
#include <gtest/gtest.h>
#include <string.h>

#include "find/pick_folder.h"
#include "test_env.h"

namespace {

// The environment's PICK_TITLE entries, the name compared without case.
std::vector<std::string> titleEntries(const std::vector<std::string>& env) {
  std::vector<std::string> found;
  // The 11 is the length of "PICK_TITLE=", so the comparison stops before the value.
  for (const std::string& e : env)
    if (_strnicmp(e.c_str(), "PICK_TITLE=", 11) == 0) found.push_back(e);
  return found;
}

}  // namespace

TEST(FolderDialog, HiddenPowerShellWithTheTitleInItsEnvironment) {
  ScopedEnv env;
  env.set("pick_title", "stale");
  term::Command c = folderDialog("Where to build it");
  EXPECT_EQ(c.name, "powershell");
  // The title appears in no argument; the fixed script reads it from the environment.
  EXPECT_EQ(c.args, (std::vector<std::string>{
                        "-NoProfile", "-STA", "-Command",
                        "Add-Type -AssemblyName System.Windows.Forms; $d = New-Object "
                        "System.Windows.Forms.FolderBrowserDialog; $d.Description = "
                        "$env:PICK_TITLE; if ($d.ShowDialog() -eq 'OK') { $d.SelectedPath }"}));
  EXPECT_TRUE(c.hidden);
  ASSERT_TRUE(c.env.has_value());
  EXPECT_EQ(titleEntries(*c.env), std::vector<std::string>{"PICK_TITLE=Where to build it"});
}
