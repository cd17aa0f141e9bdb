// Texts in every script, drawn headless with the embedded faces and the
// system's (the tests' fonts come from scripts/deps: Noto CJK, Noto Color
// Emoji, and fonts-noto-core's Arabic, Hebrew, Thai and Devanagari faces).
#include <fribidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "app/app.h"
#include "core/graphemes.h"
#include "core/paths.h"
#include "core/text.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui/fallback.h"
#include "ui/system_fonts.h"
#include "ui_faces.h"

namespace {

const struct Sample {
  const char* what;
  std::string text;
} samples[] = {
    {"Japanese path", "/home/\u7530\u4E2D/\u30B2\u30FC\u30E0/zemblo"},
    {"Chinese path", "C:\\Users\\\u5F20\u4F1F\\\u6587\u6863\\zemblo"},
    {"Korean title", "\uB358\uB9C8\uB85C\uC6B0\uC758 \uB4F1\uBD88"},
    {"Arabic path", "/home/\u0645\u062D\u0645\u062F/\u0623\u0644\u0639\u0627\u0628/zemblo"},
    {"Hebrew reason",
     "\u05D4\u05D4\u05EA\u05E7\u05E0\u05D4 \u05E0\u05DB\u05E9\u05DC\u05D4: "
     "\u05D4\u05E7\u05D5\u05D1\u05E5 \u05D7\u05E1\u05E8"},
    {"Devanagari title",
     "\u0926\u0941\u0928\u092E\u093E\u0930\u094B \u0915\u0940 "
     "\u0932\u093E\u0932\u091F\u0947\u0928"},
    {"Thai output", "[3/11] \u0E01\u0E33\u0E25\u0E31\u0E07\u0E04\u0E31\u0E14\u0E25\u0E2D\u0E01"},
    {"Cyrillic and Greek",
     "\u0418\u0432\u0430\u043D \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
    {"marks", "\u2713 done \u2717 failed \u2192 next"},
    {"emoji",
     "build \U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467 "
     "\U0001F1EF\U0001F1F5 1\uFE0F\u20E3 \U0001F3AE"},
};

class Scripts : public ::testing::Test {
 protected:
  Scripts() {
    a.srcs = testFaceSources();
    a.fallbackFaces = true;
    a.host = &host;
  }
  // Asks for every text's faces, then waits for the background task: what a
  // frame drawn after that shows.
  void settle(const std::vector<std::string>& texts, double size = 15) {
    for (const std::string& t : texts)
      for (int kind : {regular, bold, mono}) a.width(t, size, kind);
    fallback::waitIdle();
  }
  // The glyphs of one text as drawn, in order from left to right.
  std::vector<Face::Run> runs(const std::string& s, double size, int kind) {
    auto f = a.face(size, kind);
    std::vector<Face::Run> r = f->runs(s);
    if (r.empty()) {  // drawn by its own face alone
      c.begin();
      c.text(f, s, 0, 0, ink);
    }
    return r;
  }
  size_t missing(const std::string& s, double size, int kind) {
    c.begin();
    c.text(a.face(size, kind), s, 0, 0, ink);
    return c.missingGlyphs();
  }

  App a;
  TestHost host;
  Canvas c{900, 580};
};

std::vector<std::string> sampleTexts() {
  std::vector<std::string> r;
  for (const Sample& s : samples) r.push_back(s.text);
  return r;
}

TEST_F(Scripts, NoCharacterIsABoxWhenAFaceForItIsInstalled) {
  settle(sampleTexts());
  for (const Sample& s : samples)
    for (int kind : {regular, bold, mono}) {
      EXPECT_EQ(missing(s.text, 15, kind), 0u) << s.what << " kind " << kind;
      EXPECT_EQ(missing(s.text, 13, kind), 0u) << s.what << " kind " << kind;  // another size
    }
  // Without the fallback faces every script but Latin, Greek and Cyrillic is boxes.
  a.fallbackFaces = false;
  a.faces.clear();
  EXPECT_GT(missing(samples[0].text, 15, regular), 0u);
  EXPECT_EQ(missing(samples[7].text, 15, regular), 0u);
}

// A text of one script is drawn with the face the system names first for it,
// with that face's glyphs and advances.
TEST_F(Scripts, AdvancesAreThoseOfTheFaceUsed) {
  const std::string texts[] = {
      "\u65E5\u672C\u8A9E\u306E\u30D5\u30A1\u30A4\u30EB",
      "\uD55C\uAD6D\uC5B4",
      "\u05E9\u05DC\u05D5\u05DD",
      "\u0645\u0631\u062D\u0628\u0627",
      "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
      "\u0928\u092E\u0938\u094D\u0924\u0947",
      "\U0001F3AE\U0001F44D\U0001F3FD",
  };
  settle({std::begin(texts), std::end(texts)}, 20);
  for (const std::string& s : texts) {
    SCOPED_TRACE(s);
    // The first of the system's files for the first character whose face has it.
    std::u32string cps = text::codepoints(s);
    std::shared_ptr<FaceSource> first;
    for (const FontFile& f :
         systemFontsFor(cps[0], FontWish{false, false, text::emojiCluster(cps)})) {
      auto src = makeFileFaceSource(f.path, f.index);
      if (!src.err && src.value->has(cps[0])) {
        first = src.value;
        break;
      }
    }
    ASSERT_TRUE(first);
    Face own(first, 20, FaceFallback{});                  // in its direction, as the runs are
    std::vector<Face::Run> drawn = runs(s, 20, regular);  // runs of one script each
    ASSERT_FALSE(drawn.empty());
    for (const Face::Run& r : drawn) {
      EXPECT_EQ(r.face, drawn[0].face);
      for (const cairo_glyph_t& g : r.glyphs) EXPECT_NE(g.index, 0u);
    }
    EXPECT_NEAR(a.width(s, 20, regular), own.advance(s), 1e-6);
    EXPECT_NE(a.width(s, 20, regular), Face(a.srcs[regular], 20).advance(s));
    for (const Face::Run& r : own.runs(s)) EXPECT_EQ(r.face, &own);  // it has every character
  }
}

// The order in which the clusters of a line are drawn, left to right, is the
// visual order FriBidi gives for the line.
TEST_F(Scripts, MixedLinesComeOutInBidiOrder) {
  const std::string lines[] = {
      "abc \u05E9\u05DC\u05D5\u05DD 123 \u0645\u0631\u062D\u0628\u0627 def",
      "/home/player/\u0645\u0633\u062A\u0646\u062F\u0627\u062A/\u05E7\u05D5\u05D1\u05E5.txt",
      "\u05E9\u05DC\u05D5\u05DD (\u05E2\u05D5\u05DC\u05DD) 42 abc",
      "\u0645\u0631\u062D\u0628\u0627 hello 2024, \u0634\u0643\u0631\u0627!",
      "[2/11] \u05DE\u05E2\u05EA\u05D9\u05E7 \u05D0\u05EA game\\ \u05DC-3 "
      "\u05E7\u05D1\u05E6\u05D9\u05DD",
  };
  settle({std::begin(lines), std::end(lines)});
  for (const std::string& s : lines) {
    SCOPED_TRACE(s);
    std::vector<size_t> cpAt;  // byte offset -> code point index
    std::u32string cps;
    for (size_t i = 0, n = 0; i < s.size(); i += n) {
      cps.push_back(text::decode(s, i, n));
      cpAt.resize(i + n, cps.size() - 1);
    }
    // Ours: the cluster of every glyph, in drawing order.
    std::vector<size_t> drawn;
    std::vector<Face::Run> r = runs(s, 15, regular);
    ASSERT_FALSE(r.empty());
    for (const Face::Run& run : r) {
      ASSERT_EQ(run.glyphs.size(), run.clusters.size());
      for (size_t g = 0; g < run.glyphs.size(); g++) {
        size_t cp = cpAt[run.clusters[g]];
        if (drawn.empty() || drawn.back() != cp) drawn.push_back(cp);
        if (g > 0) {
          EXPECT_GE(run.glyphs[g].x, run.glyphs[g - 1].x - 1);  // left to right
        }
      }
    }
    // FriBidi's: the visual order of the line's characters.
    const auto len = FriBidiStrIndex(cps.size());
    std::vector<FriBidiCharType> types(cps.size());
    std::vector<FriBidiBracketType> brackets(cps.size());
    std::vector<FriBidiLevel> levels(cps.size());
    std::vector<FriBidiStrIndex> map(cps.size());
    std::vector<FriBidiChar> str(cps.begin(), cps.end());
    for (size_t i = 0; i < map.size(); i++) map[i] = FriBidiStrIndex(i);
    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    FriBidiParType dir = FRIBIDI_PAR_ON;
    ASSERT_TRUE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &dir,
                                                    levels.data()));
    ASSERT_TRUE(fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, dir,
                                     levels.data(), nullptr, map.data()));
    std::set<size_t> shown(drawn.begin(), drawn.end());  // marks and ligatures join a cluster
    std::vector<size_t> visual;
    for (FriBidiStrIndex v : map)
      if (shown.count(size_t(v))) visual.push_back(size_t(v));
    EXPECT_EQ(drawn, visual);
    EXPECT_GT(shown.size(), cps.size() / 2);
  }
}

TEST_F(Scripts, AHebrewOrArabicLineReadsRightToLeft) {
  const std::string s = "\u05D0\u05D1\u05D2";  // alef bet gimel
  settle({s});
  std::vector<Face::Run> r = runs(s, 15, regular);
  ASSERT_EQ(r.size(), 1u);
  ASSERT_EQ(r[0].clusters.size(), 3u);
  EXPECT_EQ(r[0].clusters, (std::vector<uint32_t>{4, 2, 0}));  // gimel leftmost
}

TEST_F(Scripts, MonospacedWideCharactersTakeTwoCells) {
  const std::string wide = "\u65E5\u672C\u8A9E", hangul = "\uD55C\uAD6D", emoji = "\U0001F3AE";
  settle({wide, hangul, emoji, "a\u65E5b", "\u05E9"}, 13);
  const double cell = a.width("a", 13, mono);
  EXPECT_NEAR(a.width(wide, 13, mono), 6 * cell, 1e-6);
  EXPECT_NEAR(a.width(hangul, 13, mono), 4 * cell, 1e-6);
  EXPECT_NEAR(a.width(emoji, 13, mono), 2 * cell, 1e-6);
  EXPECT_NEAR(a.width("a\u65E5b", 13, mono), 4 * cell, 1e-6);
  EXPECT_NEAR(a.width("abc", 13, mono), 3 * cell, 1e-6);  // the embedded face's own, unchanged
  // Only the monospaced face keeps cells: the sans face draws ideographs at their own width.
  EXPECT_GT(std::abs(a.width(wide, 13, regular) - 6 * a.width("a", 13, regular)), 1.0);
}

// The failure screen's width at its size: a reason in Japanese, which has no
// spaces, still wraps.
TEST_F(Scripts, WrapBreaksJapaneseBetweenCharacters) {
  const std::u32string part =
      U"\u30D3\u30EB\u30C9\u30C4\u30FC\u30EB\u304C\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB\u3055"
      U"\u308C\u307E\u305B\u3093\u3067\u3057\u305F\u3002";  // 22 characters
  std::string sentence;
  for (size_t i = 0; i < 120; i++) text::encode(part[i % part.size()], sentence);
  settle({sentence}, 16);
  std::vector<std::string> lines = a.wrap(sentence, 16, regular, 828);
  EXPECT_GE(lines.size(), 2u);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(a.width(l, 16, regular), 828) << l;
    EXPECT_FALSE(l.empty());
    joined += l;
  }
  EXPECT_EQ(joined, sentence);
  // No line may begin with a closing mark (。) or could take the next character.
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    EXPECT_NE(lines[i + 1].rfind("\u3002", 0), 0u);
    size_t n = 0;
    text::decode(lines[i + 1], 0, n);
    EXPECT_GT(a.width(lines[i] + lines[i + 1].substr(0, n), 16, regular), 828) << i;
  }
}

// Today's rule where every break is white space: words joined by single spaces,
// a line broken before the word that does not fit.
std::vector<std::string> wrapAtSpaces(App& a, const std::string& s, double size, int kind,
                                      double w) {
  std::vector<std::string> out;
  std::string cur;
  for (const std::string& word : text::fields(s)) {
    std::string next = cur.empty() ? word : cur + " " + word;
    if (!cur.empty() && a.width(next, size, kind) > w) {
      out.push_back(cur);
      next = word;
    }
    cur = next;
  }
  out.push_back(cur);
  return out;
}

TEST_F(Scripts, WrapOfTextWithSpacesIsAsBeforeAndPathsBreakAtSeparators) {
  const std::string spaced[] = {
      "the Visual Studio Build Tools did not install. Install them with 'Desktop development "
      "with C++', then run Setup.cmd again.",
      "\u041D\u0435 \u0443\u0434\u0430\u043B\u043E\u0441\u044C \u0443\u0441\u0442\u0430\u043D"
      "\u043E\u0432\u0438\u0442\u044C \u0438\u043D\u0441\u0442\u0440\u0443\u043C\u0435\u043D"
      "\u0442\u044B \u0441\u0431\u043E\u0440\u043A\u0438 \u0438 \u0437\u0430\u043F\u0443\u0441"
      "\u0442\u0438\u0442\u044C \u0441\u043D\u043E\u0432\u0430",
      "\u05D4\u05D4\u05EA\u05E7\u05E0\u05D4 \u05E0\u05DB\u05E9\u05DC\u05D4 \u05DB\u05D9 "
      "\u05D4\u05E7\u05D5\u05D1\u05E5 \u05D7\u05E1\u05E8 \u05D1\u05EA\u05D9\u05E7\u05D9\u05D9"
      "\u05D4 \u05E9\u05DC \u05D4\u05DE\u05E9\u05D7\u05E7",
  };
  settle({std::begin(spaced), std::end(spaced)}, 16);
  for (const std::string& s : spaced)
    for (double w : {120.0, 200.0, 333.0, 828.0})
      EXPECT_EQ(a.wrap(s, 16, regular, w), wrapAtSpaces(a, s, 16, regular, w)) << s << " " << w;

  const std::string path =
      "/home/\u7530\u4E2D/zemblo/lanterns-of-oszmar-zemblo/build/windows/release/bin/data";
  settle({path}, 16);
  std::vector<std::string> lines = a.wrap("Could not write " + path + ".", 16, regular, 300);
  ASSERT_GE(lines.size(), 3u);
  for (size_t i = 0; i + 1 < lines.size(); i++) {
    EXPECT_LE(a.width(lines[i], 16, regular), 300) << lines[i];
    if (i > 0) {
      EXPECT_EQ(lines[i].back(), '/') << lines[i];  // each after a separator
    }
  }
  // One run without a break wider than the line stays whole on a line of its own.
  EXPECT_EQ(a.wrap("a incomprehensibilities b", 16, regular, 50),
            (std::vector<std::string>{"a", "incomprehensibilities", "b"}));
}

// The ends that fit keeps are whole clusters of the text.
TEST_F(Scripts, FitKeepsClustersWhole) {
  const std::string unit[] = {
      "\U0001F44D\U0001F3FD",                                        // a skin tone
      "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",  // a family
      "a\u0308\u0323",                                               // marks
      "\u1100\u1161\u11A8",                                          // a syllable of jamo
      "\u0E1A\u0E49",                                                // Thai with its tone
      "\U0001F1EF\U0001F1F5",                                        // a flag
  };
  for (const std::string& u : unit) {
    std::string s;
    for (int i = 0; i < 30; i++) s += u;
    settle({s}, 12);
    std::vector<size_t> starts = text::graphemeStarts(s);
    ASSERT_EQ(starts.size(), 30u);
    starts.push_back(s.size());
    for (int kind : {regular, mono})
      for (double w : {1.0, 60.0, 150.0, 300.0}) {
        std::string got = a.fit(s, 12, kind, w);
        if (got == s) continue;  // it fits
        size_t cut = got.find(" \u2026 ");
        ASSERT_NE(cut, std::string::npos) << u << " " << w;
        std::string head = got.substr(0, cut), tail = got.substr(cut + 5);
        EXPECT_EQ(s.compare(0, head.size(), head), 0);
        EXPECT_TRUE(std::count(starts.begin(), starts.end(), head.size())) << u << " " << w;
        EXPECT_TRUE(std::count(starts.begin(), starts.end(), s.size() - tail.size()));
        EXPECT_EQ(head.size() % u.size(), 0u);
        EXPECT_EQ(tail.size() % u.size(), 0u);
        if (w >= 150) {  // narrower: two clusters at each end, fitting or not
          EXPECT_LE(a.width(got, 12, kind), w);
        }
      }
    EXPECT_EQ(a.fit(s.substr(0, 9 * u.size()), 12, regular, 1), s.substr(0, 9 * u.size()));
  }
}

// A face that arrives after a text was drawn as boxes: the text is measured and
// drawn again with it, although the frame's commands are the same.
TEST_F(Scripts, ATextIsDrawnAgainWhenItsFaceArrives) {
  // Tamil: no other test asks for it, and no face that one loads has it.
  const std::string s = "\u0BA4\u0BAE\u0BBF\u0BB4\u0BCD";
  auto f = a.face(15, regular);
  auto frame = [&] {
    c.begin();
    c.fill(bg);
    c.text(f, s, 10, 10, ink);
    return c.flush();
  };
  fallback::hold(true);
  frame();
  EXPECT_GT(c.missingGlyphs(), 0u);  // the frame did not wait for the face
  EXPECT_TRUE(fallback::pending());
  double boxes = a.width(s, 15, regular);
  EXPECT_FALSE(frame());
  fallback::hold(false);
  fallback::waitIdle();
  EXPECT_TRUE(frame());  // painted again
  EXPECT_EQ(c.missingGlyphs(), 0u);
  EXPECT_NE(a.width(s, 15, regular), boxes);
  EXPECT_FALSE(frame());  // and then no more
}

// Every screen that shows a path, a title, a reason or output, with such texts.
TEST_F(Scripts, EveryScreenDrawsEveryScript) {
  TempDir tmp;
  std::string home = tmp / "\u7530\u4E2D";
  a.m.Title = "\u0641\u0627\u0646\u0648\u0633 \u0623\u0648\u0632\u0645\u0627\u0631";
  a.m.Repo = "quarnvale/oszmar-zemblo";
  a.m.Game.Name = "\u30AA\u30BA\u30DE\u30FC\u30EB\u306E\u706F";
  a.m.Game.Files = {"game.exe"};
  a.m.Choices = {{"a", "\u0928\u092E\u0938\u094D\u0924\u0947 \u2713", "\u0E2A\u0E27\u0E31\u0E2A"},
                 {"b", "\u05E9\u05DC\u05D5\u05DD", "\U0001F3AE \u2192 \uD55C\uAD6D"}};
  a.st.Root = paths::join(home, "\u05EA\u05D9\u05E7\u05D9\u05D9\u05D4");
  a.st.Game = paths::join(home, "\u0E40\u0E01\u0E21");
  paths::mkdirAll(a.st.Game);
  paths::writeFile(paths::join(a.st.Game, "game.exe"), "", 0644);
  a.found = "\u3053\u3053\u306B\u3042\u308A\u307E\u3057\u305F";
  a.reason =
      "\u30D3\u30EB\u30C9\u30C4\u30FC\u30EB\u304C\u30A4\u30F3\u30B9\u30C8\u30FC\u30EB"
      "\u3055\u308C\u307E\u305B\u3093\u3067\u3057\u305F\u3002";
  a.logPath = "x";
  a.lines.clear();
  for (int i = 0; i < 12; i++) a.lines.push_back(samples[i % std::size(samples)].text);
  a.launchers = {paths::join(a.repoDir(), "\u05DE\u05E9\u05D7\u05E7 (zemblo).cmd")};
  a.stepText = samples[2].text;
  a.steps = 11;
  a.step = 4;
  a.details = true;
  a.msg = samples[9].text;
  auto draw = [&](int scr) {
    a.scr = scr;
    a.Draw(c);
    c.flush();
  };
  for (int scr : {scStart, scWork, scDone, scFail, scChoose}) draw(scr);
  a.games = std::vector<entry>{{"q/a", samples[0].text, "PC"},
                               {"q/b", samples[3].text, "PC"},
                               {"q/c", samples[9].text, "\u30B2\u30FC\u30E0\u6A5F"}};
  a.isBuilt.assign(3, false);
  draw(scPick);
  fallback::waitIdle();
  for (int scr : {scStart, scWork, scDone, scFail, scChoose, scPick}) {
    draw(scr);
    EXPECT_EQ(c.missingGlyphs(), 0u) << "screen " << scr;
  }
}

// The tour's picture waits for the faces its frame asked for.
TEST_F(Scripts, TourPicturesWaitForPendingFaces) {
  TempDir tmp;
  a.m.Title = "\u1230\u120B\u121D";  // Ethiopic: as Tamil above, only here
  a.shots = tmp / "shots";
  a.frame = 7;
  fallback::hold(true);  // the face comes only once the picture's frame is drawn
  std::thread later([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fallback::hold(false);
  });
  a.Draw(c);
  later.join();
  EXPECT_EQ(a.shotN, 1);
  EXPECT_EQ(c.missingGlyphs(), 0u);
  EXPECT_FALSE(fallback::pending());
}

}  // namespace
