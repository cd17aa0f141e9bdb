// The "YOUR GAME" card when the manifest lists versions: what the copy check
// says, drawn headless (saved as pictures when ZEMBLO_TEST_SHOTS names a folder).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app.h"
#include "core/outfile.h"
#include "core/paths.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui/palette.h"
#include "ui_faces.h"

namespace {

// The rightmost column in the region holding a pixel that is not the background.
int rightmostInk(const Canvas& c, Region r, Colour background) {
  for (int x = r.x1 - 1; x >= r.x0; x--)
    for (int y = r.y0; y < r.y1; y++)
      if (!(c.pixel(x, y) == background)) return x;
  return -1;
}

class StartCopy : public ::testing::Test {
 protected:
  StartCopy() {
    a.srcs = testFaceSources();
    a.host = &host;
    host.x = host.y = 2;
    a.accent = rgb(0x3A7BD5);
    a.m.Title = "Test Quest";
    a.m.Repo = "quarnvale/testquest-zemblo";
    a.m.Game.Name = "Test Quest";
    a.m.Game.Files = {"tq*.exe"};
    a.m.Game.Versions = {
        {"Steam, 1.2", {}, true, ""},
        {"GOG, 1.1", {}, true, ""},
        {"Demo, 0.9", {}, false, "The demo stops after the first act, so there is nothing to build."},
        {"Beta from the Humble Store's very first weekend bundle", {}, false, ""}};
    a.st.Root = paths::join(tmp.path(), "root");
    a.st.Game = paths::join(tmp.path(), "Steam", "steamapps", "common", "Test Quest");
    paths::mkdirAll(a.st.Game);
    paths::writeFile(paths::join(a.st.Game, "tq.exe"), "", 0644);
    a.found = "Found in your Steam library";
    a.copy.folder = a.st.Game;
  }
  void draw(const std::string& shot) {
    c.resize(LW, LH);
    a.Draw(c);
    c.flush();
    const char* shots = std::getenv("ZEMBLO_TEST_SHOTS");
    if (!shots || !*shots) return;
    paths::mkdirAll(shots);
    Result<OutFile> f = OutFile::create(paths::join(shots, shot), 0644);
    ASSERT_FALSE(f.err) << f.err.text();
    ASSERT_FALSE(c.writePNG(f.value));
  }
  void answer(copyCheck::kind was, int version, const std::string& file = "") {
    copyCheck r;
    r.was = was;
    r.version = version;
    r.file = file;
    a.copy.result = r;
  }
  // Ink of a colour in a line of the card, left of the button.
  int inkOn(double y, Colour col) { return countColour(c, {56, int(y), 672, int(y) + 22}, col); }

  TempDir tmp;
  App a;
  TestHost host;
  Canvas c{LW, LH};
};

}  // namespace

TEST_F(StartCopy, EachAnswerOnTheCard) {
  // What a plain found card draws: the same text at the same place.
  App plain;
  plain.srcs = a.srcs;
  Canvas pc{LW, LH};
  struct Case {
    const char* shot;
    std::function<void()> set;
    Colour dot;
    std::string first, second;  // as the card writes them, before fitting
    bool folderLine;
  };
  const std::string folder = a.st.Game;
  const Case cases[] = {
      {"copy-checking.png",
       [&] {
         a.copy.running = true;
         a.copy.percent = 42;
       },
       good, "Found in your Steam library", "Checking your copy\u2026 42%", false},
      {"copy-known.png", [&] { answer(copyCheck::known, 0); }, good,
       "Found in your Steam library \u2014 Steam, 1.2", folder, true},
      {"copy-unsupported.png", [&] { answer(copyCheck::known, 2); }, warn,
       "Demo, 0.9 is not supported",
       "The demo stops after the first act, so there is nothing to build.", false},
      {"copy-unsupported-no-note.png", [&] { answer(copyCheck::known, 3); }, warn,
       "Beta from the Humble Store's very first weekend bundle is not supported", folder, true},
      {"copy-unknown.png", [&] { answer(copyCheck::unknown, -1, "tq.exe"); }, warn,
       "This copy is not one the project knows",
       "tq.exe differs. Known: Steam, 1.2, GOG, 1.1, Demo, 0.9, Beta from the Humble Store's "
       "very first weekend bundle.",
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shot);
    a.copy.running = false;
    a.copy.result.reset();
    k.set();
    draw(k.shot);
    EXPECT_EQ(c.pixel(62, 167), k.dot);
    EXPECT_GT(inkOn(156, ink), 50);
    EXPECT_GT(inkOn(190, dim), 20);
    // Every line ends before the button at 674.
    EXPECT_LT(rightmostInk(c, {56, 150, 674, 212}, panel), 660);
    // The main button stays active whatever the answer.
    EXPECT_EQ(c.pixel(650, 490), a.accent);
    EXPECT_EQ(hitRects(a.nextHits).back(), (Rect{634, 478, 864, 532}));

    // Each line is the text drawn as the card draws it alone.
    pc.resize(LW, LH);
    pc.begin();
    pc.fill(panel);
    plain.text(pc, plain.fit(k.first, 17, bold, 580), 76, 156, 17, bold, ink);
    if (k.folderLine)
      plain.text(pc, plain.fit(k.second, 13, mono, 600), 56, 190, 13, mono, dim);
    else
      plain.text(pc, plain.fit(k.second, 14, regular, 600), 56, 190, 14, regular, dim);
    pc.flush();
    EXPECT_TRUE(sameRegion(c, pc, {76, 150, 660, 178}));
    EXPECT_TRUE(sameRegion(c, pc, {56, 184, 660, 212}));
  }
}

TEST_F(StartCopy, ACheckOfAnotherFolderIsNotShown) {
  answer(copyCheck::unknown, -1, "tq.exe");
  a.copy.folder = paths::join(tmp.path(), "elsewhere");
  draw("copy-other-folder.png");
  EXPECT_EQ(c.pixel(62, 167), good);
  App plain;
  plain.srcs = a.srcs;
  Canvas pc{LW, LH};
  pc.begin();
  pc.fill(panel);
  plain.text(pc, "Found in your Steam library", 76, 156, 17, bold, ink);
  pc.flush();
  EXPECT_TRUE(sameRegion(c, pc, {76, 150, 660, 178}));
}
