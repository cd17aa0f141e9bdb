/*
 * Checks the entry path rules with tables of names. The containment test builds its root with the
 * running system's separator, so it holds on either one. The length tests go through nameTooLongAs
 * with the system as a flag, so both sets of limits are checked on any machine, each at its last
 * accepted size and one beyond.
 */
#include "net/entry_path.h"

#include <gtest/gtest.h>

#include "core/paths.h"

TEST(EntryPath, InsideTheFolderOrAnError) {
  const std::string root = paths::join(paths::sep == '/' ? "/b" : "C:\\b", "repo");
  struct {
    const char* rest;
    // Doubles as the case's verdict: null sends the loop to the error branch.
    const char* under;  // the path below root, "/" separated; null for an error
  } cases[] = {
      {"src/main.c", "src/main.c"}, {"a/./b//c", "a/b/c"}, {"a/../b", "b"}, {"../x", nullptr},
      {"a/../../x", nullptr},       {"..", nullptr},
  };
  for (auto& c : cases) {
    auto r = entryPath(root, c.rest, std::string("top/") + c.rest);
    if (!c.under) {
      ASSERT_TRUE(r.err) << c.rest;
      EXPECT_EQ(r.err.text(), std::string("top/") + c.rest + ": a path outside the folder");
      continue;
    }
    ASSERT_FALSE(r.err) << c.rest << ": " << r.err.text();
    std::string under = c.under;
    // entryPath answers with the system's separator, so the expected text is turned to it before
    // comparing.
    for (char& ch : under)
      if (ch == '/') ch = paths::sep;
    EXPECT_EQ(r.value, root + paths::sep + under) << c.rest;
  }
}

// The second list holds near misses, such as "COM10" with a digit too many and "lpt" with none.
TEST(EntryPath, ElementsWindowsReadsOtherwise) {
  for (const char* el :
       {".. ", "a.", "b ", "x:y", "C:", "NUL", "con", "Aux.txt", "nul .c", "COM1", "lpt9.log"})
    EXPECT_TRUE(windowsReadsOtherwise(el)) << el;
  for (const char* el : {"a", "..", ".", ".git", "COM10", "CONSOLE", "null", "lpt", "a.b"})
    EXPECT_FALSE(windowsReadsOtherwise(el)) << el;
}

std::string repeat(const std::string& s, size_t n) {
  std::string r;
  for (size_t i = 0; i < n; i++) r += s;
  return r;
}

TEST(EntryPath, NamesTooLongForEitherSystem) {
  // Its length enters each total below, so a change here shifts every boundary case.
  const std::string root = "/b/repo";  // 7 bytes, 7 UTF-16 units
  const std::string part = "one of its names has a part longer than 255 bytes";
  const std::string posixPath = "one of its names makes a path longer than 4,095 bytes";
  const std::string windowsPath = "one of its names makes a path longer than 32,767 characters";
  // root, "/" and 4,087 bytes make 4,095.
  const std::string posixFull = repeat(std::string(99, 'a') + "/", 40) + std::string(87, 'a');
  // 324 parts of 100 "é" (one unit each) and a "\\", then 35 units: 32,767 in all.
  const std::string wide = repeat(repeat("\u00e9", 100) + "\\", 324);
  // For the four-byte cases, wide leaves room for 35 units: 17 characters make 34 and "a" the
  // last, while 18 make 36, one over.
  const struct {
    const char* what;
    std::string rest;
    bool windows;
    std::string says;
  } cases[] = {
      {"255 bytes a part", std::string(255, 'a') + "/b", false, ""},
      {"256 bytes a part", "a/" + std::string(256, 'b'), false, part},
      {"a backslash is no separator here", std::string(200, 'a') + "\\" + std::string(200, 'b'),
       false, part},
      {"a backslash is one on Windows", std::string(200, 'a') + "\\" + std::string(200, 'b'), true,
       ""},
      {"4,095 bytes in all", posixFull, false, ""},
      {"4,096 bytes in all", posixFull + "a", false, posixPath},
      {"32,767 units in all", wide + std::string(35, 'a'), true, ""},
      {"32,768 units in all", wide + std::string(36, 'a'), true, windowsPath},
      {"a character of four bytes is two units", wide + repeat("\U0001F600", 17) + "a", true, ""},
      {"and one more is too many", wide + repeat("\U0001F600", 18), true, windowsPath},
  };
  // An empty says means accepted, as nameTooLongAs returns "" for a name that fits.
  for (const auto& c : cases) EXPECT_EQ(nameTooLongAs(root, c.rest, c.windows), c.says) << c.what;
}
