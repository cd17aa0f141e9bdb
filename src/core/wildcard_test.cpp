#include "core/wildcard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/paths.h"
#include "test_env.h"

TEST(Wildcard, Match) {
  const std::string sep(1, paths::sep);
  struct {
    std::string pattern;
    std::string name;
    bool want;
    bool bad;
  } cases[] = {
      {"*", "anything", true, false},
      {"*", "a" + sep + "b", false, false},  // a star stays within one element
      {"a*b*c", "aXbYbZc", true, false},
      {"* (zemblo).*", "Skate (zemblo).cmd", true, false},
      {"* (zemblo).*", "Skate.cmd", false, false},
      {"?", "é", true, false},  // one character, not one byte
      {"??", "é", false, false},
      {"[a-c]x", "bx", true, false},
      {"[^a-c]x", "bx", false, false},
      {"[^a-c]x", "dx", true, false},
      {"[", "[", false, true},
      {"[]", "x", false, true},
      {"[a-]", "a", false, true},
      {"x[", "y", false, true},  // malformed even when the start does not match
      {"*.exe", "game.exe", true, false},
      {"*x", "xxx", true, false},
  };
  for (auto& c : cases) {
    bool bad = false;
    EXPECT_EQ(wildcard::match(c.pattern, c.name, &bad), c.want) << c.pattern << " " << c.name;
    EXPECT_EQ(bad, c.bad) << c.pattern;
  }
}

TEST(Wildcard, BackslashEscapesExceptOnWindows) {
  // On Windows the backslash is the separator and escapes nothing.
  bool escapes = paths::sep == '/';
  EXPECT_EQ(wildcard::match("\\*", "*"), escapes);
  EXPECT_FALSE(wildcard::match("\\*", "x"));
  EXPECT_EQ(wildcard::match("\\*", "\\x"), !escapes);
}

TEST(Wildcard, GlobUnderALiteralRoot) {
  TempDir d;
  std::string root = d / "root [v1]";  // wildcard characters in the root are literal
  std::filesystem::create_directories(root + "/sub");
  for (const char* f : {"b (zemblo).sh", "a (zemblo).sh", "c.sh", "sub/d (zemblo).sh"}) {
    std::ofstream(root + "/" + f) << "x";
  }
  auto got = wildcard::glob(root, "* (zemblo).*");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], paths::join(root, "a (zemblo).sh"));
  EXPECT_EQ(got[1], paths::join(root, "b (zemblo).sh"));
  EXPECT_EQ(wildcard::glob(root, "*/d*").size(), 1u);
  EXPECT_EQ(wildcard::glob(root, "sub/d (zemblo).sh").size(), 1u);
  EXPECT_TRUE(wildcard::glob(root, "[").empty());
  EXPECT_TRUE(wildcard::glob(root + "/sub", "../*").empty());  // never outside the root
  // The walk itself stays inside: a pattern that climbs out is not followed back in,
  // while ".." between folders inside the root is fine.
  EXPECT_TRUE(wildcard::glob(root + "/sub", "../sub/d*").empty());
  EXPECT_EQ(wildcard::glob(root, "sub/../c.sh"),
            std::vector<std::string>{paths::join(root, "c.sh")});
  // A path reached again by other ways is found once (and the walk does not
  // multiply with every "*/.." pair).
  EXPECT_EQ(wildcard::glob(root, "*/../*/../*/../c.sh"),
            std::vector<std::string>{paths::join(root, "c.sh")});
  EXPECT_TRUE(wildcard::glob(root, "").empty());
  EXPECT_TRUE(wildcard::glob(root + "/missing", "*").empty());
}
