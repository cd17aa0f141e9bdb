// Linux: the accessible tree on AT-SPI, through ATK and atk-bridge, as GTK offers
// its widgets. AtkUtil's class functions are ours (the root, the toolkit's name,
// the global event listeners that atk-bridge adds as signal emission hooks), so
// atk-bridge serves our objects (ui/atk_objects_posix.h) on the accessibility
// bus and turns their signals into AT-SPI events.
//
// Everything of GLib, ATK and atk-bridge runs on the bridge's own thread, which
// owns GLib's default main context and sleeps in it. The frame loop wakes it
// with an idle source when it publishes a tree; the thread then moves its
// objects to the new tree and emits what changed. A reader's action travels the
// other way, as an action of the frame loop's `later` queue.
#include <atk-bridge.h>
#include <atk/atk.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "core/embedded.h"
#include "ui/access_bridge.h"
#include "ui/access_tree.h"
#include "ui/atk_library_posix.h"
#include "ui/atk_objects_posix.h"

namespace {

// --- AtkUtil ---------------------------------------------------------------------

AtkObject* rootObject = nullptr;  // the application object, while a bridge runs

// The listeners that atk-bridge adds, by event type ("Gtk:AtkObject:state-change",
// "window:activate"): emission hooks on the signal of that type.
struct listener {
  guint signal;
  gulong hook;
};
std::map<guint, listener> listeners;
guint listenersMade = 0;

guint addListener(GSignalEmissionHook fn, const gchar* eventType) {
  gchar** parts = g_strsplit(eventType, ":", 3);
  const char* typeName = nullptr;
  const char* signal = nullptr;
  if (g_strv_length(parts) == 3) {
    typeName = parts[1];
    signal = parts[2];
  } else if (g_strv_length(parts) == 2 && g_str_equal(parts[0], "window")) {
    typeName = "AtkWindow";
    signal = parts[1];
  }
  guint id = 0;
  GType type = typeName ? g_type_from_name(typeName) : 0;
  if (type) {
    // The signals of a class or an interface exist once it is initialised.
    if (G_TYPE_IS_INTERFACE(type))
      g_type_default_interface_ref(type);
    else
      g_type_class_ref(type);
    if (guint sig = g_signal_lookup(signal, type)) {
      gulong hook = g_signal_add_emission_hook(sig, 0, fn, nullptr, nullptr);
      id = ++listenersMade;
      listeners[id] = {sig, hook};
    }
  }
  g_strfreev(parts);
  return id;
}

void removeListener(guint id) {
  auto it = listeners.find(id);
  if (it == listeners.end()) return;
  g_signal_remove_emission_hook(it->second.signal, it->second.hook);
  listeners.erase(it);
}

void takeAtkUtil() {
  // The interfaces whose signals atk-bridge listens to are registered first.
  for (GType t :
       {ATK_TYPE_OBJECT, ATK_TYPE_COMPONENT, ATK_TYPE_ACTION, ATK_TYPE_TEXT, ATK_TYPE_VALUE,
        ATK_TYPE_WINDOW, ATK_TYPE_SELECTION, ATK_TYPE_DOCUMENT, ATK_TYPE_HYPERTEXT, ATK_TYPE_TABLE})
    g_type_ensure(t);
  auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = [] { return rootObject; };
  util->get_toolkit_name = []() -> const gchar* { return "zemblo"; };
  util->get_toolkit_version = []() -> const gchar* {
    static const std::string version(embedded::version());
    return version.c_str();
  };
  util->add_global_event_listener = addListener;
  util->remove_global_event_listener = removeListener;
}

// --- the bridge ----------------------------------------------------------------

class AtkBridge final : public AccessBridge, AtkShown {
 public:
  AtkBridge(App& app, std::shared_ptr<AccessRecorder> tree, std::function<bool()> busRunning)
      : app_(app), tree_(std::move(tree)), name_(embedded::windowClass()) {
    tree_->onPublish = [this] { wake(); };
    thread_ = std::thread([this, busRunning = std::move(busRunning)] {
      if ((!busRunning || busRunning()) && loadAtkLibrary()) run();
    });
  }
  ~AtkBridge() override {
    stopping_ = true;
    g_main_context_wakeup(nullptr);
    thread_.join();
  }

  const accessTree& shown() override { return *shown_; }
  AtkObject* application() override { return application_; }
  AtkObject* frame() override { return frame_; }
  AtkObject* child(size_t i) override { return children_[i]; }
  const std::string& appName() override { return name_; }
  bool press(const accessNode& n) override { return hand(n, &App::pressItem); }
  bool focus(const accessNode& n) override { return hand(n, &App::focusOn); }

 private:
  void run();
  void wake();
  // Moves the objects to the tree published last and emits what changed.
  void show();
  // The objects of a new tree's nodes: a node keeps its object while its id
  // stays (and its role needs the same interfaces), the others get new ones;
  // `from` is each node's index in the old tree (-1: new), `gone` the objects
  // of nodes that went, with their old indexes.
  struct moved {
    std::vector<AtkObject*> objects;
    std::vector<long> from;
    std::vector<std::pair<guint, AtkObject*>> gone;
  };
  moved match(const accessTree& was, const accessTree& next);
  // The focus events: off the node that had it (when it stays), onto the new one.
  void moveFocus(const accessTree& was, const accessTree& next);
  void changed(const accessNode& was, const accessNode& now, AtkObject* o);
  bool hand(const accessNode& n, bool (App::*fn)(int, int));

  App& app_;
  std::shared_ptr<AccessRecorder> tree_;
  std::string name_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> woken_{false};
  // Bridge thread only:
  std::shared_ptr<const accessTree> shown_ = std::make_shared<accessTree>();
  AtkObject* application_ = nullptr;
  AtkObject* frame_ = nullptr;
  std::vector<AtkObject*> children_;  // the objects of shown_'s nodes
};

void AtkBridge::run() {
  setAtkShown(this);
  application_ = newApplicationObject();
  frame_ = newFrameObject(application_);
  rootObject = application_;
  takeAtkUtil();
  bool up = atk_bridge_adaptor_init(nullptr, nullptr) == 0;
  if (up && !stopping_) {
    // From now on the frames record their trees; the first one comes at once.
    app_.post([a = &app_, t = tree_] { a->access = t; });
    while (!stopping_) g_main_context_iteration(nullptr, TRUE);
  }
  if (up) atk_bridge_adaptor_cleanup();
  for (AtkObject* o : children_) g_object_unref(o);
  children_.clear();
  g_object_unref(frame_);
  g_object_unref(application_);
  rootObject = nullptr;
}

void AtkBridge::wake() {
  if (woken_.exchange(true)) return;
  g_idle_add(
      [](gpointer self) -> gboolean {
        auto* b = static_cast<AtkBridge*>(self);
        b->woken_ = false;
        b->show();
        return G_SOURCE_REMOVE;
      },
      this);
}

bool AtkBridge::hand(const accessNode& n, bool (App::*fn)(int, int)) {
  if (!n.enabled || n.item == noAction) return false;
  App* a = &app_;
  int scr = shown_->scr, item = n.item;
  app_.post([a, fn, scr, item] { (a->*fn)(scr, item); });
  return true;
}

AtkBridge::moved AtkBridge::match(const accessTree& was, const accessTree& next) {
  std::map<std::string, size_t> before;
  for (size_t i = 0; i < was.nodes.size(); i++) before[was.nodes[i].id] = i;
  moved m{std::vector<AtkObject*>(next.nodes.size()), std::vector<long>(next.nodes.size(), -1), {}};
  std::vector<bool> kept(was.nodes.size(), false);
  for (size_t i = 0; i < next.nodes.size(); i++) {
    auto it = before.find(next.nodes[i].id);
    if (it != before.end() && sameKind(was.nodes[it->second].is, next.nodes[i].is)) {
      m.objects[i] = children_[it->second];
      m.from[i] = long(it->second);
      kept[it->second] = true;
    } else {
      m.objects[i] = newNodeObject(next.nodes[i].is, frame_, int(i));
    }
  }
  for (size_t i = 0; i < was.nodes.size(); i++)
    if (!kept[i]) m.gone.push_back({guint(i), children_[i]});
  return m;
}

void AtkBridge::show() {
  std::shared_ptr<const accessTree> next = tree_->tree();
  if (next->serial == shown_->serial) return;
  std::shared_ptr<const accessTree> was = shown_;
  moved m = match(*was, *next);
  shown_ = next;
  children_ = m.objects;
  for (size_t i = 0; i < children_.size(); i++) setNodeIndex(children_[i], int(i));

  for (auto it = m.gone.rbegin(); it != m.gone.rend(); ++it) {
    setNodeIndex(it->second, -1);
    g_signal_emit_by_name(frame_, "children-changed::remove", it->first, it->second);
    atk_object_notify_state_change(it->second, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(it->second);
  }
  for (size_t i = 0; i < children_.size(); i++) {
    if (m.from[i] < 0)
      g_signal_emit_by_name(frame_, "children-changed::add", guint(i), children_[i]);
    else
      changed(was->nodes[size_t(m.from[i])], next->nodes[i], children_[i]);
  }
  if (was->title != next->title) g_object_notify(G_OBJECT(frame_), "accessible-name");
  // A new screen is announced as the window coming to the front, then its focus.
  if (was->scr != next->scr) g_signal_emit_by_name(frame_, "activate");
  moveFocus(*was, *next);
}

void AtkBridge::moveFocus(const accessTree& was, const accessTree& next) {
  const accessNode* lost = was.focused();
  const accessNode* got = next.focused();
  auto objectOf = [&](const accessNode* n) { return children_[size_t(n - next.nodes.data())]; };
  if (accessTree::sameFocus(&was, next)) return;
  if (const accessNode* still = lost ? next.find(lost->id) : nullptr; still && still != got)
    atk_object_notify_state_change(objectOf(still), ATK_STATE_FOCUSED, FALSE);
  if (got) atk_object_notify_state_change(objectOf(got), ATK_STATE_FOCUSED, TRUE);
}

void AtkBridge::changed(const accessNode& was, const accessNode& now, AtkObject* o) {
  if (was.name != now.name) g_object_notify(G_OBJECT(o), "accessible-name");
  if (was.description != now.description) g_object_notify(G_OBJECT(o), "accessible-description");
  if (was.enabled != now.enabled) {
    atk_object_notify_state_change(o, ATK_STATE_ENABLED, now.enabled);
    atk_object_notify_state_change(o, ATK_STATE_SENSITIVE, now.enabled);
  }
  if ((was.item != noAction) != (now.item != noAction))
    atk_object_notify_state_change(o, ATK_STATE_FOCUSABLE, now.item != noAction);
  if (was.showing != now.showing) {
    atk_object_notify_state_change(o, ATK_STATE_SHOWING, now.showing);
    atk_object_notify_state_change(o, ATK_STATE_VISIBLE, now.showing);
  }
  if (was.checked != now.checked) atk_object_notify_state_change(o, ATK_STATE_CHECKED, now.checked);
  if (was.text != now.text) {
    if (!was.text.empty())
      g_signal_emit_by_name(o, "text-remove", 0, characters(was.text), was.text.c_str());
    if (!now.text.empty())
      g_signal_emit_by_name(o, "text-insert", 0, characters(now.text), now.text.c_str());
  }
  if (was.value != now.value) g_object_notify(G_OBJECT(o), "accessible-value");
  if (!(was.at == now.at)) {
    const accessTree& t = *shown_;
    accessTree::pixels p = t.inPixels(now.at);
    AtkRectangle r{t.x + int(p.x), t.y + int(p.y), int(p.w), int(p.h)};
    g_signal_emit_by_name(o, "bounds-changed", &r);
  }
}

}  // namespace

std::unique_ptr<AccessBridge> startAccessBridge(App& app, std::shared_ptr<AccessRecorder> tree,
                                                std::function<bool()> busRunning) {
  // As GTK does: NO_AT_BRIDGE=1 keeps the program off the accessibility bus.
  if (const char* no = std::getenv("NO_AT_BRIDGE"); no && std::string(no) == "1") return nullptr;
  return std::make_unique<AtkBridge>(app, std::move(tree), std::move(busRunning));
}
