#include "frame_loop.h"

#include <gtest/gtest.h>

#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

// A window stand-in that records what the loop asks of it and never sleeps.
struct RecordingPort : Port {
  int ticks = 0, closeAfter = 10, presents = 0;
  std::vector<int> presentedAt;  // tick of each present
  std::pair<int, int> size;
  std::function<void(int)> onTick;  // runs while the loop waits after tick n
  double k = 1;

  bool closeRequested() override { return ticks >= closeAfter; }
  bool clicked() override { return false; }
  void cursor(int& x, int& y) override { x = y = -1; }
  void setPointer(bool) override {}
  void setTitle(const std::string&) override {}
  double scale() override { return k; }
  void waitUntil(Clock::time_point) override {
    ticks++;
    if (onTick) onTick(ticks);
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

}  // namespace
