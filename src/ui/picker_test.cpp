/*
 * Checks the game picker from its data up to its pixels: how platforms are ordered, when a game
 * counts as built, how the filter row and grid are laid out and clicked, and how the JSON catalog
 * is decoded, limited and translated. The screen tests share a fixture that enters the picker with
 * five made-up games; they draw a frame, then compare its hit rectangles and sampled pixels with
 * fixed coordinates. The catalog tests feed literal JSON or the embedded catalog to loadCatalog
 * and compare both the value and the exact error text.
 */
#include "app/picker.h"

#include <gtest/gtest.h>

#include "core/embedded.h"
#include "core/paths.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

// The index goes into both repo and title, so the game at index 1 is "quarnvale/game1-zemblo";
// tests that write a state file rely on that name to hit a chosen game.
std::vector<entry> catalogOf(const std::vector<std::string>& plats) {
  std::vector<entry> out;
  for (size_t i = 0; i < plats.size(); i++) {
    std::string n = std::to_string(i);
    out.push_back({"quarnvale/game" + n + "-zemblo", "Game " + n, plats[i]});
  }
  return out;
}

TEST(Platforms, MostGamesFirstAndStableForEqualCounts) {
  // A occurs five times, B and C twice each; B precedes C because it is seen first.
  EXPECT_EQ(platforms(catalogOf({"B", "A", "C", "A", "A", "B", "C", "A", "A"})),
            (std::vector<std::string>{"A", "B", "C"}));
  // Platforms are compared with case, so "DOS" counts two and "dos" one. An empty platform keeps
  // an entry of its own.
  EXPECT_EQ(platforms(catalogOf({"dos", "DOS", "", "DOS"})),
            (std::vector<std::string>{"DOS", "dos", ""}));
  EXPECT_EQ(platforms({}), std::vector<std::string>{});
}

TEST(Platforms, OfTheEmbeddedCatalog) {
  auto [games, err] = loadCatalog(embedded::catalog());
  ASSERT_FALSE(err) << err.text();
  ASSERT_EQ(games.size(), 29u);
  for (const entry& e : games) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(e.Repo.rfind("quarnvale/", 0), 0u) << e.Repo;
    EXPECT_FALSE(e.Title.empty());
  }
  EXPECT_EQ(platforms(games),
            (std::vector<std::string>{"DOS", "Windows", "Amiga", "Arcade", "C64", "Mac OS"}));
}

TEST(Built, NeedsAStateFileThatDecodesAndRecordsABuild) {
  IsolatedHome h;
  struct Case {
    const char* file;  // null: no state file
    bool built;
  } cases[] = {
      {R"({"root": "/r", "game": "/g", "built": "abc123", "picked": ["a"]})", true},
      {R"({"BUILT": "abc123"})", true},  // keys match without case
      {nullptr, false},
      {R"({"root": "/r"})", false},
      {R"({"built": ""})", false},
      {"not json", false},
      {R"({"built": 5})", false},
      {R"({"built": "abc123", "picked": "a"})", false},  // a wrongly typed key elsewhere
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case gets its own name, so a file written for an earlier case can't answer for the one
    // that writes none.
    std::string name = "game" + std::to_string(i++) + "-zemblo";
    if (c.file) h.dir.write("home/.config/zemblo-launcher/" + name + ".json", c.file);
    EXPECT_EQ(built("quarnvale/" + name), c.built) << (c.file ? c.file : "no file");
  }
}

class Picker : public ::testing::Test {
 protected:
  Picker() {
    a.srcs = testFaceSources();
    a.host = &host;
    a.games = catalogOf({"A", "B", "A", "C", "A"});
    a.isBuilt.assign(5, false);
    a.toPicker();
  }
  void draw() { drawAway(a, host, c); }
  void click(int x, int y) { clickAt(a, host, x, y); }
  // The left edge of filter button i as the row lays it out.
  std::vector<int> filterLefts() {
    std::vector<int> out;
    double x = 36;
    // These labels must stay in the order the row shows: "All games", then the platforms by count,
    // here A with three games before B and C with one each.
    for (const char* l : {"All games", "A", "B", "C"}) {
      // Only the stored copy is truncated; x keeps its fraction, so rounding doesn't add up along
      // the row.
      out.push_back(int(x));
      x += a.width(l, 15, regular) + 28 + 8;
    }
    return out;
  }

  // Declaration order matters: the isolated home exists before the constructor body enters the
  // picker, and the host outlives the App that points to it.
  IsolatedHome h;
  TestHost host;
  App a;
  Canvas c{LW, LH};
};

TEST_F(Picker, EnteringEmptiesTheGameAndReadsTheMarkers) {
  h.dir.write("home/.config/zemblo-launcher/game1-zemblo.json", R"({"built": "v1.0"})");
  // Leftovers of another screen are set first, so the checks below show that toPicker itself
  // resets them.
  a.m.Title = "Some Game";
  a.accent = rgb(0x3A7BD5);
  a.msg = "Something";
  a.scr = scDone;
  host.title = "Some Game \u2014 zemblo launcher v0.4.0";
  a.toPicker();
  EXPECT_EQ(a.m.Title, "");
  EXPECT_EQ(a.scr, scPick);
  EXPECT_EQ(a.msg, "");
  EXPECT_EQ(a.accent, rgb(0xD0342C));
  EXPECT_EQ(a.isBuilt, (std::vector<bool>{false, true, false, false, false}));
  EXPECT_EQ(host.title, "Some Game \u2014 zemblo launcher v0.4.0");  // not changed
}

TEST_F(Picker, FilterRowAndGrid) {
  a.isBuilt = {false, true, true, false, false};
  draw();
  std::vector<int> left = filterLefts();
  std::vector<Rect> hits = hitRects(a.nextHits);
  // The four filter buttons come first in the hits, then one cell per game shown; the indexes
  // below depend on this.
  ASSERT_EQ(hits.size(), 4u + 5u);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(hits[i][0], left[i]);
    EXPECT_EQ(hits[i][1], 110);
    EXPECT_EQ(hits[i][3], 142);
    EXPECT_EQ(c.pixel(left[i] + 4, 126), i == 0 ? a.accent : edge) << "filter " << i;
  }
  // Three cells to a row, 280 apart across and 38 down, so game 3 starts the second row at y 196.
  EXPECT_EQ(std::vector<Rect>(hits.begin() + 4, hits.end()),
            (std::vector<Rect>{{36, 158, 304, 190},
                               {316, 158, 584, 190},
                               {596, 158, 864, 190},
                               {36, 196, 304, 228},
                               {316, 196, 584, 228}}));
  EXPECT_EQ(c.pixel(50, 174), edge);   // game 0: no marker
  EXPECT_EQ(c.pixel(330, 174), good);  // game 1
  EXPECT_EQ(c.pixel(610, 174), good);  // game 2

  click(left[1] + 5, 120);  // "A"
  EXPECT_EQ(a.plat, "A");
  draw();
  hits = hitRects(a.nextHits);
  ASSERT_EQ(hits.size(), 4u + 3u);  // games 0, 2 and 4 from the first cell on
  EXPECT_EQ(hits[6], (Rect{596, 158, 864, 190}));
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(c.pixel(left[i] + 4, 126), i == 1 ? a.accent : edge) << "filter " << i;
  // Markers follow the game, not the cell: games 0, 2 and 4 are shown, and only game 2 is marked
  // in isBuilt.
  EXPECT_EQ(c.pixel(50, 174), edge);
  EXPECT_EQ(c.pixel(330, 174), good);  // game 2 now sits in the second cell
  EXPECT_EQ(c.pixel(610, 174), edge);

  a.scr = scStart;  // the filter survives other screens
  a.toPicker();
  EXPECT_EQ(a.plat, "A");
}

TEST_F(Picker, TheWholeCatalogTakesTenRows) {
  auto [games, err] = loadCatalog(embedded::catalog());
  a.games = games;
  // The fixture's markers were for five games, so the picker is entered again for the new list.
  a.toPicker();
  draw();
  // 29 games in rows of three fill nine rows and leave two for the tenth: its top is 158 + 9 * 38
  // = 500, and the last game is in the middle column.
  EXPECT_EQ(hitRects(a.nextHits).back(), (Rect{316, 500, 584, 532}));
}

TEST(LoadCatalog, RefusesMoreGamesOrALongerTitleThanItsLimitsNamingThem) {
  // The long title goes to the middle entry, so with 21 games the error must name index 10. The
  // first case sits exactly on both limits and must pass.
  auto catalog = [](size_t games, size_t title) {
    std::string s = "[";
    for (size_t i = 0; i < games; i++)
      s += std::string(i ? "," : "") + R"({"repo":"q/g)" + std::to_string(i) + R"(","title":")" +
           (i == games / 2 ? std::string(title, 'x') : "G") + R"("})";
    return s + "]";
  };
  struct Case {
    size_t games, title;
    const char* error;
  } cases[] = {
      {10000, 200, ""},
      {10001, 1, "the catalog holds 10001 games; it may hold at most 10000"},
      {21, 201, "\"[10].title\" is 201 characters long; a title may have at most 200"},
  };
  for (const Case& c : cases) {
    auto r = loadCatalog(catalog(c.games, c.title));
    EXPECT_EQ(r.err.text(), c.error) << c.games << " games, title " << c.title;
  }
}

TEST(LoadCatalog, AnEntrysTranslatedTitles) {
  struct Case {
    const char* translations;
    const char* error;  // empty: decodes
    const char* de;     // the entry's title for de_AT
  } cases[] = {
      {R"({"de":{"title":"Messingmeridian"},"ja":{"title":"真鍮"}})", "", "Messingmeridian"},
      {R"({"DE":{"Title":"Messingmeridian","platform":"ignored"}})", "", "Messingmeridian"},
      {R"({"ja":{"title":"真鍮"}})", "", "Brass Meridian"},  // none for de: its own
      {R"({"de":{"title":""}})", "", "Brass Meridian"},
      {R"({"de":{}})", "", "Brass Meridian"},
      {"null", "", "Brass Meridian"},
      {R"([{"title":"x"}])", "cannot read a list as an object at \"[0].translations\"",
       "Brass Meridian"},
      {R"({"de":"Messingmeridian"})",
       "cannot read a text as an object at \"[0].translations.de\"", "Brass Meridian"},
      {R"({"de":{"title":7}})",
       "cannot read a number as a text at \"[0].translations.de.title\"", "Brass Meridian"},
  };
  for (const Case& c : cases) {
    auto r = loadCatalog(R"([{"repo":"q/brass","title":"Brass Meridian","platform":"DOS",
                             "TRANSLATIONS":)" + std::string(c.translations) + "}]");
    EXPECT_EQ(r.err.text(), c.error) << c.translations;
    // A bad translation reports an error, yet the entry is still returned with its own title.
    ASSERT_EQ(r.value.size(), 1u) << c.translations;
    EXPECT_EQ(r.value[0].textsFor("de_AT").Title, c.de) << c.translations;
    EXPECT_EQ(r.value[0].textsFor("en").Title, "Brass Meridian") << c.translations;
    EXPECT_EQ(r.value[0].textsFor("de_AT").Repo, "q/brass");
  }
  // The title limit holds for translations too, and the message gives the path down to the
  // language.
  auto r = loadCatalog(R"([{"title":"G"},{"title":"G","translations":{"ja":{"title":")" +
                       std::string(201, 'x') + R"("}}}])");
  EXPECT_EQ(r.err.text(),
            "\"[1].translations.ja.title\" is 201 characters long; a title may have at most 200");
}

TEST(LoadCatalog, TheSampleCarriesGermanAndJapaneseTitlesForSomeGames) {
  auto [games, err] = loadCatalog(embedded::catalog());
  ASSERT_FALSE(err) << err.text();
  size_t translated = 0;
  for (const entry& e : games) {
    if (e.Titles.empty()) continue;
    translated++;
    // A game with any translation must have both languages. As textsFor falls back to the game's
    // own title, a missing one shows up as an equal title.
    for (const char* tag : {"de", "ja"}) {
      EXPECT_FALSE(e.textsFor(tag).Title.empty()) << e.Repo;
      EXPECT_NE(e.textsFor(tag).Title, e.Title) << e.Repo << " " << tag;
    }
  }
  // Without this the loop could skip every game and still pass.
  EXPECT_GT(translated, 0u);
  EXPECT_LT(translated, games.size());  // the others show the same name everywhere
  EXPECT_EQ(games[0].Title, "Lanterns of Oszmar");
  EXPECT_EQ(games[0].textsFor("de").Title, "Die Laternen von Oszmar");
}

}  // namespace
