#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/languages.h"
#include "core/mo_catalog.h"
#include "core/translate.h"
#include "mo_writer.h"

// The system's list of preferred UI languages (GetUserPreferredUILanguages):
// Wine answers with at least the language of its prefix, as tags the choice reads.
TEST(TranslateWindows, TheSystemNamesItsPreferredLanguages) {
  std::vector<std::string> wished = languages::wished();
  ASSERT_FALSE(wished.empty());
  for (const std::string& w : wished) {
    EXPECT_FALSE(languages::normalized(w).empty()) << w;
    EXPECT_EQ(w.find('\0'), std::string::npos);
  }
  EXPECT_EQ(languages::choose({"de-DE", "en-US"}, {"de"}), "de");
}

// The whole lookup on this system: a catalog read in place, its plural rule, the
// arguments reordered by the translation (MinGW's printf would print "%2$s"
// as it stands: the program fills them itself).
TEST(TranslateWindows, TheLookupWorksHere) {
  std::string bytes =
      moFile({{"Step %lld of %lld:  %s", "%3$s \xe2\x80\x94 Schritt %1$lld von %2$lld"},
              {std::string("%d game\0%d games", 16), std::string("%d Spiel\0%d Spiele", 18)}},
             "Plural-Forms: nplurals=2; plural=(n != 1);\n");
  Result<MoCatalog> c = MoCatalog::parse(bytes);
  ASSERT_FALSE(c.err) << c.err.text();
  const char* step = "Step %lld of %lld:  %s";
  const std::vector<FormatArg> args{3LL, 11LL, "Kopieren"};
  EXPECT_EQ(translate::fill(*c.value.find(step), step, args),
            "Kopieren \xe2\x80\x94 Schritt 3 von 11");
  EXPECT_EQ(c.value.findPlural("%d game", 1), "%d Spiel");
  EXPECT_EQ(c.value.findPlural("%d game", 4), "%d Spiele");
  EXPECT_EQ(tr("Ready to play"), "Ready to play");  // the tests run in English
}
