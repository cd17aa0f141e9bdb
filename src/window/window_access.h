// The window's bridge to the system's screen readers, for as long as the window
// lives: the accessible tree `tree` (ui/access_tree.h) is recorded only once a
// reader can ask for it (App::access is set then), and a reader's actions are
// handed to the frame loop (App::post), where they run as a click does.
// Windows: the window answers UI Automation from a reader's first question on
// (ui/uia_provider_windows.h). Linux: AT-SPI through ATK, once atk-bridge has
// reached the accessibility bus (ui/access_bridge.h); where no accessibility bus
// runs as the window opens, the bridge and its libraries are never loaded.
#pragma once

#include <memory>

struct App;
struct SDL_Window;
class AccessRecorder;

class WindowAccess {
 public:
  // On the frame-loop thread, once the window is open.
  WindowAccess(SDL_Window* w, App& app, std::shared_ptr<AccessRecorder> tree);
  // Before the window is destroyed: readers get nothing more, and nothing is recorded.
  ~WindowAccess();
  WindowAccess(const WindowAccess&) = delete;
  WindowAccess& operator=(const WindowAccess&) = delete;

  struct State;

 private:
  std::unique_ptr<State> s_;
};
