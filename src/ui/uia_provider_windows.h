// UI Automation providers for the accessible tree (ui/access_tree.h): what
// Windows' screen readers (Narrator, NVDA) read and press. The window's provider
// is the fragment root; below it one provider per node, in drawing order, the
// picker's games gathered in one list. A provider names its node by id only and
// reads the tree published last, an immutable snapshot, on whichever thread UI
// Automation calls it; a provider of a node that has gone (another screen, a
// closed window) answers UIA_E_ELEMENTNOTAVAILABLE. Actions are handed to the
// frame loop and run there as a click does.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "ui/access_tree.h"
#include "ui/uia_api_windows.h"

// What the providers of one window share. Any thread, but where said.
class UiaWindow : public std::enable_shared_from_this<UiaWindow> {
 public:
  // A reader's action on item `item` of screen `scr`: pressed (press, what Enter
  // does) or focused (what Tab does). Handed to the frame loop; any thread.
  using Act = std::function<void(int scr, int item, bool press)>;

  // hwnd: the window the nodes lie in (null in tests: the tree's own origin).
  UiaWindow(HWND hwnd, std::shared_ptr<const AccessRecorder> rec, Act act);

  // The window's provider, with one reference for the caller.
  IRawElementProviderSimple* root();

  // The tree published last. Off the window's thread the first one is waited for
  // (up to 5 s): a reader's first question can come before the first frame.
  std::shared_ptr<const accessTree> tree();
  // The window's client area's top-left corner on the screen, in pixels.
  POINT origin(const accessTree& t) const;
  // Hands a reader's action to the frame loop; false once closed.
  bool act(int scr, int item, bool press);
  // A number for a node's id, the same for as long as the window lives (its
  // providers' runtime ids).
  int number(const std::string& id);
  HWND hwnd() const { return hwnd_; }
  bool closed() const;

  // A tree was published (frame-loop thread): the focus and the message line's
  // changes since the last one are raised as events while a client listens.
  void published();
  // The window goes: its providers answer "not available" from now on.
  void close();

 private:
  HWND hwnd_;
  std::shared_ptr<const AccessRecorder> rec_;
  mutable std::mutex mu_;
  std::condition_variable first_;
  Act act_;  // under mu_; null once closed
  std::map<std::string, int> numbers_;
  std::shared_ptr<const accessTree> raised_;  // the tree events were last raised for (frame loop)
};

// A reader's actions for the App: posted to its frame loop (App::post), which
// runs them at its next tick as Enter (pressItem) and Tab (focusOn) would.
UiaWindow::Act postTo(App& a);

// The events between two trees, in order: the keyboard focus on a node it was
// not on (focusChanged) and a new message in the message line
// (liveRegionChanged), each with its node's id. `before` may be null.
std::vector<std::pair<EVENTID, std::string>> uiaEvents(const accessTree* before,
                                                       const accessTree& after);
