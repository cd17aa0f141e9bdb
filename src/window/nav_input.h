// Keys and game controllers as navigation: SDL's key events and its
// game-controller events turned into `nav` input for the frame loop.
//
// Keyboard: Tab and Shift+Tab, the arrows, Enter and Space (press), Escape
// (back), Page Up/Down, Home and End (a scrolling list); held arrows, Tab and
// the page keys repeat, held Enter, Space and Escape do not; keys
// with Ctrl, Alt or the system key belong to others. Game controller: the D-pad
// and the left stick move, A presses, B is back, the shoulder buttons step the
// picker's platform filter. Controllers are opened as they are plugged in.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "app/focus.h"

class NavInput {
 public:
  NavInput() = default;
  ~NavInput();
  NavInput(const NavInput&) = delete;
  NavInput& operator=(const NavInput&) = delete;

  // Starts SDL's game-controller subsystem; the controllers already plugged in
  // then arrive as device events. Starting it can stall (joystick start-up), so
  // the window calls this once its first frame is on the screen. With
  // ZEMBLO_VIRTUAL_PAD=1 a virtual controller is plugged in as well (the idle
  // benchmark measures the window with a controller attached).
  void startPads();
  // Takes in one event: keys, controller buttons and stick, controllers
  // plugged in or pulled out. Other events are ignored.
  void handle(const SDL_Event& e);
  // The navigation that arrived since the last call, in order.
  std::vector<nav> take();
  // Controllers open now.
  size_t pads() const { return pads_.size(); }

 private:
  void stick(int axis, int value);

  std::vector<nav> navs_;
  int stickX_ = 0, stickY_ = 0;  // the left stick's direction per axis: -1, 0 or 1
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool started_ = false;
};
