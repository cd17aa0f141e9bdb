// A window stand-in for tests of the frame loop: the cursor, clicks and the close
// request are set by the test; the cursor shape and title are recorded.
#pragma once

#include <string>

#include "app.h"

struct TestHost : Host {
  bool close = false;
  bool click = false;
  int x = 0, y = 0;
  double k = 1;
  bool pointer = false;
  std::string title;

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
};
