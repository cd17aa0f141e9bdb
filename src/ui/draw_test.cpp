/*
 * Tests the shared frame, the start screen and the screenshot tour by running a real App against a
 * test host and a canvas in memory. The fixture sets up a small manifest and a game folder that
 * satisfies it; a test then changes App or host fields, draws a frame, and reads back pixels, hit
 * rectangles or App state. The tour tests set the frame counter and picture count by hand instead
 * of running the main loop. State guarded by the App's mutex is touched in short scopes, because
 * drawing takes the same lock.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "core/embedded.h"
#include "core/paths.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace fs = std::filesystem;

namespace {

int area(Region r) {
  return (r.x1 - r.x0) * (r.y1 - r.y0);
}
// The rightmost column in the region holding a pixel that is not background.
int rightmostInk(const Canvas& c, Region r, Colour background) {
  // Columns are searched from the right, so the first hit is the answer. The region's x1 and y1
  // are exclusive, and -1 means the region is all background.
  for (int x = r.x1 - 1; x >= r.x0; x--)
    for (int y = r.y0; y < r.y1; y++)
      if (!(c.pixel(x, y) == background)) return x;
  return -1;
}

class Screen : public ::testing::Test {
 protected:
  Screen() : dir(tmp.path()) {
    a.srcs = testFaceSources();
    a.host = &host;
    a.m.Title = "Test Quest";
    a.m.Repo = "quarnvale/testquest-zemblo";
    a.m.Game.Name = "Test Quest";
    // The empty tq.exe written below matches the first alternative, which is enough for the folder
    // to count as the game.
    a.m.Game.Files = {"tq*.exe|tq*.zip"};
    a.st.Root = paths::join(dir, "root");
    game = paths::join(dir, "game");
    paths::mkdirAll(game);
    paths::writeFile(paths::join(game, "tq.exe"), "", 0644);
    a.st.Game = game;
    a.found = "The folder you chose before";
  }
  // Lays out, resizes and draws as one frame, so a changed host scale takes effect here. The
  // result is true only when the canvas had to paint, which lets tests compare two frames without
  // reading pixels.
  bool draw() {
    auto [w, h] = a.Layout(LW, LH);
    c.resize(w, h);
    a.Draw(c);
    return c.flush();
  }

  // Must stay declared before dir, which the constructor initialises from its path.
  TempDir tmp;
  std::string dir, game;
  App a;
  TestHost host;
  Canvas c{900, 580};
};

TEST_F(Screen, ChromeHasBandRuleTitleAndVersion) {
  a.accent = rgb(0x3A7BD5);
  draw();
  EXPECT_EQ(countColour(c, {0, 0, 30, 92}, headerBand), 30 * 92);
  EXPECT_EQ(countColour(c, {0, 92, 900, 96}, rgb(0x3A7BD5)), 900 * 4);
  EXPECT_EQ(countColour(c, {0, 96, 900, 118}, bg), 900 * 22);
  EXPECT_GT(countColour(c, {36, 20, 300, 56}, ink), 50);  // the title, bold 28
  EXPECT_GT(countColour(c, {36, 58, 500, 78}, dim), 20);  // the subtitle
  int right = rightmostInk(c, {600, 26, 900, 44}, headerBand);
  EXPECT_LE(right, 864);  // the version ends at 864
  // The text is placed to end at 864, but its last glyph may leave a few blank columns.
  EXPECT_GE(right, 858);
}

TEST_F(Screen, TitleFallsBackWhenEmpty) {
  a.m.Title = "";
  draw();
  a.m.Title = "quarnvale zemblos";
  // The fallback title was drawn first, so naming it explicitly gives an identical frame and
  // nothing to paint.
  EXPECT_FALSE(draw());  // the same frame
}

TEST_F(Screen, StartScreenShowsWhetherTheGameWasFound) {
  a.accent = rgb(0x3A7BD5);
  draw();
  EXPECT_EQ(c.pixel(62, 167), good);
  EXPECT_EQ(c.pixel(40, 125), panel);                // card "YOUR GAME"
  EXPECT_EQ(c.pixel(40, 260), panel);                // card "WHERE TO BUILD IT"
  EXPECT_EQ(c.pixel(650, 490), rgb(0x3A7BD5));       // main button, active
  EXPECT_GT(countColour(c, {56, 190, 400, 210}, dim), 5);  // the folder
  EXPECT_EQ(hitRects(a.nextHits),
            (std::vector<Rect>{{674, 162, 844, 202}, {674, 288, 844, 328}, {634, 478, 864, 532}}));

  // This folder does not exist, so the main button turns inactive and registers no hit: three
  // rectangles become two.
  a.st.Game = paths::join(dir, "elsewhere");
  draw();
  EXPECT_EQ(c.pixel(62, 167), warn);
  EXPECT_EQ(c.pixel(650, 490), panel);  // inactive main button
  EXPECT_GT(countColour(c, {640, 490, 860, 520}, dim), 5);
  EXPECT_EQ(countColour(c, {640, 490, 860, 520}, white), 0);
  EXPECT_EQ(hitRects(a.nextHits), (std::vector<Rect>{{674, 162, 844, 202}, {674, 288, 844, 328}}));
}

TEST_F(Screen, HeaderButtons) {
  {
    // The lock must be released before draw(), which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> l(a.mu);
    a.newTag = "v9.9.9";
    a.newURL = "https://example.invalid/release";
  }
  draw();
  // The notice plus the start screen's three buttons. The header is drawn before the body, so the
  // notice is hit 0.
  ASSERT_EQ(a.nextHits.size(), 4u);
  int tw = int(a.width("v9.9.9 is out: download", 15, regular) + 32);
  Rect notice = hitRects(a.nextHits)[0];
  EXPECT_NEAR(notice[0], 864 - tw, 1);
  EXPECT_EQ(Rect(notice.begin() + 1, notice.end()), (Rect{50, 864, 80}));
  // Four units inside the right edge lies in the label's 16 unit padding, so this reads the
  // button's face and not a glyph.
  EXPECT_EQ(c.pixel(862 - 4, 65), edge);

  {
    std::lock_guard<std::mutex> l(a.mu);
    a.newTag.clear();
  }
  a.games.emplace();
  for (int s : {scStart, scDone, scFail, scChoose, scWork, scPick}) {
    a.scr = s;
    draw();
    bool shown = !a.nextHits.empty() && hitRects(a.nextHits)[0] == Rect{734, 50, 864, 80};
    EXPECT_EQ(shown, s != scWork && s != scPick) << "screen " << s;
  }
}

TEST_F(Screen, MainButtonLeadsToTheChoicesOnClick) {
  a.m.Choices = {{"a", "A", ""}, {"b", "B", "note"}};
  draw();
  host.x = 700, host.y = 500;
  EXPECT_TRUE(draw());  // the hover changes the face
  EXPECT_TRUE(a.hover);
  host.click = true;
  a.Update();
  EXPECT_EQ(a.scr, scChoose);
  EXPECT_TRUE(host.pointer);
  // Entering the choice screen alone must not create a list of ticks.
  EXPECT_FALSE(a.st.Picked.has_value());
}

TEST_F(Screen, NoteKeepsItsBlankLines) {
  a.m.Note = {{"default", "First paragraph.\n\nThird line."}};
  draw();
  // Samples 14 rows by 364 columns within one text line; a single pixel that is not background
  // makes the count fall short. Lines are 22 units apart, so 376, 398, 420 and 442 are the three
  // lines of the note and the space after it.
  auto inkRows = [&](double y) {
    return countColour(c, {36, int(y) + 3, 400, int(y) + 17}, bg) < 14 * 364;
  };
  EXPECT_TRUE(inkRows(376));
  EXPECT_FALSE(inkRows(398));
  EXPECT_TRUE(inkRows(420));
  EXPECT_FALSE(inkRows(442));
}

TEST_F(Screen, MessageLineIsFittedAndOnlyWhenSet) {
  draw();
  Region line{0, 540, 900, 580};
  EXPECT_EQ(countColour(c, line, bg), area(line));
  a.msg = std::string(300, 'm');
  draw();
  EXPECT_GT(countColour(c, line, warn), 20);
  // The message starts at 36 and is fitted to 828 units, hence 864.
  EXPECT_LE(rightmostInk(c, line, bg), 864);
}

TEST_F(Screen, DrawsAtTheMonitorScale) {
  host.k = 2;
  draw();
  EXPECT_EQ(c.width(), 1800);
  EXPECT_EQ(c.height(), 1160);
  // Pixel (900, 186) is logical (450, 93), inside the accent rule that spans rows 92 to 96.
  EXPECT_EQ(c.pixel(900, 186), a.accent);
  EXPECT_EQ(c.pixel(124, 334), good);
  // Hits stay in logical units; the cursor is divided by k.
  EXPECT_EQ(hitRects(a.nextHits)[2], (Rect{634, 478, 864, 532}));
  // Halved, this is (650, 500), on the main button; undivided it would lie outside the 900 unit
  // wide layout.
  host.x = 1300, host.y = 1000;
  draw();
  EXPECT_TRUE(a.hover);
}

TEST_F(Screen, UnchangedFramesAreNotPaintedAgain) {
  EXPECT_TRUE(draw());
  EXPECT_FALSE(draw());
  EXPECT_FALSE(draw());
  a.msg = "Something happened.";
  EXPECT_TRUE(draw());
  // The first frame and the one with the message.
  EXPECT_EQ(c.paints(), 2u);
}

// The size in a PNG file's header.
std::pair<int, int> pngSize(const std::string& p) {
  auto [bytes, err] = paths::readFile(p);
  if (err || bytes.size() < 24) return {0, 0};
  // Reads a big-endian number. The uint8_t casts prevent sign extension: 900 is stored as 00 00 03
  // 84, and 84 as a signed char would be negative and spoil the higher bits.
  auto be = [&](size_t i) {
    return int((uint8_t(bytes[i]) << 24) | (uint8_t(bytes[i + 1]) << 16) |
               (uint8_t(bytes[i + 2]) << 8) | uint8_t(bytes[i + 3]));
  };
  return {be(16), be(20)};
}

TEST_F(Screen, TourSavesOnePicturePerSceneTick) {
  a.shots = paths::join(dir, "shots", "deeper");
  // Draw saves when frame % 8 is 7 and that frame has no picture yet: 7 and 15 save, 8 does not,
  // and the repeated 7 is skipped.
  a.frame = 7;
  draw();
  draw();  // a second frame in the same tick
  EXPECT_EQ(a.shotN, 1);
  a.frame = 8;
  draw();
  a.frame = 15;
  draw();
  EXPECT_EQ(a.shotN, 2);
  EXPECT_EQ(paths::list(a.shots), (std::vector<std::string>{"screen-0.png", "screen-1.png"}));
  EXPECT_EQ(pngSize(paths::join(a.shots, "screen-0.png")), (std::pair<int, int>{900, 580}));
  EXPECT_EQ(fs::status(paths::join(a.shots, "screen-0.png")).permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
}

TEST_F(Screen, TourGoesOnWhenPicturesCannotBeWritten) {
  paths::writeFile(paths::join(dir, "file"), "", 0644);
  // A plain file stands where a directory is needed, so saving fails; the count must still rise or
  // the tour would stay on one scene.
  a.shots = paths::join(dir, "file", "shots");
  a.frame = 7;
  draw();
  EXPECT_EQ(a.shotN, 1);
}

TEST_F(Screen, TourScenes) {
  a.m.Choices = {
      {"c0", "0", ""}, {"c1", "1", ""}, {"c2", "2", ""}, {"c3", "3", ""}, {"c4", "4", ""}};
  // The tour makes up a file for each pattern from its first alternative: "?" becomes x and "*"
  // becomes game, so a?c*.exe yields axcgame.exe.
  a.m.Game.Files = {"a?c*.exe|other.exe", "*.pak", "data/main.pak"};
  a.m.Game.Steam = "Test Quest";
  std::string tmpdir = paths::join(dir, "tmp");
  ScopedEnv env;
  // The tour builds its pretend Steam library under TMPDIR, so this keeps it inside the test's own
  // folder.
  env.set("TMPDIR", tmpdir);
  a.shots = paths::join(dir, "shots");
  auto scene = [&](int n) {
    a.shotN = n;
    // Scene n is set up at tick 8n + 1, six frames before its picture is due at 8n + 7.
    a.frame = 8 * n + 1;
    a.shotScene();
  };
  scene(0);
  std::string steam = paths::join(tmpdir, "SteamLibrary", "steamapps", "common", "Test Quest");
  EXPECT_EQ(a.st.Game, steam);
  EXPECT_TRUE(paths::fileExists(paths::join(steam, "axcgame.exe")));
  EXPECT_TRUE(paths::fileExists(paths::join(steam, "game.pak")));
  EXPECT_TRUE(paths::fileExists(paths::join(steam, "data", "main.pak")));
  EXPECT_TRUE(a.m.isGame(a.st.Game));
  EXPECT_EQ(a.found, "Found in your Steam library");
  EXPECT_EQ(a.scr, scStart);
  {
    std::lock_guard<std::mutex> l(a.mu);
    EXPECT_EQ(a.step, 4);
    EXPECT_EQ(a.steps, 11);
    EXPECT_EQ(a.lines.size(), 8u);
    auto so_far = std::chrono::system_clock::now() - a.start;
    // The scene pretends 12 min 34 s have passed; the tolerance covers the time the test itself
    // takes.
    EXPECT_NEAR(std::chrono::duration<double>(so_far).count(), 754, 2);
  }
  scene(1);
  EXPECT_EQ(a.st.Game, "");
  scene(3);
  EXPECT_EQ(a.scr, scWork);
  EXPECT_TRUE(a.details);
  scene(4);
  EXPECT_EQ(a.scr, scDone);
  ASSERT_EQ(a.launchers.size(), 2u);
  EXPECT_EQ(paths::dir(a.launchers[0]), a.repoDir());
  scene(5);
  EXPECT_EQ(a.scr, scFail);
  {
    std::lock_guard<std::mutex> l(a.mu);
    EXPECT_EQ(a.lines.size(), 15u);
    EXPECT_EQ(a.lines.back().rfind("Setup stopped: ", 0), 0u);
  }
  // 51 % 8 is 3, so the failure screen stays.
  a.frame = 8 * 6 + 3;  // not a scene tick
  a.shotScene();
  EXPECT_EQ(a.scr, scFail);
  scene(6);
  EXPECT_EQ(a.scr, scChoose);
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c0", "c4"}));
  EXPECT_FALSE(a.quitting);
  scene(7);
  EXPECT_TRUE(a.quitting);

  a.quitting = false;
  // Without choices there is no choice screen to show, so the tour ends one scene earlier.
  a.m.Choices.clear();
  scene(6);
  EXPECT_TRUE(a.quitting);
}

TEST_F(Screen, TourOfThePickerTakesOnePicture) {
  a.scr = scPick;
  a.frame = 1;
  a.shotScene();
  EXPECT_FALSE(a.quitting);
  // One picture has been taken, so the next scene tick quits without leaving the picker.
  a.shotN = 1;
  a.frame = 9;
  a.shotScene();
  EXPECT_TRUE(a.quitting);
  EXPECT_EQ(a.scr, scPick);
}

}  // namespace
