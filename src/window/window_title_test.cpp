// The bytes of WM_NAME: Latin-1 where the title fits, COMPOUND_TEXT otherwise.
#include "window/window_title.h"

#include <gtest/gtest.h>

TEST(WindowTitle, Latin1WhereItFitsCompoundTextOtherwise) {
  struct {
    const char* title;
    const char* latin1;    // null: not all Latin-1
    const char* compound;
  } cases[] = {
      {"Zemblo launcher dev", "Zemblo launcher dev", "Zemblo launcher dev"},
      {"Caf\u00e9 \u00bd", "Caf\xe9 \xbd", "Caf\xe9 \xbd"},
      {"Lanterns \u2014 zemblo installer dev", nullptr,
       "Lanterns \x1b%G\u2014\x1b%@ zemblo installer dev"},
      {"\u00e9\u2014\u2013\u00e9", nullptr, "\xe9\x1b%G\u2014\u2013\x1b%@\xe9"},
      {"ends \u65e5\u672c", nullptr, "ends \x1b%G\u65e5\u672c\x1b%@"},
      {"bell\a tab\t", "bell\a tab\t", "bell tab\t"},  // no controls but tab and line feed
  };
  for (const auto& c : cases) {
    std::string l;
    EXPECT_EQ(latin1(c.title, l), c.latin1 != nullptr) << c.title;
    if (c.latin1) {
      EXPECT_EQ(l, c.latin1) << c.title;
    }
    EXPECT_EQ(compoundText(c.title), c.compound) << c.title;
  }
}
