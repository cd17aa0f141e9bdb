#include "core/mo_catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "core/translate.h"
#include "mo_writer.h"

namespace {

const std::string polish =
    "Content-Type: text/plain; charset=UTF-8\n"
    "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);\n";

std::string polishCatalog() {
  return moFile({{"Ready to play", "Gotowe do gry"},
                 {"Back", "Wstecz"},
                 {"Untranslated", ""},
                 {std::string("%d game\0%d games", 16), std::string("%d gra\0%d gry\0%d gier", 22)},
                 {"Step %lld of %lld:  %s", "%3$s (krok %1$lld z %2$lld)"}},
                polish);
}

}  // namespace

TEST(MoCatalog, FindsTranslationsAndThePluralFormOfTheHeadersRule) {
  std::string bytes = polishCatalog();
  Result<MoCatalog> c = MoCatalog::parse(bytes);
  ASSERT_FALSE(c.err) << c.err.text();
  EXPECT_EQ(c.value.find("Ready to play"), "Gotowe do gry");
  EXPECT_EQ(c.value.find("Back"), "Wstecz");
  EXPECT_FALSE(c.value.find("Not in it"));
  EXPECT_FALSE(c.value.find("Untranslated"));    // an empty translation is none
  EXPECT_FALSE(c.value.find(""));                // the header is no translation
  EXPECT_EQ(c.value.find("%d game"), "%d gra");  // a plural entry's first form, as gettext does
  for (auto [n, want] : std::vector<std::pair<uint64_t, const char*>>{
           {1, "%d gra"}, {3, "%d gry"}, {5, "%d gier"}, {22, "%d gry"}, {12, "%d gier"}}) {
    EXPECT_EQ(c.value.findPlural("%d game", n), want) << n;
  }
  EXPECT_EQ(c.value.plural().forms(), 3);
}

// What tr and trn do with a looked-up text: the translation filled, its own
// argument order kept; a translation that asks for other arguments than the
// English text reads in English instead of reading an argument wrongly.
TEST(MoCatalog, TranslationsFillTheirArgumentsOrFallBackToEnglish) {
  std::string bytes = polishCatalog();
  MoCatalog c = MoCatalog::parse(bytes).value;
  const char* step = "Step %lld of %lld:  %s";
  const std::vector<FormatArg> args{3LL, 11LL, "Kopiowanie"};
  EXPECT_EQ(translate::fill(*c.find(step), step, args), "Kopiowanie (krok 3 z 11)");
  struct Case {
    const char* translation;
    const char* english;
    std::vector<FormatArg> args;
    const char* want;
  } cases[] = {
      {"%d gier", "%d games", {5}, "5 gier"},
      {"Plik %d", "File %s", {"a.pak"}, "File a.pak"},  // %d for a text
      {"%s i %s", "%s of %s", {"x"}, "%s of %s"},       // neither fits: the English as it stands
      {"%3$s", "%s and %s", {"a", "b"}, "a and b"},     // past the last
      {"%1$s %s", "%s %s", {"a", "b"}, "a b"},          // numbered and not
  };
  for (const Case& k : cases)
    EXPECT_EQ(translate::fill(k.translation, k.english, k.args), k.want) << k.translation;
}

// A catalog that is short, foreign, out of order or points outside itself is
// refused whole, never read past its end.
TEST(MoCatalog, RefusesCorruptAndShortFiles) {
  const std::string good = polishCatalog();
  auto setWord = [](std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
    return s;
  };
  const size_t firstText = 28;  // the originals' table: entry 0's length, then offset
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"shorter than its header", good.substr(0, 27)},
      {"cut in its texts", good.substr(0, good.size() - 3)},
      {"big-endian magic", setWord(good, 0, 0xde120495)},
      {"another file", std::string("\x89PNG\r\n\x1a\n") + std::string(40, '\0')},
      {"a later revision", setWord(good, 4, 0x20000)},
      {"more texts than fit", setWord(good, 8, 0x10000000)},
      {"a table past the end", setWord(good, 12, uint32_t(good.size()))},
      {"a text past the end", setWord(good, firstText + 4, uint32_t(good.size()))},
      {"a text without its NUL", setWord(good, firstText, 1)},
      {"a length past the end", setWord(good, firstText, 0xfffffff0)},
      {"texts out of order", moFile({{"b", "B"}}, "")},
      {"a plural rule that does not parse",
       moFile({{"a", "A"}}, "Plural-Forms: nplurals=2; plural=n >;\n")},
  };
  // Out of order: the writer sorts, so two of its entries are swapped here.
  std::string sorted = moFile({{"a", "A"}, {"b", "B"}});
  std::string swapped = sorted;
  for (size_t i = 0; i < 8; i++) std::swap(swapped[28 + 8 + i], swapped[28 + 16 + i]);
  cases[11].bytes = swapped;
  for (const Case& c : cases) {
    Result<MoCatalog> r = MoCatalog::parse(c.bytes);
    EXPECT_TRUE(r.err) << c.what;
    EXPECT_FALSE(r.value.find("Back")) << c.what;
  }
  EXPECT_FALSE(MoCatalog::parse(sorted).err);
}
