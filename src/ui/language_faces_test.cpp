// The languages' embedded faces: which language takes which region's face, the
// faces cut down to the catalogs' characters at build time, made only when the
// language needs them, and tried before the system's faces.
#include "ui/language_faces.h"

#include <gtest/gtest.h>
#include <hb.h>

#include "app/app.h"
#include "core/languages.h"
#include "core/embedded.h"
#include "core/text.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

TEST(LanguageFaces, RegionOfATag) {
  const struct {
    const char* tag;
    region want;
  } cases[] = {
      {"ja", region::jp},         {"ja_JP.UTF-8", region::jp}, {"ko", region::kr},
      {"ko-KR", region::kr},      {"zh_CN", region::sc},       {"zh", region::sc},
      {"zh-Hans-HK", region::sc}, {"zh_SG", region::sc},       {"zh_TW", region::tc},
      {"zh-hk", region::tc},      {"zh_Hant", region::tc},     {"ZH_mo", region::tc},
      {"ar", region::arabic},     {"ar_EG", region::arabic},   {"de", region::none},
      {"", region::none},         {"jam", region::none},       {"kok", region::none},
      {"zhx", region::none},      {"pt_BR", region::none},     {"art", region::none},
  };
  for (const auto& c : cases) EXPECT_EQ(regionOf(c.tag), c.want) << c.tag;
}

TEST(LanguageFaces, WhichLanguagesReadRightToLeft) {
  for (const char* tag : {"ar", "ar_SA", "he", "fa-IR", "ur"})
    EXPECT_TRUE(languages::rightToLeft(tag)) << tag;
  for (const char* tag : {"", "en", "de", "ja", "zh_TW", "art", "hex", "tr"})
    EXPECT_FALSE(languages::rightToLeft(tag)) << tag;
}

std::shared_ptr<FaceSource> load(std::string_view data) {
  auto [src, err] = makeFaceSource(data);
  EXPECT_FALSE(err) << err.text();
  return src;
}

// Each region's faces are built in and hold at least the digits and punctuation
// kept for every catalog, and their script's own punctuation.
TEST(LanguageFaces, EveryRegionHasItsFacesBuiltIn) {
  // Noto Sans Arabic has no Latin digits of its own: the Latin faces draw them.
  const std::u32string latin = U"0123456789%:().";
  const struct {
    region r;
    std::u32string own;
  } cases[] = {
      {region::jp, latin + U"\u3001\u3002\u300C\u300D"},
      {region::kr, latin + U"\u3001\u3002"},
      {region::sc, latin + U"\uFF0C\u3002"},
      {region::tc, latin + U"\uFF0C\u3002"},
      {region::arabic, U"\u060C\u061F\u0660\u0669"},
  };
  for (const auto& c : cases)
    for (bool bold : {false, true}) {
      SCOPED_TRACE(std::to_string(int(c.r)) + (bold ? " bold" : " regular"));
      std::shared_ptr<FaceSource> src = load(embedded::languageFont(int(c.r), bold));
      ASSERT_TRUE(src);
      EXPECT_TRUE(src->hasAll(c.own));
    }
  EXPECT_TRUE(embedded::languageFont(5, false).empty());
}

// A face cut down the way the build cuts them, from a test catalog: every
// character its translations use, plural forms and continued lines included,
// and nothing of the header, the msgids or untranslated entries.
TEST(LanguageFaces, SubsetHoldsTheCatalogsCharacters) {
  auto jp = makeFileFaceSource(ZEMBLO_FIXTURE_FACES "/jp.otf", 0);
  ASSERT_FALSE(jp.err) << jp.err.text();
  for (char32_t c : std::u32string(
           U"キャンセル個をビルド必要なものを選んでください。「少ない」ほど速い早引用名終"))
    EXPECT_TRUE(jp.value->has(c)) << std::hex << uint32_t(c);
  EXPECT_TRUE(jp.value->hasAll(U"0123456789\\\"%;[]"));
  for (char32_t c : std::u32string(U"鬱日本\u0141\u00C6abcXYZ"))  // not translated to
    EXPECT_FALSE(jp.value->has(c)) << std::hex << uint32_t(c);

  auto ar = makeFileFaceSource(ZEMBLO_FIXTURE_FACES "/arabic.ttf", 0);
  ASSERT_FALSE(ar.err) << ar.err.text();
  EXPECT_TRUE(ar.value->hasAll(text::codepoints("إلغاء حاول مرة أخرى؟")));
  EXPECT_FALSE(ar.value->has(U'\u0628'));  // ب is in no translation
  // Shaped, the letters take their joining forms: the subset kept them.
  auto glyphs = [&](const char* s) {
    hb_font_t* font = hb_font_create(ar.value->hbFace);
    hb_buffer_t* b = hb_buffer_create();
    hb_buffer_add_utf8(b, s, -1, 0, -1);
    hb_buffer_guess_segment_properties(b);
    hb_shape(font, b, nullptr, 0);
    unsigned n = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
    std::vector<uint32_t> out;
    for (unsigned i = 0; i < n; i++) out.push_back(info[i].codepoint);
    hb_buffer_destroy(b);
    hb_font_destroy(font);
    return out;
  };
  std::vector<uint32_t> alone = glyphs("\u0644"), joined = glyphs("\u0644\u063A");
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_NE(alone[0], 0u);
  EXPECT_NE(joined[0], 0u);
  EXPECT_NE(joined[1], 0u);
  EXPECT_NE(joined[1], alone[0]);  // ل joined to what follows: its initial form
}

class LanguageFaceUse : public ::testing::Test {
 protected:
  LanguageFaceUse() {
    a.srcs = testFaceSources();
    a.fallbackFaces = true;
    a.systemFaces = false;  // what the embedded faces alone draw
    a.host = &host;
  }
  size_t missing(const std::string& s, int kind = regular) {
    c.begin();
    c.text(a.face(20, kind), s, 0, 0, ink);
    return c.missingGlyphs();
  }

  App a;
  TestHost host;
  Canvas c{400, 100};
};

TEST_F(LanguageFaceUse, MadeOnlyWhenTheLanguageNeedsIt) {
  a.setLanguage("de");
  EXPECT_GT(missing("\u300C0\u3001\u300D"), 0u);  // nothing for CJK in German
  EXPECT_FALSE(a.langSrcs[0] || a.langSrcs[1]);

  a.setLanguage("ja");
  EXPECT_FALSE(a.langSrcs[0] || a.langSrcs[1]);  // not before a text needs a face
  EXPECT_EQ(missing("\u300C0\u3001\u300D"), 0u);
  EXPECT_TRUE(a.langSrcs[0]);
  EXPECT_FALSE(a.langSrcs[1]);  // no bold text yet
  EXPECT_EQ(missing("\u300C\u3002\u300D", bold), 0u);
  EXPECT_TRUE(a.langSrcs[1]);
  EXPECT_EQ(missing("\u3001", mono), 0u);  // mono texts take the regular face

  a.setLanguage("de");  // another language drops them
  EXPECT_FALSE(a.langSrcs[0] || a.langSrcs[1]);
  EXPECT_GT(missing("\u3001"), 0u);
}

// Han characters and punctuation differ by region: the language's own face
// draws them, before any other embedded face or the system's.
TEST_F(LanguageFaceUse, TheRegionsFaceComesFirst) {
  a.systemFaces = true;
  const std::string comma = "\u3001";  // at the bottom left in Japan, centred in Taiwan
  auto inkOf = [&](const char* tag) {
    a.setLanguage(tag);
    auto f = a.face(40, regular);
    std::vector<Face::Run> runs = f->runs(comma);
    EXPECT_EQ(runs.size(), 1u) << tag;
    // The glyph is the embedded subset's, not that of the system's face.
    hb_codepoint_t g = 0;
    EXPECT_TRUE(hb_font_get_nominal_glyph(a.langSrcs[0]->cmap, 0x3001, &g)) << tag;
    if (!runs.empty() && !runs[0].glyphs.empty()) {
      EXPECT_EQ(runs[0].glyphs[0].index, g) << tag;
    }
    return f->ink(comma);
  };
  Face::Ink jp = inkOf("ja"), tc = inkOf("zh_TW");
  EXPECT_LT(jp.x1, tc.x1 - 4);  // the Japanese comma sits further left
}

}  // namespace
