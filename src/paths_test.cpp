/*
 * Checks how paths are shortened, joined and split, purely as text. The second argument of
 * cleanAs() picks the rules: false for POSIX, true for Windows.
 */
#include "paths.h"

#include <gtest/gtest.h>

TEST(Paths, CleanPosix) {
  struct {
    const char* in;
    const char* want;
  } cases[] = {{"", "."},         {"a//b/", "a/b"},     {"/a/./b/../c", "/a/c"},
               {"../../x", "../../x"}, {"/..", "/"},   {"a/..", "."},
               {"///", "/"},      {"a/b/../../..", ".."}};
  // A .. removes the part before it, stops at the root, and stays once a relative path has nothing
  // left to remove: a/b/../../.. gives ..
  for (auto& c : cases) EXPECT_EQ(paths::cleanAs(c.in, false), c.want) << c.in;
}

TEST(Paths, CleanWindows) {
  struct {
    const char* in;
    const char* want;
  } cases[] = {{"C:/Games//x\\", "C:\\Games\\x"},
               {"c:\\a\\..\\..\\b", "c:\\b"},
               {"C:", "C:."},
               {"\\\\host\\share\\x\\..", "\\\\host\\share\\"},
               {"a/b", "a\\b"}};
  // C: without a slash means the drive's current folder, so it becomes C:. and not the drive's
  // root.
  for (auto& c : cases) EXPECT_EQ(paths::cleanAs(c.in, true), c.want) << c.in;
}

TEST(Paths, JoinBaseDirExt) {
  EXPECT_EQ(paths::join("/home/p", "zemblo", "thing"), "/home/p/zemblo/thing");
  EXPECT_EQ(paths::join("", "thing"), "thing");
  EXPECT_EQ(paths::join("", ""), "");
  // join() cleans its result, so ../x climbs out of /r.
  EXPECT_EQ(paths::join("/r", "../x"), "/x");
  EXPECT_EQ(paths::base("/a/b/"), "b");
  EXPECT_EQ(paths::base(""), ".");
  EXPECT_EQ(paths::base("//"), "/");
  EXPECT_EQ(paths::dir("/a/b/c"), "/a/b");
  EXPECT_EQ(paths::dir("c"), ".");
  // The dot belongs to a folder's name, so there is no extension.
  EXPECT_EQ(paths::ext("/a.b/c"), "");
  EXPECT_EQ(paths::ext("x/Game (zemblo).CMD"), ".CMD");
}
