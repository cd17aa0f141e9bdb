// The bridge from the accessible tree (ui/access_tree.h) to Linux's screen
// readers: AT-SPI through ATK and atk-bridge (window/window_access.h starts it;
// on Windows the window answers UI Automation instead).
//
// The bridge runs on a thread of its own and reads only the trees the frame loop
// publishes. What a reader asks the program to do (a button's "click", moving
// the focus) goes to the frame loop as an action of its `later` queue, and runs
// there as a click or Tab would (App::pressItem, App::focusOn). The frame loop
// never waits for the bridge: when there is no reader, it sleeps as before.
#pragma once

#include <functional>
#include <memory>

struct App;
class AccessRecorder;

class AccessBridge {
 public:
  virtual ~AccessBridge() = default;  // stops the bridge and waits for its thread
};

// Starts the bridge for the window whose tree `tree` records. Once the bridge
// has reached the system's accessibility service, it hands the recorder to the
// frame loop (app.access), and the frames record their nodes from then on; where
// there is no such service nothing is ever recorded. `busRunning`, when given,
// is asked first, on the bridge's thread (it may wait on D-Bus): false ends the
// bridge there. ATK's libraries are loaded on that thread too
// (ui/atk_library_posix.h); where they cannot be, the bridge ends as well. Null
// with NO_AT_BRIDGE=1. The App outlives the bridge.
std::unique_ptr<AccessBridge> startAccessBridge(App& app, std::shared_ptr<AccessRecorder> tree,
                                                std::function<bool()> busRunning = nullptr);
