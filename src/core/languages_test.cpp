#include "core/languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The catalogs the program carries.
const std::vector<std::string> all = {"ar", "de",    "es", "fr", "it", "ja",    "ko",
                                      "pl", "pt_BR", "ru", "tr", "uk", "zh_CN", "zh_TW"};

}  // namespace

TEST(Languages, TagsTakeTheCatalogsForm) {
  struct Case {
    const char* tag;
    const char* want;
  } cases[] = {
      {"pt-BR", "pt_BR"},
      {"pt_br", "pt_BR"},
      {"pt_BR.UTF-8", "pt_BR"},
      {"de_DE@euro", "de_DE"},
      {"DE", "de"},
      {"zh-Hant-TW", "zh_Hant_TW"},
      {"zh-hans", "zh_Hans"},
      {"C", "c"},
      {"C.UTF-8", "c"},
      {"", ""},
      {".UTF-8", ""},
      {"sr_RS@latin", "sr_RS"},
  };
  for (const Case& c : cases) EXPECT_EQ(languages::normalized(c.tag), c.want) << c.tag;
}

TEST(Languages, TheFirstWishWithACatalogWins) {
  struct Case {
    std::vector<std::string> wished;
    const char* want;
  } cases[] = {
      {{"de_DE.UTF-8"}, "de"},
      {{"de-AT"}, "de"},
      {{"de_CH", "fr"}, "de"},
      {{"pt_PT"}, "pt_BR"},  // no pt catalog: a region of the same language
      {{"pt"}, "pt_BR"},
      {{"pt-BR"}, "pt_BR"},
      {{"zh_HK"}, "zh_TW"},
      {{"zh_MO.UTF-8"}, "zh_TW"},
      {{"zh_TW"}, "zh_TW"},
      {{"zh-Hant"}, "zh_TW"},
      {{"zh-Hant-HK"}, "zh_TW"},
      {{"zh_SG"}, "zh_CN"},
      {{"zh"}, "zh_CN"},
      {{"zh-Hans-CN"}, "zh_CN"},
      {{"ar_EG.UTF-8"}, "ar"},
      {{"nl_NL", "fy", "fr_BE"}, "fr"},  // no catalog for the first two
      {{"nl_NL"}, "en"},
      {{}, "en"},
      {{"", "ja_JP"}, "ja"},
      {{"C"}, "en"},
      {{"POSIX"}, "en"},
      {{"C.UTF-8", "de"}, "en"},  // C is a choice of English, not a missing wish
      {{"en_GB", "de"}, "en"},    // so is English itself
      {{"en-US"}, "en"},
      {{"uk_UA", "ru_RU"}, "uk"},
      {{"ko-KR"}, "ko"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& w : c.wished) shown += w + ":";
    EXPECT_EQ(languages::choose(c.wished, all), c.want) << shown;
  }
  EXPECT_EQ(languages::choose({"de"}, {}), "en");            // no catalogs at all
  EXPECT_EQ(languages::choose({"zh_TW"}, {"zh_CN"}), "en");  // Chinese by script only
  EXPECT_EQ(languages::choose({"pt_PT"}, {"pt_BR", "pt"}), "pt");
}
