/*
 * Compares the program, arguments, folder and environment of the commands that play, open and make
 * shortcuts, without running them.
 */
#include <gtest/gtest.h>

#include "build/launch.h"

namespace {

TEST(LaunchCommands, PlayOpenAndShortcutsOnWindows) {
  term::Command play = playCommand("C:\\Users\\p\\zemblo\\x\\My Game (zemblo).cmd");
  EXPECT_EQ(play.name, "cmd");
  // The empty argument is start's title: the name with spaces follows as one argument.
  EXPECT_EQ(play.args, (std::vector<std::string>{"/c", "start", "", "My Game (zemblo).cmd"}));
  // The path is split: cmd gets only the file name and finds it because it starts in this folder.
  EXPECT_EQ(play.dir, "C:\\Users\\p\\zemblo\\x");
  EXPECT_TRUE(play.hidden);

  term::Command o = openCommand("C:\\Users\\p\\zemblo\\x");
  EXPECT_EQ(o.name, "rundll32");
  EXPECT_EQ(o.args,
            (std::vector<std::string>{"url.dll,FileProtocolHandler", "C:\\Users\\p\\zemblo\\x"}));
  EXPECT_TRUE(o.hidden);

  term::Command s = shortcutCommand({"C:\\b\\A (zemblo).cmd", "C:\\b\\B (zemblo).bat"});
  EXPECT_EQ(s.name, "powershell");
  // The script is the same whatever the launchers are; a path showing up in these arguments would
  // fail the comparison.
  EXPECT_EQ(s.args,
            (std::vector<std::string>{
                "-NoProfile", "-Command",
                "$d = [Environment]::GetFolderPath('Desktop'); foreach ($t in $env:TARGETS -split "
                "'[|]') { $s = (New-Object -ComObject WScript.Shell).CreateShortcut((Join-Path $d "
                "([IO.Path]::GetFileNameWithoutExtension($t) + '.lnk'))); $s.TargetPath = $t; "
                "$s.WorkingDirectory = Split-Path $t; $s.Save() }"}));
  // Must stop the test when unset, as the next line dereferences it.
  ASSERT_TRUE(s.env);
  // The added variable is expected last, with both paths in the order given.
  EXPECT_EQ(s.env->back(), "TARGETS=C:\\b\\A (zemblo).cmd|C:\\b\\B (zemblo).bat");
  EXPECT_TRUE(s.hidden);
}

}  // namespace
