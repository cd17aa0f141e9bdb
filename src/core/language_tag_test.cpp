#include "core/language_tag.h"

#include <gtest/gtest.h>

TEST(LanguageTag, PicksTheTagThenItsLanguageThenAnotherRegion) {
  const std::vector<std::string> many{"de", "de_CH", "ja", "pt_BR", "pt_PT", "zh_CN", "zh_TW"};
  struct Case {
    const char* tag;
    std::vector<std::string> keys;
    const char* want;
  } cases[] = {
      {"de", many, "de"},
      {"de_CH", many, "de_CH"},  // the tag itself before its language
      {"de_AT", many, "de"},     // the language alone
      {"de-at", many, "de"},     // '-' as '_', any letter case
      {"DE_ch", many, "de_CH"},
      {"de_DE.UTF-8", many, "de"},  // the character set left out
      {"de_DE@euro", many, "de"},
      {"pt_PT", many, "pt_PT"},
      {"pt", many, "pt_BR"},  // the main region of a language without its own
      {"pt_AO", {"pt_PT", "pt_BR"}, "pt_BR"},
      {"pt_PT", {"pt_BR"}, "pt_BR"},
      {"de_AT", {"de_CH", "de_DE"}, "de_CH"},  // no main region: the first sibling
      {"zh_HK", many, "zh_TW"},                // the same script
      {"zh_HK", {"zh_CN"}, ""},                // never the other script
      {"zh_SG", many, "zh_CN"},
      {"zh", many, "zh_CN"},
      {"zh_Hant", {"zh_CN", "zh_TW"}, "zh_TW"},
      {"zh_Hant_HK", {"zh_CN", "zh_HK"}, "zh_HK"},
      {"ja_JP", many, "ja"},
      {"fr", many, ""},          // no match: the own texts
      {"en", {"en", "de"}, ""},  // English is the own texts, whatever is listed
      {"en_GB", {"en_GB"}, ""},
      {"C", many, ""},
      {"POSIX", many, ""},
      {"", many, ""},
      {"de", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(langtag::pick(c.tag, c.keys), c.want) << c.tag;
}
