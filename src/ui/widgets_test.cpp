/*
 * Checks the App text and drawing helpers by what they return, the pixels they leave on a canvas
 * and the hits they register. The text tests only measure, since face, width, wrap and fit need no
 * canvas. The drawing tests set the scale or the cursor first, draw inside frame, and read pixels
 * or nextHits after it returns, when the canvas has been flushed. Shortening is also held against
 * a slow search that tries one candidate after another, so the steps fit skips cannot change its
 * answer unnoticed.
 */
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/graphemes.h"
#include "core/text.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

// GoogleTest builds a new fixture for each test, so a changed scale, accent or face cache does not
// carry over to the next one.
class Widgets : public ::testing::Test {
 protected:
  Widgets() {
    // Without sources face returns null, width gives 0 and fit hands its text back unshortened.
    a.srcs = testFaceSources();
    a.host = &host;
  }
  App a;
  TestHost host;
  Canvas c{900, 580};

  // Draws one frame with the given widgets on a bg background.
  template <class F>
  void frame(F&& draw) {
    a.nextHits.clear();
    // A hovered button sets this flag but none clears it, so a frame without hover can only be
    // told by resetting it first.
    a.hover = false;
    c.begin();
    c.fill(bg);
    draw();
    c.flush();
  }
};

TEST_F(Widgets, FacesAreSharedByQuarterPixelKey) {
  a.k = 1.5;
  auto f = a.face(13, regular);
  EXPECT_EQ(a.face(13.1, regular), f);  // 78.0 and 78.6 quarter pixels
  EXPECT_DOUBLE_EQ(f->px(), 19.5);      // made by the first request
  EXPECT_NE(a.face(13, bold), f);
  EXPECT_NE(a.face(13.2, regular), f);  // 79.2
  a.k = 1;
  EXPECT_NE(a.face(13, regular), f);  // a new scale makes new keys, old entries stay
  // The keys are 78 regular, 78 bold and 79 regular at scale 1.5, then 52 regular (13 x 4) at
  // scale 1.
  EXPECT_EQ(a.faces.size(), 4u);
  EXPECT_EQ(a.faces.count({78, regular}), 1u);
}

TEST_F(Widgets, WidthIsInLogicalUnitsAtAnyScale) {
  double w1 = a.width("Build my zemblo", 18, bold);
  a.k = 2;
  // Not exact: advances are rounded at each pixel size, so dividing by k leaves a small
  // difference.
  EXPECT_NEAR(a.width("Build my zemblo", 18, bold), w1, 0.01 * w1);
  EXPECT_EQ(a.width("", 18, bold), 0);
}

TEST_F(Widgets, WrapBreaksAtWhiteSpaceAndKeepsParagraphs) {
  // Widths are built from a measured word, not fixed numbers: at 2.5 words, two and their space
  // fit but three cannot. At one word's width the long word still gets a line of its own, because
  // wrap does not cut a piece that is too wide.
  double word = a.width("word", 15, regular);
  struct Case {
    std::string s;
    double w;
    std::vector<std::string> want;
  } cases[] = {
      {"", 100, {""}},
      {"first\n\nsecond", 1000, {"first", "", "second"}},
      {"\n", 1000, {"", ""}},
      {"  a \t\t b  c\t", 1000, {"a b c"}},
      {"word word word", word * 2.5, {"word word", "word"}},
      {"word word", a.width("word word", 15, regular), {"word word"}},  // equal width fits
      {"x incomprehensibilities y", word, {"x", "incomprehensibilities", "y"}},
      {"caf\u00e9\u00a0na\u00efve", 1000, {"caf\u00e9 na\u00efve"}},
  };
  for (const Case& t : cases) EXPECT_EQ(a.wrap(t.s, 15, regular, t.w), t.want) << t.s;
}

TEST_F(Widgets, FitShortensInTheMiddleByCharacters) {
  struct Case {
    std::string s;
    double w;
    std::string want;
  } cases[] = {
      {"short", 1000, "short"},
      {"123456789", 1, "123456789"},      // 9 characters or fewer: unchanged
      {"abcdefghij", 1, "ab \u2026 ij"},  // 10: two at each end
      {"abcdefghijklmnopqrstuvwxyz", 1, "ab \u2026 yz"},
      {"\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00e4\u00f4\u00f6\u00fb\u00fc\u00e7", 1,
       "\u00e9\u00e8 \u2026 \u00fc\u00e7"},
      {"\u65e5\u672c\u8a9e\u306e\u9577\u3044\u30d5\u30a1\u30a4\u30eb\u540d", 1,
       "\u65e5\u672c \u2026 \u30eb\u540d"},
  };
  // At width 1 no candidate fits, so the binary search does not run and fit returns two clusters
  // at each end, wider than asked.
  for (const Case& t : cases) EXPECT_EQ(a.fit(t.s, 13, mono, t.w), t.want) << t.s;

  // The first shortened candidate keeps about a quarter at each end and is kept
  // when it fits.
  std::string s = "/home/player/zemblo/some-very-long-project-name/and/more";  // 56
  double w = a.width("/home/player/z \u2026 -name/and/more", 13, mono);
  // 56 / 4 = 14 clusters stay at each end. The width is exactly that candidate's, so the search
  // must climb to its upper limit: from 2 it measures 8, 11, 13 and 14.
  EXPECT_EQ(a.fit(s, 13, mono, w), "/home/player/z \u2026 -name/and/more");
  EXPECT_LE(a.width(a.fit(s, 13, mono, 300), 13, mono), 300);
}

// Shortening as it was first written: one character (grapheme cluster) less at
// each end per try, every try measured. fit must give the same answers.
std::string fitOneByOne(App& a, const std::string& s, double size, int kind, double w) {
  if (a.width(s, size, kind) <= w) return s;
  std::vector<size_t> at = text::graphemeStarts(s);  // where each cluster starts, then the end
  // With the end added, at[count - h] is where the last h clusters begin, and at[count] is the
  // text's length.
  at.push_back(s.size());
  long count = long(at.size()) - 1;
  if (count / 2 <= 4) return s;
  for (long h = count / 4;; h--) {
    std::string cand = s.substr(0, at[size_t(h)]) + " \u2026 " + s.substr(at[size_t(count - h)]);
    // At least 10 clusters get here, so h starts at 2 or more. The candidate with 2 is returned
    // unmeasured, which ends the loop even when nothing fits.
    if (h <= 2 || a.width(cand, size, kind) <= w) return cand;
  }
}

TEST_F(Widgets, FitGivesWhatShorteningOneCharacterAtATimeGives) {
  // 40 clusters made of 94 characters: a cut that counted characters would keep the wrong amount
  // or part a letter from its marks.
  std::string combining;  // letters with one or two combining marks
  for (int i = 0; i < 40; i++) combining += i % 3 ? "e\u0301" : "a\u0308\u0323";
  // Chosen to strain the shortcuts in fit: very wide against very narrow ends, pairs that may be
  // drawn closer together, characters that take no room, and malformed bytes, where both searches
  // must cut at the same offsets.
  const std::string texts[] = {
      "/home/player/zemblo/some-very-long-project-name/and/more",
      "Step 12 of 40:  Compiling the renderer, the audio mixer and the level loader",
      std::string(300, 'W') + std::string(300, 'i'),
      "\u65e5\u672c\u8a9e\u306e\u9577\u3044\u30d5\u30a1\u30a4\u30eb\u540d\u3067\u3059\u3002"
      "\u3068\u3066\u3082\u9577\u3044\u30d1\u30b9\u306e\u4f8b",
      "caf\u00e9 na\u00efve r\u00e9sum\u00e9 \u00fcber stra\u00dfe \u0153uvre fa\u00e7ade "
      "\u00e9l\u00e8ve \u2014 \u2026 \u00ab quot\u00e9 \u00bb",
      combining,
      "AVAVAVAV To. Ty, fi fl ffi LT\u2019 \"quoted\" wavy lines " + std::string(60, '.'),
      "\u200b\u200d\u00ad zero\u200bwidth\u2060 and soft\u00adhyphens \ufeff" +
          std::string(80, 'x'),
      "bad bytes \xff\xfe in the \xe2\x82 middle \xc0\x80 of a long enough text here",
      "\U0001F600\U0001F680 emoji and \U0001D538 letters outside the basic plane, repeated " +
          std::string(50, 'm'),
  };
  for (const std::string& s : texts) {
    for (int kind : {regular, bold, mono}) {
      for (double w : {1.0, 20.0, 61.5, 100.0, 180.0, 333.0, 796.0, 828.0, 5000.0}) {
        SCOPED_TRACE(s + " at " + std::to_string(w));
        EXPECT_EQ(a.fit(s, 12, kind, w), fitOneByOne(a, s, 12, kind, w));
      }
    }
  }
  a.k = 1.5;  // other pixel sizes round their advances differently
  for (const std::string& s : texts)
    for (double w : {61.5, 333.0})
      EXPECT_EQ(a.fit(s, 15, regular, w), fitOneByOne(a, s, 15, regular, w)) << s << " " << w;
}

TEST_F(Widgets, FitOfAHugeTextKeepsItsEnds) {
  // Ten megabytes without a break (an output line, a build root in the state file):
  // the answer only depends on the two ends, as the one-by-one shortening of a text
  // with the same ends shows.
  std::string huge = "/head/\u00e9t\u00e9/";
  while (huge.size() < 10'000'000) huge += "0123456789abcdef\u2014";
  huge += "/tail.txt";
  // The slow search would start at a quarter of the whole text, so it gets a shortened copy. That
  // copy must stay long enough for a quarter of it to exceed what fits in 796, or the answers
  // would differ.
  std::string ends = huge;
  text::keepEnds(ends, 1000);
  for (int kind : {regular, mono}) {
    std::string got = a.fit(huge, 12, kind, 796);
    EXPECT_EQ(got, fitOneByOne(a, ends, 12, kind, 796));
    EXPECT_LE(a.width(got, 12, kind), 796);
  }
}

TEST_F(Widgets, RoundClampsTheRadius) {
  frame([&] { a.round(c, 100, 100, 200, 20, 50, good); });  // a pill of radius 10
  EXPECT_EQ(c.pixel(110, 110), good);                       // left cap centre
  EXPECT_EQ(c.pixel(101, 110), good);  // cap reaches the left edge at mid-height
  // 9 across and 9 down from the cap's centre is about 12.7 away, beyond the radius of 10.
  EXPECT_EQ(c.pixel(101, 101), bg);    // corner cut off
  EXPECT_EQ(c.pixel(298, 118), bg);
  EXPECT_EQ(c.pixel(200, 100), good);  // straight top edge
  frame([&] { a.round(c, 100, 100, 0, 20, 8, good); });
  EXPECT_EQ(c.pixel(100, 110), bg);
}

TEST_F(Widgets, DotAndRectScaleWithK) {
  a.k = 2;
  frame([&] {
    a.dot(c, 50, 50, warn);
    a.rect(c, 200, 10, 10, 10, bad);
  });
  EXPECT_EQ(c.pixel(100, 100), warn);
  // The centre lands on (100, 100) with radius 10, so row 91 is inside and row 88 outside. The
  // rectangle below covers 400 to 420 by 20 to 40.
  EXPECT_EQ(c.pixel(100, 91), warn);  // radius 5 x 2
  EXPECT_EQ(c.pixel(100, 88), bg);
  EXPECT_EQ(c.pixel(401, 21), bad);
  EXPECT_EQ(c.pixel(418, 38), bad);
  EXPECT_EQ(c.pixel(421, 41), bg);
}

TEST_F(Widgets, ButtonColoursHoverAndHits) {
  a.accent = rgb(0x3366CC);
  struct Case {
    const char* name;
    bool primary, on;
    int cx, cy;  // cursor, logical
    Colour face;
    bool hover, hits;
  } cases[] = {
      {"ordinary", false, true, 0, 0, edge, false, true},
      {"primary", true, true, 0, 0, rgb(0x3366CC), false, true},
      {"ordinary hovered", false, true, 100, 50, lighten(edge, 24), true, true},
      {"primary hovered", true, true, 299, 89, lighten(rgb(0x3366CC), 24), true, true},
      {"right edge is outside", true, true, 300, 60, rgb(0x3366CC), false, true},
      {"bottom edge is outside", true, true, 150, 90, rgb(0x3366CC), false, true},
      {"inactive", false, false, 150, 60, panel, false, false},
      {"inactive primary", true, false, 150, 60, panel, false, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    host.x = t.cx, host.y = t.cy;
    int runs = 0;
    frame([&] { a.button(c, 100.7, 50.2, 199.6, 40, "Go", t.primary, t.on, [&] { runs++; }); });
    // Inside the rounded corner and well left of the centred label, so only the face colour can be
    // here.
    EXPECT_EQ(c.pixel(110, 60), t.face);
    EXPECT_EQ(a.hover, t.hover);
    ASSERT_EQ(a.nextHits.size(), t.hits ? 1u : 0u);
    if (!t.hits) continue;
    auto r = a.nextHits[0].r;
    // placedBox truncates each edge after adding: 100.7 + 199.6 = 300.3 becomes 300, and 50.2 + 40
    // = 90.2 becomes 90.
    EXPECT_EQ(std::vector<int>({r.x0, r.y0, r.x1, r.y1}), std::vector<int>({100, 50, 300, 90}));
    a.nextHits[0].fn();
    // Exactly one run also shows that drawing the button did not call the action.
    EXPECT_EQ(runs, 1);
  }
}

TEST_F(Widgets, ButtonLabelIsCentredAndColoured) {
  auto labelInk = [&](bool primary, bool on) {
    frame([&] { a.button(c, 100, 100, 300, 54, "Build my zemblo", primary, on, [] {}); });
    // If no label pixel is found, these starting values average 500 and the centring check fails.
    int x0 = 1000, x1 = 0;
    bool white_ = false, dim_ = false, ink_ = false;
    for (int y = 100; y < 154; y++)
      for (int x = 110; x < 390; x++) {
        Colour p = c.pixel(x, y);
        white_ |= p == white, dim_ |= p == dim, ink_ |= p == ink;
        if (p == white || p == dim || p == ink) x0 = std::min(x0, x), x1 = std::max(x1, x);
      }
    // The middle is 100 + 300 / 2 = 250. The slack is for the outermost glyphs, whose ink need not
    // fill their advance evenly.
    EXPECT_NEAR((x0 + x1) / 2.0, 250, 3);
    return std::vector<bool>{white_, dim_, ink_};
  };
  EXPECT_EQ(labelInk(true, true), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(labelInk(false, true), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(labelInk(true, false), (std::vector<bool>{false, true, false}));
}

TEST_F(Widgets, CardSpansTheWidth) {
  frame([&] { a.card(c, 200, 100, "YOUR GAME"); });
  // The card runs from 36 to 36 + 828 = 864. Row 250 is halfway down, clear of the rounded
  // corners.
  EXPECT_EQ(c.pixel(37, 250), panel);
  EXPECT_EQ(c.pixel(862, 250), panel);
  EXPECT_EQ(c.pixel(35, 250), bg);
  EXPECT_EQ(c.pixel(865, 250), bg);
  EXPECT_EQ(c.pixel(37, 201), bg);  // rounded corner
}

}  // namespace
