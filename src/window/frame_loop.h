// The fixed-tick frame loop, apart from the window that shows it: a Port is the
// window (or its headless stand-in) as the loop sees it.
#pragma once

#include <chrono>

#include "app/app.h"
#include "window/stop_signal.h"

class Canvas;

struct Port : Host {
  using Clock = std::chrono::steady_clock;
  // The time the loop keeps its schedule by.
  virtual Clock::time_point now() { return Clock::now(); }
  // Handles input until the deadline; sleeps while nothing happens.
  virtual void waitUntil(Clock::time_point deadline) = 0;
  // Nothing on the screen can change by itself: sleeps until input arrives or
  // wakeLoop (core/wake.h) is called (a wake since the last wait returns at once).
  virtual void waitForInput() = 0;
  // Points the canvas at the image the frame is painted into, w by h pixels.
  virtual void bind(Canvas& c, int w, int h);
  // Shows what the canvas painted in this tick (called only when it painted): its
  // damage, the rectangles of its last painting flush.
  virtual void present(const Canvas& c) = 0;
  // The tick's input has been used: forget the clicks.
  virtual void endTick() = 0;
};

// Runs ticks 30 times a second until Update asks to stop: Layout, Update, Draw;
// a frame paints and presents only what changed. While nothing can change (an
// unchanged frame, nothing moving on it, no background task) it sleeps until
// input or a wake instead of ticking.
void runTicks(App& app, Port& port);

// The loop without a window (screenshot tour with no display): scale 1, no
// cursor, no clicks, nothing to show the frames on.
class HeadlessPort : public Port {
 public:
  bool closeRequested() override { return stopSignalled(); }
  bool clicked() override { return false; }
  void cursor(int& x, int& y) override { x = y = -1; }
  void setPointer(bool) override {}
  void setTitle(const std::string&) override {}
  double scale() override { return 1; }
  void waitUntil(Clock::time_point deadline) override;
  void waitForInput() override;
  void present(const Canvas&) override {}
  void endTick() override {}

 private:
  uint64_t seen_ = 0;  // wakes already slept through
};
