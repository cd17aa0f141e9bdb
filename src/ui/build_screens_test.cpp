// The progress, done and failure screens drawn headless: colours at the
// layout's coordinates and the hit list.
#include <gtest/gtest.h>

#include "app/app.h"
#include "core/paths.h"
#include "pixels.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

constexpr Colour accentC = rgb(0x3A7BD5);

class BuildScreens : public ::testing::Test {
 protected:
  BuildScreens() {
    a.srcs = testFaceSources();
    a.host = &host;
    host.x = host.y = -100;
    a.m.Title = "Test Quest";
    a.m.Repo = "quarnvale/testquest-zemblo";
    a.st.Root = tmp / "root";
    a.accent = accentC;
    a.start = std::chrono::system_clock::now();
  }
  void draw(int screen) {
    a.scr = screen;
    a.Draw(c);
    c.flush();
  }
  int count(int x0, int y0, int x1, int y1, Colour col) {
    return countColour(c, {x0, y0, x1, y1}, col);
  }
  std::vector<Rect> hits() { return hitRects(a.nextHits); }
  void click(int x, int y) {
    clickAt(a, host, x, y);
    host.x = host.y = -100;
  }
  // Whether a row of output text was drawn with its top at y.
  bool rowAt(double y) { return count(52, int(y) + 2, 500, int(y) + 14, dim) > 0; }

  TempDir tmp;
  App a;
  TestHost host;
  Canvas c{900, 580};
};

TEST_F(BuildScreens, ProgressBarAtStep4Of11) {
  a.step = 4;
  a.steps = 11;
  a.stepText = "Disassembling";
  a.frame = 0;  // the highlight at the bar's start, 60 wide
  draw(scWork);
  double end = 36 + 3.0 / 11 * 828;  // 261.8
  EXPECT_EQ(c.pixel(60, 203), lighten(accentC, 50));
  EXPECT_EQ(c.pixel(120, 203), accentC);
  EXPECT_EQ(c.pixel(int(end) - 2, 203), accentC);
  EXPECT_EQ(c.pixel(int(end) + 2, 203), panel);
  EXPECT_EQ(c.pixel(860, 203), panel);
  EXPECT_EQ(c.pixel(450, 194), bg);                  // 14 high from 196
  EXPECT_GT(count(36, 162, 400, 182, ink), 30);      // the step line
  EXPECT_GT(count(36, 222, 400, 240, dim), 30);      // the time so far
  EXPECT_EQ(count(36, 256, 864, 506, logPanel), 0);  // details hidden
  EXPECT_EQ(hits(), (std::vector<Rect>{{36, 518, 196, 558}, {704, 518, 864, 558}}));

  a.frame = 45;  // half way: the highlight starts at 36 + bw / 2
  draw(scWork);
  EXPECT_EQ(c.pixel(120, 203), accentC);
  EXPECT_EQ(c.pixel(int(36 + (end - 36) / 2) + 30, 203), lighten(accentC, 50));
}

TEST_F(BuildScreens, ProgressBarFloorAtTheStart) {
  a.stepText = "Getting the zemblo's source";
  a.frame = 0;  // bar and highlight both 16.56 wide
  draw(scWork);
  EXPECT_EQ(c.pixel(44, 203), lighten(accentC, 50));
  EXPECT_EQ(c.pixel(50, 203), lighten(accentC, 50));
  EXPECT_EQ(c.pixel(56, 203), panel);

  a.frame = 45;  // the highlight reaches past the filled part, unclipped
  draw(scWork);
  EXPECT_EQ(c.pixel(40, 203), accentC);
  EXPECT_EQ(c.pixel(58, 203), lighten(accentC, 50));
  EXPECT_EQ(c.pixel(64, 203), panel);

  a.step = 1;  // step 1 of 11 stays at the floor
  a.steps = 11;
  a.frame = 0;
  draw(scWork);
  EXPECT_EQ(c.pixel(50, 203), lighten(accentC, 50));
  EXPECT_EQ(c.pixel(56, 203), panel);
}

TEST_F(BuildScreens, DetailsPanelShowsTheLast14Lines) {
  for (int i = 0; i < 3; i++) a.lines.push_back("line " + std::to_string(i));
  draw(scWork);
  click(100, 530);  // "Show details"
  EXPECT_TRUE(a.details);
  draw(scWork);
  EXPECT_EQ(c.pixel(40, 300), logPanel);
  EXPECT_EQ(c.pixel(860, 500), logPanel);
  // The first line is the empty one from the build's start.
  EXPECT_FALSE(rowAt(268));
  for (int j = 1; j <= 3; j++) EXPECT_TRUE(rowAt(268 + 16.5 * j)) << j;
  EXPECT_FALSE(rowAt(268 + 16.5 * 4));

  for (int i = 3; i < 40; i++) a.lines.push_back("line " + std::to_string(i));
  a.lines.push_back("");  // the line in progress, empty
  draw(scWork);
  for (int j = 0; j < 13; j++) EXPECT_TRUE(rowAt(268 + 16.5 * j)) << j;
  EXPECT_FALSE(rowAt(268 + 16.5 * 13));

  click(100, 530);  // "Hide details"
  EXPECT_FALSE(a.details);
  draw(scWork);
  EXPECT_EQ(count(36, 256, 864, 506, logPanel), 0);
}

TEST_F(BuildScreens, CancelLeavesTheProgressScreen) {
  draw(scWork);
  click(780, 530);
  EXPECT_EQ(a.scr, scStart);
  EXPECT_EQ(a.msg, "Stopped. Build again to carry on: finished steps are kept.");
}

TEST_F(BuildScreens, DoneScreen) {
  std::string dir = a.repoDir();
  a.launchers = {dir + "/Deep (zemblo).sh", dir + "/Dunmarrow (zemblo).sh"};
  draw(scDone);
  EXPECT_EQ(hits(), (std::vector<Rect>{{36, 196, 456, 254},
                                       {36, 268, 456, 326},
                                       {614, 196, 864, 238},
                                       {614, 250, 864, 292},
                                       {614, 304, 864, 346}}));
  EXPECT_EQ(c.pixel(40, 225), accentC);
  EXPECT_EQ(c.pixel(620, 217), edge);
  EXPECT_GT(count(36, 506, 500, 524, dim), 30);  // the line about F11 and F12

  // The rebuild button's label: "Update to this version" is far wider.
  auto label = [&] {
    draw(scDone);
    return count(614, 304, 864, 346, ink);
  };
  a.st.Built = "";
  int rebuild = label();
  a.st.Built = a.commit;
  EXPECT_EQ(label(), rebuild);
  a.st.Built = "0123456789abcdef0123456789abcdef01234567";
  EXPECT_GT(label(), rebuild * 3 / 2);

  click(700, 320);
  EXPECT_EQ(a.scr, scStart);
}

TEST_F(BuildScreens, FailureTailSkipsBlankLines) {
  a.reason = "The game files are incomplete.";
  a.logPath = tmp / "x.log";
  a.lines = {"first", "second   ", "third"};
  for (int i = 0; i < 20; i++) a.lines.push_back(i % 2 ? "      " : "");
  a.lines.push_back("\t \u3000");
  draw(scFail);
  EXPECT_EQ(c.pixel(450, 215), bg);  // the panel starts at 220
  EXPECT_EQ(c.pixel(450, 224), logPanel);
  EXPECT_EQ(c.pixel(450, 503), logPanel);
  EXPECT_EQ(c.pixel(450, 509), bg);
  for (int j = 0; j < 3; j++) EXPECT_TRUE(rowAt(232 + 16.5 * j)) << j;
  EXPECT_FALSE(rowAt(232 + 16.5 * 3));
  EXPECT_EQ(hits(),
            (std::vector<Rect>{{36, 518, 196, 558},
                               {208, 518, 368, 558},
                               {380, 518, 540, 558},
                               {664, 518, 864, 558}}));
  EXPECT_EQ(c.pixel(215, 525), edge);
  EXPECT_EQ(c.pixel(387, 525), edge);
  EXPECT_EQ(c.pixel(670, 525), accentC);

  // Of more than 12 lines with text, the 12 most recent.
  a.lines.clear();
  for (int i = 0; i < 30; i++) a.lines.push_back("line " + std::to_string(i));
  draw(scFail);
  for (int j = 0; j < 12; j++) EXPECT_TRUE(rowAt(232 + 16.5 * j)) << j;
  EXPECT_FALSE(rowAt(232 + 16.5 * 12));

  click(100, 530);
  EXPECT_EQ(a.scr, scStart);
}

TEST_F(BuildScreens, OpenTheLogIsInactiveWithoutALog) {
  a.reason = "The setup ended with exit code 2.";
  draw(scFail);
  EXPECT_EQ(hits(), (std::vector<Rect>{{36, 518, 196, 558}, {380, 518, 540, 558},
                                        {664, 518, 864, 558}}));
  EXPECT_EQ(c.pixel(215, 525), panel);
}

TEST_F(BuildScreens, CopyReportPutsTheReportOnTheClipboard) {
  a.reason = "The setup ended with exit code 2.";
  std::vector<std::string> copied;
  bool takes = true;
  a.toClipboard = [&](const std::string& text) {
    copied.push_back(text);
    return takes;
  };
  struct {
    bool takes;
    const char* msg;
  } cases[] = {{true, "Report copied."}, {false, "The report could not be copied."}};
  for (auto& k : cases) {
    takes = k.takes;
    a.msg.clear();
    draw(scFail);
    click(460, 538);
    EXPECT_EQ(a.msg, k.msg);
    EXPECT_EQ(a.scr, scFail);
  }
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_NE(copied[0].find("\nreason: The setup ended with exit code 2.\n"), std::string::npos)
      << copied[0];
  a.toClipboard = nullptr;  // no clipboard at all: said so, nothing breaks
  draw(scFail);
  click(460, 538);
  EXPECT_EQ(a.msg, "The report could not be copied.");
}

TEST_F(BuildScreens, ALongReasonPushesThePanelDown) {
  for (int i = 0; i < 20; i++) a.lines.push_back("line " + std::to_string(i));
  std::string reason;
  for (int i = 0; i < 6; i++) reason += std::string(i ? "\n" : "") + "Reason line.";
  a.reason = reason;  // six lines: top 312, eleven tail lines fit
  draw(scFail);
  EXPECT_EQ(c.pixel(450, 308), bg);
  EXPECT_EQ(c.pixel(450, 316), logPanel);
  for (int j = 0; j < 11; j++) EXPECT_TRUE(rowAt(324 + 16.5 * j)) << j;
  EXPECT_EQ(count(52, 507, 864, 517, dim), 0);  // the twelfth, at 505.5, is not drawn

  for (int i = 6; i < 16; i++) a.reason += "\nReason line.";  // the panel would end above its top
  draw(scFail);
  EXPECT_EQ(count(0, 96, 900, 580, logPanel), 0);
  EXPECT_EQ(hits().size(), 3u);
}

}  // namespace
