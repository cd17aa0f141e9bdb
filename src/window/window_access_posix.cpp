#include "window/window_access.h"

#include "ui/access_bridge.h"

struct WindowAccess::State {
  std::unique_ptr<AccessBridge> bridge;
};

WindowAccess::WindowAccess(SDL_Window*, App& app, std::shared_ptr<AccessRecorder> tree)
    : s_(std::make_unique<State>()) {
  s_->bridge = startAccessBridge(app, std::move(tree));
}

// Stops the bridge and waits for its thread.
WindowAccess::~WindowAccess() = default;
