/*
 * Checks how a launcher's path becomes a Linux desktop entry: one function reduces text to
 * lower-case words joined by dashes, another builds the entry's file name from a prefix and such a
 * slug, and a third writes the entry's text. Whole strings are compared, so a change in key order
 * or escaping shows here. The tests that compare whole entries skip where the path separator is
 * not a slash.
 */
#include "build/launch.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/paths.h"

namespace {

TEST(Slug, Cases) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Skate (zemblo)", "skate-zemblo"},
      {"  Über Game!!  ", "ber-game"},  // letters outside ASCII are separators too
      {"!!!", ""},
      {"", ""},
      {"already-fine-42", "already-fine-42"},
      {"A--B__C", "a-b-c"},
      {"ÀÉÎ", ""},
      {"Game\nExec=x", "game-exec-x"},
  };
  for (const Case& c : cases) EXPECT_EQ(slug(c.in), c.out) << c.in;
}

// The keys of an entry's lines, in order.
std::vector<std::string> keys(const std::string& entry) {
  // A line without "=" is kept whole, since find then gives npos; so the group header counts as a
  // key.
  std::vector<std::string> out;
  std::istringstream in(entry);
  for (std::string line; std::getline(in, line);) out.push_back(line.substr(0, line.find('=')));
  return out;
}

TEST(DesktopEntry, PlainLauncher) {
  if (paths::sep != '/') GTEST_SKIP() << "POSIX paths: Windows makes .lnk shortcuts instead";
  EXPECT_EQ(desktopEntry("/home/p/zemblo/oszmar-zemblo/Skate (zemblo).sh"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Skate (zemblo)\n"
            "Exec=\"/home/p/zemblo/oszmar-zemblo/Skate (zemblo).sh\"\n"
            "Path=/home/p/zemblo/oszmar-zemblo\n"
            "Terminal=false\n");
  EXPECT_EQ(desktopFileName("oszmar-zemblo", "/b/Skate (zemblo).sh"),
            "oszmar-zemblo-skate-zemblo.desktop");
  // A name with no usable characters leaves an empty slug, and the dash after the prefix stays.
  EXPECT_EQ(desktopFileName("oszmar-zemblo", "/b/!!!.sh"), "oszmar-zemblo-.desktop");
}

TEST(DesktopEntry, NamesThatWouldBreakTheFormatAreEscaped) {
  if (paths::sep != '/') GTEST_SKIP() << "POSIX paths: Windows makes .lnk shortcuts instead";
  // A newline that would start an Exec key of its own, a variable, quotes, a field
  // code, a backtick, backslashes and other control characters.
  std::string p = "/g/a\tb\r\x01/Evil\nExec=x $HOME \"q\" 5% `id` a\\b (zemblo).sh";
  std::string entry = desktopEntry(p);
  // Exec is escaped twice: quoting puts a backslash before $, quotes, backticks and backslashes,
  // then each backslash is doubled, so one in the path becomes four. Name gets only the second
  // step, so one becomes two. The \x01 byte is dropped.
  EXPECT_EQ(entry,
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Evil\\nExec=x $HOME \"q\" 5% `id` a\\\\b (zemblo)\n"
            "Exec=\"/g/a\\tb\\r/Evil\\nExec=x \\\\$HOME \\\\\"q\\\\\" 5%% \\\\`id\\\\` "
            "a\\\\\\\\b (zemblo).sh\"\n"
            "Path=/g/a\\tb\\r\n"
            "Terminal=false\n");
  EXPECT_EQ(keys(entry), (std::vector<std::string>{"[Desktop Entry]", "Type", "Name", "Exec",
                                                   "Path", "Terminal"}));
  EXPECT_EQ(desktopFileName("r", p), "r-evil-exec-x-home-q-5-id-a-b-zemblo.desktop");
}

TEST(DesktopEntry, LeadingSpaceIsKept) {
  EXPECT_EQ(keys(desktopEntry("/g/ x.sh"))[2], "Name");
  // A desktop entry's reader ignores spaces after "=", so a leading one survives only as \s.
  EXPECT_NE(desktopEntry("/g/ x.sh").find("\nName=\\sx\n"), std::string::npos);
}

}  // namespace
