// A window stand-in for tests of the frame loop: the cursor, clicks, keys and the
// close request are set by the test; the cursor shape and title are recorded.
// Also the steps the screen tests drive frames with.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "ui/canvas.h"

struct TestHost : Host {
  bool close = false;
  bool click = false;
  int x = 0, y = 0;
  double k = 1;
  bool pointer = false;
  std::string title;
  std::vector<nav> keys;  // taken by the next update
  bool down = false;      // the left button held
  double turned = 0;      // wheel notches, taken by the next update

  bool closeRequested() override { return close; }
  bool clicked() override {
    bool c = click;
    click = false;
    return c;
  }
  void cursor(int& cx, int& cy) override {
    cx = x;
    cy = y;
  }
  void setPointer(bool hand) override { pointer = hand; }
  void setTitle(const std::string& t) override { title = t; }
  double scale() override { return k; }
  std::vector<nav> navs() override { return std::exchange(keys, {}); }
  bool held() override { return down; }
  double wheel() override { return std::exchange(turned, 0); }
};

// Draws one frame with the cursor over nothing (near the top-left corner).
inline void drawAway(App& a, TestHost& host, Canvas& c) {
  host.x = host.y = 2;
  a.Draw(c);
  c.flush();
}

// A click at (x, y), taken by the update that follows.
inline void clickAt(App& a, TestHost& host, int x, int y) {
  host.x = x, host.y = y, host.click = true;
  a.Update();
}

// Keys (or gamepad buttons) one at a time, each taken by an update and followed
// by a frame, as the frame loop runs them. The cursor stays where it is.
inline void pressKeys(App& a, TestHost& host, Canvas& c, std::initializer_list<nav> keys) {
  for (nav n : keys) {
    host.keys.push_back(n);
    a.Update();
    a.Draw(c);
    c.flush();
  }
}
