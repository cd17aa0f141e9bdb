// The screens in every language that has a catalog under po/ (and English): each
// screen is drawn headless by its own code, and every button label, card title
// and choice label it drew must fit its box whole at the size it was drawn (a
// button's label on one line: a German or Polish compound cannot break), every
// text must stay in the window and out of the buttons it is not inside, and
// every glyph must come from the embedded faces (no missing-glyph boxes).
#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "core/paths.h"
#include "core/translate.h"
#include "screen_scenes.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui/language_faces.h"

namespace {

// A button's label keeps this much of the button free on each side.
constexpr double labelPad = 8;
// A card's title keeps as much free at its right as at its left.
constexpr double cardTitleRoom = 828 - 2 * 20;

// One text of a screen's widget as a frame drew it, and the room its box leaves.
struct widgetText {
  std::string scene;
  std::string kind;   // "button", "card title" or "choice"
  std::string text;   // as drawn
  std::string whole;  // what the screen asked for (a choice's label before fitting)
  double width = 0;   // its advance, in logical units
  double room = 0;
};

// What the screens drew in one language.
struct drawnIn {
  std::vector<widgetText> texts;
  std::vector<std::string> faults;  // texts out of the window or over a button; missing glyphs
};

// Sets the screens' language: its faces, its direction and its texts.
void useLanguage(App& a, const std::string& tag) {
  translate::use(tag);
  a.setLanguage(tag == "en" ? "" : tag);
}

// The texts of each widget of the frame just drawn: a button's or card's label
// is the text drawn right after it, within it.
void collect(const std::string& scene, const std::vector<drawn>& log, drawnIn& out) {
  for (size_t i = 0; i + 1 < log.size(); i++) {
    const drawn& box = log[i];
    const drawn& label = log[i + 1];
    if ((box.is != drawn::button && box.is != drawn::card) || box.what.empty() ||
        label.is != drawn::text)
      continue;
    widgetText t{scene, "", label.what, box.what, label.x1 - label.x0, 0};
    double w = box.x1 - box.x0;
    if (box.is == drawn::button) {
      t.kind = "button";
      t.room = w - 2 * labelPad;
    } else if (w >= 828) {
      t.kind = "card title";
      t.room = cardTitleRoom;
    } else {
      t.kind = "choice";
      t.room = 206;
    }
    out.texts.push_back(t);
  }
}

void findFaults(const std::string& scene, const std::vector<drawn>& log, drawnIn& out) {
  auto at = [](const drawn& d) {
    std::ostringstream s;
    s << "\"" << d.what << "\" (" << d.x0 << "," << d.y0 << " to " << d.x1 << "," << d.y1 << ")";
    return s.str();
  };
  for (const drawn& t : log) {
    if (t.is != drawn::text) continue;
    if (t.x0 < 0 || t.x1 > LW) out.faults.push_back(scene + ": " + at(t) + " leaves the window");
    for (const drawn& b : log) {
      if (b.is != drawn::button) continue;
      bool cross = t.x0 < b.x1 && b.x0 < t.x1 && t.y0 < b.y1 && b.y0 < t.y1;
      bool in =
          b.x0 - 0.5 <= t.x0 && t.x1 <= b.x1 + 0.5 && b.y0 - 0.5 <= t.y0 && t.y1 <= b.y1 + 0.5;
      if (cross && !in)
        out.faults.push_back(scene + ": " + at(t) + " runs into the button " + at(b));
    }
  }
}

// Draws every screen in the language with the screens' own code.
drawnIn screensIn(const std::string& lang) {
  drawnIn out;
  for (const ScreenScene& s : screenScenes()) {
    TempDir tmp;
    TestHost host;
    host.x = host.y = -100;
    App a;
    sampleApp(a, host, tmp.path());
    a.fallbackFaces = true;
    a.systemFaces = false;  // every character from the embedded faces
    useLanguage(a, lang);
    std::vector<drawn> log;
    a.drawnLog = &log;
    s.set(a, tmp.path());
    Canvas c(LW, LH);
    a.Draw(c);
    collect(s.name, log, out);
    findFaults(s.name, log, out);
    if (size_t n = c.missingGlyphs())
      out.faults.push_back(std::string(s.name) + ": " + std::to_string(n) + " missing glyphs");
  }
  return out;
}

// English and every language with a catalog.
std::vector<std::string> languages() {
  std::vector<std::string> out{"en"};
  const std::string po = std::string(ZEMBLO_SOURCE_DIR) + "/po";
  for (const std::string& name : paths::list(po))
    if (name.size() > 3 && name.ends_with(".po")) out.push_back(name.substr(0, name.size() - 3));
  return out;
}

TEST(Languages, EveryWidgetsTextFitsItsBox) {
  for (const std::string& lang : languages()) {
    drawnIn d = screensIn(lang);
    EXPECT_GT(d.texts.size(), 30u) << lang;  // the widgets were found
    for (const widgetText& t : d.texts) {
      EXPECT_LE(t.width, t.room) << lang << ", " << t.scene << ": the " << t.kind << " \"" << t.text
                                 << "\" is " << t.width << " wide; its box leaves " << t.room;
      EXPECT_EQ(t.text, t.whole) << lang << ", " << t.scene << ": the " << t.kind << " \""
                                 << t.whole << "\" was shortened to fit " << t.room;
    }
    for (const std::string& f : d.faults) ADD_FAILURE() << lang << ", " << f;
  }
  translate::use("en");
}

// The check itself: a label too long for its button, a title too long for its
// card, and characters no embedded face has are each told with the language,
// the text and the widths.
TEST(Languages, TellsWhatDoesNotFit) {
  TempDir tmp;
  TestHost host;
  App a;
  sampleApp(a, host, tmp.path());
  a.fallbackFaces = true;
  a.systemFaces = false;
  std::vector<drawn> log;
  a.drawnLog = &log;
  Canvas c(LW, LH);
  a.drawFrame(c);
  log.clear();
  const std::string compound = "Spielverzeichnisauswahlbest\u00E4tigungsschaltfl\u00E4che";
  a.button(c, 36, 518, 160, 40, compound, false, true, [] {});
  a.card(c, 120, 100,
         "A CARD TITLE SO LONG THAT IT RUNS PAST THE RIGHT EDGE OF ITS CARD, AND ON, AND ON, AND "
         "ON AGAIN UNTIL IT IS OUT OF THE WINDOW");
  a.text(c, "\u0E01\u0E33\u0E25\u0E31\u0E07", 36, 300, 15, regular, ink);  // Thai: no embedded face
  drawnIn d;
  collect("test", log, d);
  ASSERT_EQ(d.texts.size(), 2u);
  EXPECT_EQ(d.texts[0].kind, "button");
  EXPECT_EQ(d.texts[0].text, compound);
  EXPECT_GT(d.texts[0].width, d.texts[0].room);
  EXPECT_DOUBLE_EQ(d.texts[0].room, 160 - 2 * labelPad);
  EXPECT_EQ(d.texts[1].kind, "card title");
  EXPECT_GT(d.texts[1].width, d.texts[1].room);
  findFaults("test", log, d);
  ASSERT_FALSE(d.faults.empty());  // the label overflows its button on both sides
  EXPECT_NE(d.faults[0].find("runs into the button"), std::string::npos) << d.faults[0];
  EXPECT_GT(c.missingGlyphs(), 0u);
}

}  // namespace
