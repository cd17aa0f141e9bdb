// The fixed-tick frame loop, apart from the window that shows it: a Port is the
// window (or its headless stand-in) as the loop sees it.
#pragma once

#include <chrono>

#include "app.h"

class Canvas;

struct Port : Host {
  using Clock = std::chrono::steady_clock;
  // Handles input until the deadline; sleeps while nothing happens.
  virtual void waitUntil(Clock::time_point deadline) = 0;
  // Shows the canvas's image (called only when it was painted anew).
  virtual void present(const Canvas& c) = 0;
  // The tick's input has been used: forget the clicks.
  virtual void endTick() = 0;
};

// Runs ticks 30 times a second until Update asks to stop: Layout, Update, Draw;
// a frame that did not change is neither painted nor presented.
void runTicks(App& app, Port& port);

// True once SIGINT or SIGTERM arrived (after watchSignals).
bool stopSignalled();
void watchSignals();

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
  void present(const Canvas&) override {}
  void endTick() override {}
};
