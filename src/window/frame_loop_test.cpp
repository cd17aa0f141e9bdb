#include "window/frame_loop.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include "core/text.h"
#include "core/wake.h"
#include "test_env.h"
#include "ui/canvas.h"
#include "ui/fallback.h"
#include "ui_faces.h"

namespace {

constexpr auto tick = std::chrono::nanoseconds(1'000'000'000 / 30);

// A window stand-in that records what the loop asks of it and never sleeps: its
// clock moves on only when the loop waits, by as much as the wait would take.
struct RecordingPort : Port {
  int ticks = 0, closeAfter = 10, presents = 0, sleeps = 0;
  Clock::time_point clock{};
  Clock::duration sleepFor{};        // how long each waitForInput sleeps
  std::function<void(int)> onSleep;  // runs in sleep n
  std::vector<int> presentedAt;      // tick of each present
  std::pair<int, int> size;
  std::function<void(int)> onTick;  // runs while the loop waits after tick n
  double k = 1;

  bool closeRequested() override { return ticks >= closeAfter; }
  bool clicked() override { return false; }
  void cursor(int& x, int& y) override { x = y = -1; }
  void setPointer(bool) override {}
  void setTitle(const std::string&) override {}
  double scale() override { return k; }
  Clock::time_point now() override { return clock; }
  void waitUntil(Clock::time_point deadline) override {
    ticks++;
    clock = std::max(clock, deadline);
    if (onTick) onTick(ticks);
  }
  void waitForInput() override {
    sleeps++;
    clock += sleepFor;
    if (onSleep) onSleep(sleeps);
  }
  void present(const Canvas& c) override {
    presentedAt.push_back(ticks);
    size = {c.width(), c.height()};
  }
  void endTick() override {}
};

class Loop : public ::testing::Test {
 protected:
  Loop() {
    a.srcs = testFaceSources();
    a.m.Title = "Loop";
  }
  App a;
  RecordingPort port;
};

TEST_F(Loop, PresentsOnlyFramesThatChanged) {
  port.onTick = [&](int n) {
    if (n == 4) a.msg = "Something happened.";
  };
  a.host = &port;
  runTicks(a, port);
  EXPECT_EQ(a.frame, 11);  // ten ticks drawn, the eleventh saw the close request
  EXPECT_EQ(port.presentedAt, (std::vector<int>{0, 4}));
  EXPECT_EQ(port.size, (std::pair<int, int>{900, 580}));
}

TEST_F(Loop, FollowsTheScaleAndEndsOnQuitting) {
  port.k = 1.5;
  port.closeAfter = 100;
  port.onTick = [&](int n) {
    if (n == 3) a.quitting = true;
  };
  a.host = &port;
  runTicks(a, port);
  EXPECT_EQ(a.frame, 4);
  EXPECT_EQ(port.size, (std::pair<int, int>{1350, 870}));
}

// With nothing that can change, the loop sleeps instead of ticking; the ticks it
// slept through still count in App.frame.
TEST_F(Loop, SleepsWhileNothingCanChangeAndCountsTheTicksSlept) {
  port.closeAfter = 100;
  port.sleepFor = 10 * tick + std::chrono::milliseconds(1);
  port.onSleep = [&](int n) {
    if (n == 2) a.quitting = true;
  };
  a.host = &port;
  runTicks(a, port);
  // Tick 1 paints the frame and waits for tick 2, which finds it unchanged and
  // sleeps past 9 more ticks; tick 12 sleeps past 9 more; tick 22 sees quitting.
  EXPECT_EQ(port.ticks, 1);
  EXPECT_EQ(port.sleeps, 2);
  EXPECT_EQ(a.frame, 22);
}

TEST_F(Loop, KeepsTickingWhileSomethingMovesOrATaskRuns) {
  std::atomic<bool> release{false};
  const struct {
    const char* what;
    std::function<void()> setup;
  } cases[] = {
      {"the progress screen", [&] { a.scr = scWork; }},
      {"a background task",
       [&] {
         a.tasks.run([&release] {
           while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
         });
       }},
  };
  for (const auto& t : cases) {
    RecordingPort p;
    p.closeAfter = 20;
    a.scr = scStart;
    a.frame = 0;
    t.setup();
    a.host = &p;
    runTicks(a, p);
    EXPECT_EQ(p.sleeps, 0) << t.what;
    EXPECT_EQ(a.frame, 21) << t.what;
  }
  release = true;
  a.tasks.joinAll();
  a.scr = scStart;
  RecordingPort p;
  p.closeAfter = 20;
  a.host = &p;
  runTicks(a, p);
  EXPECT_GT(p.sleeps, 0);  // the task has ended
}

// A window stand-in that keeps what it was shown: each present copies the
// canvas's damage onto its screen.
struct ScreenPort : RecordingPort {
  std::vector<uint32_t> screen;
  int w = 0;
  void present(const Canvas& c) override {
    RecordingPort::present(c);
    if (c.width() != w || screen.size() != size_t(c.width()) * size_t(c.height())) {
      w = c.width();
      screen.assign(size_t(c.width()) * size_t(c.height()), 0);
    }
    for (const Canvas::Rect& r : c.damage())
      for (int y = r.y; y < r.y + r.h; y++)
        std::memcpy(&screen[size_t(y) * size_t(w) + size_t(r.x)],
                    c.data() + size_t(y) * size_t(c.stride()) + size_t(r.x) * 4, size_t(r.w) * 4);
  }
};

// The pixels of a PNG file, as the canvas holds them (every pixel is opaque).
std::vector<uint32_t> pngPixels(const std::string& path, int& w) {
  std::vector<uint32_t> px;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  w = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    w = cairo_image_surface_get_width(s);
    int h = cairo_image_surface_get_height(s), stride = cairo_image_surface_get_stride(s);
    const uint8_t* d = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        px.push_back(*reinterpret_cast<const uint32_t*>(d + y * stride + x * 4));
  }
  cairo_surface_destroy(s);
  return px;
}

// The tour run with a window: at the end of each picture's tick the window shows
// the picture. (The tour paints the frame whole itself before it saves it; that
// painting is presented too, so the window never keeps the tick before's frame,
// which differs on the progress screens, where the bar's highlight moves.)
TEST_F(Loop, TheTourShowsEachPictureAtTheTickItIsTaken) {
  IsolatedHome h;  // scene 0's Steam library goes to its temporary folder
  TempDir shots;
  a.m.Repo = "quarnvale/loop-zemblo";
  a.m.Game = {};
  a.m.Game.Name = "Loop Game";
  a.m.Game.Files = {"loop.exe"};
  a.m.Game.Steam = "Loop Game";
  a.m.Choices = {{"a", "Alpha", ""}, {"b", "Beta", ""}};
  a.shots = shots.path();
  ScreenPort port;
  port.closeAfter = 200;
  std::vector<int> looked;
  port.onTick = [&](int) {
    if (a.shotFrame != a.frame) return;  // no picture in this tick
    int n = a.shotN - 1, w = 0;
    std::vector<uint32_t> picture = pngPixels(shots / ("screen-" + std::to_string(n) + ".png"), w);
    ASSERT_EQ(w, 900) << "picture " << n;
    EXPECT_EQ(port.presentedAt.back(), port.ticks - 1) << "picture " << n << " was not shown";
    size_t differ = 0;
    for (size_t i = 0; i < picture.size() && i < port.screen.size(); i++)
      differ += picture[i] != port.screen[i];
    EXPECT_EQ(port.screen.size(), picture.size());
    EXPECT_EQ(differ, 0u) << "picture " << n << ": the window shows another frame";
    looked.push_back(n);
  };
  a.host = &port;
  runTicks(a, port);
  EXPECT_EQ(looked, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// A sleeping window stand-in wakes for an action queued on another thread, and
// for a wake that came before it slept.
TEST_F(Loop, AQueuedActionWakesTheSleeper) {
  HeadlessPort sleeper;
  bool ran = false;
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    a.post([&ran] { ran = true; });
  });
  sleeper.waitForInput();
  t.join();
  EXPECT_FALSE(a.still());  // the action waits for the next tick
  a.Update();
  EXPECT_TRUE(ran);
  wakeLoop();
  sleeper.waitForInput();  // returns at once: the wake came first
}

// SIGTERM, SIGINT and SIGHUP (the terminal the program was started from closed)
// each wake a sleeping loop and are a close request (each in a child process of
// its own, started afresh: the stop flag stays raised for good, and the signal
// watcher's thread must be the child's). A hang-up ignored from the start, as
// under nohup, stays ignored.
TEST(LoopDeathTest, AStopSignalWakesTheSleeper) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    EXPECT_EXIT(
        {
          watchSignals();
          HeadlessPort sleeper;
          std::thread([sig] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::raise(sig);
          }).detach();
          sleeper.waitForInput();
          std::_Exit(sleeper.closeRequested() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(
      {
        std::signal(SIGHUP, SIG_IGN);
        watchSignals();
        std::raise(SIGHUP);
        std::_Exit(HeadlessPort().closeRequested() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

// The first frame does not wait for a system face; when the face arrives the
// loop, asleep with nothing to do, is woken and draws the frame again with it.
TEST(LoopFaces, DrawsAgainWhenASystemFaceArrives) {
  struct FacePort : RecordingPort {
    uint64_t seen = 0;
    std::vector<size_t> missing;  // per present: the frame's missing-glyph boxes
    bool closeRequested() override { return !missing.empty() && missing.back() == 0; }
    void waitForInput() override { awaitWake(seen); }
    void present(const Canvas& c) override {
      missing.push_back(c.missingGlyphs());
      fallback::hold(false);  // the face may come once the first frame is shown
    }
  } port;
  // A script that the system has a face for, which no test run before in this
  // process has loaded.
  fallback::hold(true);
  std::string title;
  for (char32_t c : {U'\u0A97', U'\u0C15', U'\u0C95', U'\u0D15', U'\u0D9A', U'\u1000', U'\u0F40'}) {
    const FontWish bold{true, false, false};
    if (systemFontsFor(c, bold).empty() || fallback::faceFor(std::u32string(1, c), bold)) continue;
    for (int i = 0; i < 5; i++) text::encode(c, title);
    break;
  }
  ASSERT_FALSE(title.empty());
  App a;
  a.srcs = testFaceSources();
  a.fallbackFaces = true;
  a.m.Title = title;
  a.host = &port;
  runTicks(a, port);
  ASSERT_GE(port.missing.size(), 2u);
  EXPECT_GT(port.missing.front(), 0u);  // drawn at once, as boxes
  EXPECT_EQ(port.missing.back(), 0u);
}
