#include "net/entry_path.h"

#include <gtest/gtest.h>

#include "core/paths.h"

TEST(EntryPath, InsideTheFolderOrAnError) {
  const std::string root = paths::join(paths::sep == '/' ? "/b" : "C:\\b", "repo");
  struct {
    const char* rest;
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
    for (char& ch : under)
      if (ch == '/') ch = paths::sep;
    EXPECT_EQ(r.value, root + paths::sep + under) << c.rest;
  }
}

TEST(EntryPath, ElementsWindowsReadsOtherwise) {
  for (const char* el :
       {".. ", "a.", "b ", "x:y", "C:", "NUL", "con", "Aux.txt", "nul .c", "COM1", "lpt9.log"})
    EXPECT_TRUE(windowsReadsOtherwise(el)) << el;
  for (const char* el : {"a", "..", ".", ".git", "COM10", "CONSOLE", "null", "lpt", "a.b"})
    EXPECT_FALSE(windowsReadsOtherwise(el)) << el;
}
