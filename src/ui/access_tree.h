// The accessible tree: what a screen reader is told about the window. While a
// frame is drawn, every widget that a player can read or press records a node
// (ui/widgets.cpp and the few widgets drawn by one screen alone); when the frame
// is done the nodes are compared with the tree published last, and only a tree
// that differs is published, as an immutable snapshot that the bridge to the
// system's screen readers (ui/access_bridge.h) reads from its own thread.
//
// Nothing is recorded while App::access is null: the window sets it only once a
// bridge has reached the system's accessibility service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/focus.h"

enum class accessRole : uint8_t {
  label,        // a static text: a title, a card's title or line, a sentence
  pushButton,   // a button; action "click"
  checkBox,     // a choice card; action "toggle"
  radioButton,  // a platform filter of the picker; action "click"
  listItem,     // a game of the picker; action "click"
  progressBar,  // the build's bar: the step fraction as its value
  text,         // the build output panel: lines of text
  statusBar,    // the message line at the bottom
};

// The action a reader runs on a node of this role: "click", "toggle", or none.
const char* actionName(accessRole r);

inline constexpr int noAction = -1000000;  // the item of a node without an action

// One node. `id` names it from frame to frame: its screen, its kind and its place
// among the nodes of that kind in drawing order (never its rectangle, which
// scrolling moves). `item` is the item number of its hit (app/app.h), the name
// that clicks, keys and the reader's actions share; noAction when it has none (an
// inactive button keeps its id but has no item).
struct accessNode {
  accessRole is = accessRole::label;
  std::string id;
  std::string name;         // the label, the text, the step line; the message
  std::string description;  // a choice's note, the progress time line, a game built before
  std::string text;         // the text's content (labels, the output panel, the message line)
  box at{};                 // the whole rectangle in logical units (a scrolled item's too)
  bool enabled = true;      // can be pressed (controls) or read (the rest)
  bool showing = true;      // in sight: inside the window and its list's view
  bool checked = false;     // a ticked choice, the chosen platform filter
  bool focused = false;     // the keyboard focus is on it
  double value = 0;         // the progress bar's fraction (more than 1 when a step overflows)
  int item = noAction;
  bool operator==(const accessNode&) const = default;
};

// One published tree: the window and its nodes, in drawing order.
struct accessTree {
  int scr = -1;       // the screen it shows
  std::string title;  // the window's title: the frame's name
  double k = 1;       // device pixels per logical unit
  int x = 0, y = 0;   // the window's top-left corner on the screen, in pixels
  std::vector<accessNode> nodes;
  uint64_t serial = 0;  // counts the trees published: 1 for the first

  const accessNode* find(const std::string& id) const;
  const accessNode* focused() const;
  // Whether the focus rests on the same node of the same screen in both trees
  // (before: null for none yet); false when either has no focus.
  static bool sameFocus(const accessTree* before, const accessTree& after);
  // A box of logical units in the window's pixels (from its top-left corner).
  struct pixels {
    double x, y, w, h;
  };
  pixels inPixels(box b) const {
    return {b.x0 * k, b.y0 * k, (b.x1 - b.x0) * k, (b.y1 - b.y0) * k};
  }
  // The node in sight under a point in the window's pixels (the last drawn
  // there, on top); null when none.
  const accessNode* at(double px, double py) const;
  // The same content, the serial aside.
  bool sameAs(const accessTree& o) const {
    return scr == o.scr && title == o.title && k == o.k && x == o.x && y == o.y && nodes == o.nodes;
  }
};

// Records the nodes of the frame being drawn (frame loop only) and publishes the
// tree (read from any thread).
class AccessRecorder {
 public:
  // A new frame of screen scr: its nodes start empty.
  void begin(int scr);
  // Adds a node of this role with the next id of its kind. A node added while
  // hushed (a text that is a part of a widget that records itself) is dropped:
  // the reference returned then goes nowhere.
  accessNode& add(accessRole is, const std::string& name, box at);
  bool hushed() const { return hush_ > 0; }
  // While one lives, texts are part of the widget being drawn.
  struct Hush {
    explicit Hush(AccessRecorder* r) : r_(r) {
      if (r_) r_->hush_++;
    }
    ~Hush() {
      if (r_) r_->hush_--;
    }
    Hush(const Hush&) = delete;
    Hush& operator=(const Hush&) = delete;

   private:
    AccessRecorder* r_;
  };
  // Ends the frame: the focus (the item on screen focusScr), the scale and the
  // window's place. Publishes the tree when it differs from the last one and
  // returns whether it did.
  bool finish(int focusScr, int focusItem, double k, int x, int y);
  // The window's title; the next frame publishes it. Frame-loop thread.
  void setTitle(const std::string& title);

  // The tree published last; never null (empty before the first frame). Any thread.
  std::shared_ptr<const accessTree> tree() const;
  // Called on the frame-loop thread after each publish (the bridge wakes its
  // thread there); set before the first frame.
  std::function<void()> onPublish;

 private:
  accessTree building_;
  std::vector<int> counts_;  // nodes added so far, per role
  accessNode dropped_;
  int hush_ = 0;
  mutable std::mutex mu_;  // guards published_
  std::shared_ptr<const accessTree> published_ = std::make_shared<accessTree>();
};
