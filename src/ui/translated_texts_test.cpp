// The manifest's and the catalog's texts in the player's language: the App made
// in a language shows them, and the sample's fit the places the screens give
// them (drawn with the embedded faces and the system's, as the program does).
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/embedded.h"
#include "test_env.h"
#include "ui/fallback.h"
#include "ui/new_app.h"
#include "ui/palette.h"
#include "ui_faces.h"

namespace {

TEST(TranslatedTexts, TheAppMadeInALanguageShowsTheManifestsTexts) {
  IsolatedHome home;
  struct Case {
    const char* lang;
    const char *title, *host, *note;  // note: how the note for this system begins
  } cases[] = {
      {"", "Lanterns of Oszmar", "This computer", "You need your own copy"},
      {"en_US", "Lanterns of Oszmar", "This computer", "You need your own copy"},
      {"de_AT", "Die Laternen von Oszmar", "Dieser Rechner", "Du brauchst dein eigenes"},
      {"ja_JP.UTF-8", "\u30AA\u30BA\u30DE\u30FC\u30EB\u306E\u30E9\u30F3\u30BF\u30F3",
       "\u3053\u306E\u30B3\u30F3\u30D4\u30E5\u30FC\u30BF\u30FC", "\u304A\u624B\u6301\u3061"},
      {"fr", "Lanterns of Oszmar", "This computer", "You need your own copy"},
  };
  for (const Case& c : cases) {
    auto made = newApp(false, c.lang);
    ASSERT_FALSE(made.err) << made.err.text();
    const App& a = *made.value;
    EXPECT_EQ(a.lang, c.lang);
    EXPECT_EQ(a.m.Title, c.title) << c.lang;
    EXPECT_EQ(a.m.Game.Name, c.title) << c.lang;
    EXPECT_EQ(a.m.Choices.at(0).Label, c.host) << c.lang;
    EXPECT_EQ(perOS(a.m.Note).rfind(c.note, 0), 0u) << c.lang << ": " << perOS(a.m.Note);
    EXPECT_EQ(a.m.Repo, "quarnvale/oszmar-zemblo");
    EXPECT_EQ(a.stPath, statePath("oszmar-zemblo"));  // the same game in every language
  }
}

TEST(TranslatedTexts, TheAllGamesLauncherMadeInALanguageShowsTheCatalogsTitles) {
  IsolatedHome home;
  auto de = newApp(true, "de");
  auto ja = newApp(true, "ja");
  auto own = newApp(true);
  ASSERT_FALSE(de.err || ja.err || own.err);
  const std::vector<entry>& g = *own.value->games;
  ASSERT_EQ(de.value->games->size(), g.size());
  EXPECT_EQ(g[0].Title, "Lanterns of Oszmar");
  EXPECT_EQ((*de.value->games)[0].Title, "Die Laternen von Oszmar");
  EXPECT_EQ((*ja.value->games)[0].Title,
            "\u30AA\u30BA\u30DE\u30FC\u30EB\u306E\u30E9\u30F3\u30BF\u30F3");
  EXPECT_EQ((*de.value->games)[2].Title, g[2].Title);  // Hollowfen reads the same in German
  EXPECT_EQ((*de.value->games)[2].Repo, g[2].Repo);
}

// Each text of the sample's translations, at the size and in the room its
// screen gives it: none is shortened, and the start screen's note keeps to the
// four lines above the main button.
TEST(TranslatedTexts, TheSamplesTranslationsFitTheirPlaces) {
  App a;
  a.srcs = testFaceSources();
  a.fallbackFaces = true;
  auto loaded = loadManifest(embedded::manifest());
  auto games = loadCatalog(embedded::catalog());
  ASSERT_FALSE(loaded.err || games.err);
  for (const char* tag : {"en", "de", "ja"}) {
    SCOPED_TRACE(tag);
    const manifest m = loaded.value.textsFor(tag);
    auto fits = [&](const std::string& s, double size, int kind, double room) {
      a.width(s, size, kind);
      fallback::waitIdle();  // the system's faces for what the embedded ones lack
      a.faces.clear();
      return a.fit(s, size, kind, room) == s;
    };
    EXPECT_TRUE(fits(m.Title, 28, bold, 500)) << m.Title;
    for (const choice& c : m.Choices) {
      EXPECT_TRUE(fits(c.Label, 16, bold, 206)) << c.Label;
      EXPECT_TRUE(fits(c.Note, 12, regular, 206)) << c.Note;
    }
    for (const char* os : {"windows", "darwin", "default"}) {
      const std::string note =
          m.Translations.count(tag) ? m.Translations.at(tag).Note.at(os) : m.Note.at(os);
      fits(note, 15, regular, 828);
      EXPECT_LE(a.wrap(note, 15, regular, 828).size(), 4u) << os << ": " << note;
    }
    for (const entry& e : games.value) {
      const std::string title = e.textsFor(tag).Title;
      EXPECT_TRUE(fits(title, 15, regular, 228)) << title;
    }
  }
}

}  // namespace
