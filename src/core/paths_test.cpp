/*
 * Checks the path rules as tables of input and expected text, then the folder functions on a real
 * temporary folder. cleanAs takes the system as an argument, so both sets of cleaning rules are
 * tested on any system. join, base, dir and ext follow the system the test is built for.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include "test_env.h"

TEST(Paths, CleanPosix) {
  struct {
    const char* in;
    const char* want;
  } cases[] = {{"", "."},         {"a//b/", "a/b"},     {"/a/./b/../c", "/a/c"},
               {"../../x", "../../x"}, {"/..", "/"},   {"a/..", "."},
               {"///", "/"},      {"a/b/../../..", ".."}};
  for (auto& c : cases) EXPECT_EQ(paths::cleanAs(c.in, false), c.want) << c.in;
}

// The volume survives whatever follows it: the second ".." in "c:\a\..\..\b" has nothing left to
// remove, and ".." under a share stops at the share's root.
TEST(Paths, CleanWindows) {
  struct {
    const char* in;
    const char* want;
  } cases[] = {{"C:/Games//x\\", "C:\\Games\\x"},
               {"c:\\a\\..\\..\\b", "c:\\b"},
               {"C:", "C:."},
               {"\\\\host\\share\\x\\..", "\\\\host\\share\\"},
               {"a/b", "a\\b"}};
  for (auto& c : cases) EXPECT_EQ(paths::cleanAs(c.in, true), c.want) << c.in;
}

TEST(Paths, JoinBaseDirExt) {
  if (paths::sep != '/') GTEST_SKIP() << "POSIX separators (PathsWindows has the Windows cases)";
  EXPECT_EQ(paths::join("/home/p", "zemblo", "thing"), "/home/p/zemblo/thing");
  EXPECT_EQ(paths::join("", "thing"), "thing");
  EXPECT_EQ(paths::join("", ""), "");
  // The joined text "/r/../x" is cleaned as a whole, so a later part can climb out of an earlier
  // one.
  EXPECT_EQ(paths::join("/r", "../x"), "/x");
  EXPECT_EQ(paths::base("/a/b/"), "b");
  EXPECT_EQ(paths::base(""), ".");
  EXPECT_EQ(paths::base("//"), "/");
  EXPECT_EQ(paths::dir("/a/b/c"), "/a/b");
  EXPECT_EQ(paths::dir("c"), ".");
  // The dot belongs to the folder; the search ends at the separator before reaching it.
  EXPECT_EQ(paths::ext("/a.b/c"), "");
  EXPECT_EQ(paths::ext("x/Game (zemblo).CMD"), ".CMD");
}

TEST(Paths, FoldersAreMadeWithTheirParentsAndFreeSpaceIsTheirFileSystems) {
  TempDir dir;
  const std::string deep = paths::join(dir / "a", "b", "c");
  // A folder that does not exist yet has the free space of the nearest one that does.
  Result<unsigned long long> before = paths::freeSpace(deep);
  ASSERT_FALSE(before.err) << before.err.text();
  EXPECT_GT(before.value, 0u);
  ASSERT_FALSE(paths::mkdirAll(deep));
  ASSERT_FALSE(paths::mkdirAll(deep));  // again: nothing to do
  EXPECT_TRUE(paths::isDir(deep));
  ASSERT_FALSE(paths::writeFile(dir / "file", "x", 0644));
  // The walk up stops at "file", which exists but is no folder, and the attempt to make it a
  // folder gives the error.
  EXPECT_TRUE(paths::mkdirAll(paths::join(dir / "file", "below")))
      << "a folder made under a file";
  Result<unsigned long long> after = paths::freeSpace(deep);
  ASSERT_FALSE(after.err);
  EXPECT_GT(after.value, 0u);
}
