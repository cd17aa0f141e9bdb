// The window's bridge to the system's screen readers, for as long as the window
// lives: the accessible tree (ui/access_tree.h) is recorded only from the first
// time a reader asks for the window (App::access is set then), and a reader's
// actions are handed to the frame loop (App::post), where they run as a click
// does. Windows: the window answers UI Automation (ui/uia_provider_windows.h).
// Elsewhere nothing yet.
#pragma once

#include <memory>

struct App;
struct SDL_Window;

class WindowAccess {
 public:
  // On the frame-loop thread, once the window is open.
  WindowAccess(SDL_Window* w, App& app);
  // Before the window is destroyed: readers get nothing more, and nothing is recorded.
  ~WindowAccess();
  WindowAccess(const WindowAccess&) = delete;
  WindowAccess& operator=(const WindowAccess&) = delete;

  struct State;

 private:
  std::unique_ptr<State> s_;
};
