/*
 * Answers ATK's questions about the window by reading the tree that shownBy presents at the moment
 * of each call. The types are registered on first use through define(): one for the application,
 * one for the frame, and a node type from which controls, texts and the bar derive by adding an
 * interface. A node's object holds just an index, so a request runs from the ATK callback through
 * nodeOf() to the node, while presses and focus go back to shownBy. setAtkShown() has to come
 * before the first request, and whoever replaces the tree must keep the indices in step with it.
 */
#include "ui/atk_objects_posix.h"

#include <glib.h>

#include <initializer_list>
#include <utility>

#include "app/app.h"
#include "core/text.h"

namespace {

// Not owned. It is a global because ATK's class functions are plain function pointers with no room
// for a context; they use it without a null test.
AtkShown* shownBy = nullptr;

// Every object of ours: an AtkObject and the index of the node it reads (-1 for
// the application and the frame, and for a node that is gone).
struct ZObject {
  // Has to come first: GObject lays a derived instance over its parent's, and the casts between
  // AtkObject and ZObject rely on the shared address.
  AtkObject parent;
  // GObject zero-fills new instances and runs no C++ constructor, so until the index is set an
  // object would read node 0. The new...Object functions set it at once.
  int index;
};
// Adds no class functions, so its size also fits the types derived from the node type.
struct ZClass {
  AtkObjectClass parent;
};

// Looks the node up afresh, since the tree may have been replaced since the last call. The pointer
// is good until the tree changes again, so callers use it and drop it.
const accessNode* nodeOf(gpointer o) {
  int i = reinterpret_cast<ZObject*>(o)->index;
  const accessTree& t = shownBy->shown();
  // Index 5 in a tree of three nodes gives null instead of a read past the end. A stale index that
  // is still in range reads whatever node stands there now.
  if (i < 0 || size_t(i) >= t.nodes.size()) return nullptr;
  return &t.nodes[size_t(i)];
}

// ATK's ref_ functions hand their caller a reference to release, while shownBy returns its objects
// without adding one. Null passes through.
AtkObject* ref(AtkObject* o) {
  return o ? ATK_OBJECT(g_object_ref(o)) : nullptr;
}

// A type name can be registered once in a process, so each caller keeps the result in a static.
// The interfaces are added before the type is returned, hence before an instance can exist.
GType define(GType parent, const char* name, GClassInitFunc init,
             std::initializer_list<std::pair<GType, GInterfaceInitFunc>> ifaces) {
  GType t = g_type_register_static_simple(parent, name, sizeof(ZClass), init, sizeof(ZObject),
                                          nullptr, GTypeFlags(0));
  for (auto [iface, fn] : ifaces) {
    GInterfaceInfo info{fn, nullptr, nullptr};
    g_type_add_interface_static(t, iface, &info);
  }
  return t;
}

// --- rectangles ---------------------------------------------------------------

// A rectangle of logical units on the screen (or in the window), in pixels.
void extentsOf(const accessTree& t, box b, gint* x, gint* y, gint* w, gint* h, AtkCoordType c) {
  // Just screen coordinates add the window's place. Window and parent coordinates are the same
  // here, because a node's parent is the frame. With the window at x 100, a node 1011 pixels in
  // lies at 1111 on the screen.
  int ox = c == ATK_XY_SCREEN ? t.x : 0, oy = c == ATK_XY_SCREEN ? t.y : 0;
  accessTree::pixels p = t.inPixels(b);
  // Each output is optional, for callers that want part of the rectangle.
  if (x) *x = ox + int(p.x);
  if (y) *y = oy + int(p.y);
  if (w) *w = int(p.w);
  if (h) *h = int(p.h);
}

// The node in sight under a point, drawn last on top; -1 when none.
int nodeAt(const accessTree& t, gint x, gint y, AtkCoordType c) {
  // The reverse of extentsOf(): the window's place is taken off, so that t.at() gets pixels
  // counted from the window's corner.
  int ox = c == ATK_XY_SCREEN ? t.x : 0, oy = c == ATK_XY_SCREEN ? t.y : 0;
  const accessNode* n = t.at(x - ox, y - oy);
  // The distance from the first node is the index, which is also the child number in the frame.
  return n ? int(n - t.nodes.data()) : -1;
}

// --- the application -------------------------------------------------------------

void appClassInit(gpointer klass, gpointer) {
  AtkObjectClass* c = ATK_OBJECT_CLASS(klass);
  // ATK does not free a name, so the string's own buffer is returned and has to outlive the call.
  c->get_name = [](AtkObject*) -> const gchar* { return shownBy->appName().c_str(); };
  c->get_n_children = [](AtkObject*) -> gint { return 1; };
  c->ref_child = [](AtkObject*, gint i) -> AtkObject* {
    return i == 0 ? ref(shownBy->frame()) : nullptr;
  };
  // The application is the root and has no parent to be counted in.
  c->get_index_in_parent = [](AtkObject*) -> gint { return -1; };
  c->get_role = [](AtkObject*) { return ATK_ROLE_APPLICATION; };
}

GType appType() {
  // Registered on the first call and not at program start, when the forwarders behind
  // ATK_TYPE_OBJECT have no library to call yet.
  static GType t = define(ATK_TYPE_OBJECT, "ZembloApplication", appClassInit, {});
  return t;
}

// --- the window ------------------------------------------------------------------

void frameClassInit(gpointer klass, gpointer) {
  AtkObjectClass* c = ATK_OBJECT_CLASS(klass);
  c->get_name = [](AtkObject*) -> const gchar* { return shownBy->shown().title.c_str(); };
  // The tree is flat: every node is a direct child of the frame, and child i is node i.
  c->get_n_children = [](AtkObject*) -> gint { return gint(shownBy->shown().nodes.size()); };
  c->ref_child = [](AtkObject*, gint i) -> AtkObject* {
    // Checked here because a reader may ask with a count from an earlier, longer tree.
    if (i < 0 || size_t(i) >= shownBy->shown().nodes.size()) return nullptr;
    return ref(shownBy->child(size_t(i)));
  };
  // Agrees with the application's ref_child, which gives the frame for 0.
  c->get_index_in_parent = [](AtkObject*) -> gint { return 0; };
  c->get_role = [](AtkObject*) { return ATK_ROLE_FRAME; };
  c->ref_state_set = [](AtkObject*) {
    AtkStateSet* s = atk_state_set_new();
    for (AtkStateType st : {ATK_STATE_ACTIVE, ATK_STATE_ENABLED, ATK_STATE_SENSITIVE,
                            ATK_STATE_SHOWING, ATK_STATE_VISIBLE})
      atk_state_set_add_state(s, st);
    // The new set's reference goes to the caller, who releases it.
    return s;
  };
}

void frameComponentInit(gpointer iface, gpointer) {
  auto* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = [](AtkComponent*, gint* x, gint* y, gint* w, gint* h, AtkCoordType t) {
    // The whole window in logical units, scaled like a node's box. At scale 1.5 it comes out as
    // 1350 by 870 pixels.
    extentsOf(shownBy->shown(), box{0, 0, LW, LH}, x, y, w, h, t);
  };
  c->ref_accessible_at_point = [](AtkComponent*, gint x, gint y, AtkCoordType t) -> AtkObject* {
    int i = nodeAt(shownBy->shown(), x, y, t);
    return i < 0 ? nullptr : ref(shownBy->child(size_t(i)));
  };
  c->get_layer = [](AtkComponent*) { return ATK_LAYER_WINDOW; };
}

void windowInit(gpointer, gpointer) {}  // AtkWindow has only its signals

GType frameType() {
  static GType t =
      define(ATK_TYPE_OBJECT, "ZembloFrame", frameClassInit,
             {{ATK_TYPE_COMPONENT, frameComponentInit}, {ATK_TYPE_WINDOW, windowInit}});
  return t;
}

// --- nodes -----------------------------------------------------------------------

AtkStateSet* nodeStates(AtkObject* o) {
  AtkStateSet* s = atk_state_set_new();
  const accessNode* n = nodeOf(o);
  // A node that is gone has this one state, so readers drop the object instead of treating it as a
  // disabled control.
  if (!n) {
    atk_state_set_add_state(s, ATK_STATE_DEFUNCT);
    return s;
  }
  auto add = [s](AtkStateType t) { atk_state_set_add_state(s, t); };
  if (n->enabled) {
    add(ATK_STATE_ENABLED);
    add(ATK_STATE_SENSITIVE);
  }
  if (n->showing) {
    add(ATK_STATE_SHOWING);
    add(ATK_STATE_VISIBLE);
  }
  // Rests on having an action and not on being enabled or in sight, so a control scrolled away can
  // still be given focus.
  if (n->item != noAction) add(ATK_STATE_FOCUSABLE);
  if (n->focused) add(ATK_STATE_FOCUSED);
  // Checkable is told apart from checked, so that a reader can say "not checked" for these roles
  // and nothing for the others.
  if (n->is == accessRole::checkBox || n->is == accessRole::radioButton) {
    add(ATK_STATE_CHECKABLE);
    if (n->checked) add(ATK_STATE_CHECKED);
  }
  if (n->is == accessRole::text) {
    add(ATK_STATE_READ_ONLY);
    add(ATK_STATE_MULTI_LINE);
  }
  return s;
}

// The message line is a live region: readers speak what comes into it.
AtkAttributeSet* nodeAttributes(AtkObject* o) {
  const accessNode* n = nodeOf(o);
  // A null list is GLib's empty list, so this means no attributes.
  if (!n || n->is != accessRole::statusBar) return nullptr;
  AtkAttributeSet* set = nullptr;
  for (const char* name : {"live", "container-live"}) {
    // The entry and both strings come from GLib's allocator because the caller frees the whole set
    // with ATK's function, which uses g_free.
    auto* a = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
    a->name = g_strdup(name);
    a->value = g_strdup("polite");
    set = g_slist_prepend(set, a);
  }
  return set;
}

void nodeClassInit(gpointer klass, gpointer) {
  AtkObjectClass* c = ATK_OBJECT_CLASS(klass);
  c->get_name = [](AtkObject* o) -> const gchar* {
    const accessNode* n = nodeOf(o);
    // The pointer leads into the node's string, so it lasts as long as the node does.
    return n ? n->name.c_str() : "";
  };
  c->get_description = [](AtkObject* o) -> const gchar* {
    const accessNode* n = nodeOf(o);
    return n ? n->description.c_str() : "";
  };
  c->get_n_children = [](AtkObject*) -> gint { return 0; };
  c->ref_child = [](AtkObject*, gint) -> AtkObject* { return nullptr; };
  c->get_index_in_parent = [](AtkObject* o) -> gint {
    return reinterpret_cast<ZObject*>(o)->index;
  };
  // Read from the node and not fixed at creation, so an object can pass from a check box to a push
  // button and report the new role.
  c->get_role = [](AtkObject* o) {
    const accessNode* n = nodeOf(o);
    return n ? atkRole(n->is) : ATK_ROLE_INVALID;
  };
  c->ref_state_set = nodeStates;
  c->get_attributes = nodeAttributes;
}

void nodeComponentInit(gpointer iface, gpointer) {
  auto* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = [](AtkComponent* o, gint* x, gint* y, gint* w, gint* h, AtkCoordType t) {
    const accessNode* n = nodeOf(o);
    // A node that is gone gets a default box, so the outputs are still written.
    extentsOf(shownBy->shown(), n ? n->at : box{}, x, y, w, h, t);  // the parent is the window
  };
  c->grab_focus = [](AtkComponent* o) -> gboolean {
    const accessNode* n = nodeOf(o);
    // The null test comes first, so a node that is gone reports failure without reaching the
    // bridge.
    return n && shownBy->focus(*n);
  };
  c->get_layer = [](AtkComponent*) { return ATK_LAYER_WIDGET; };
}

GType nodeType() {
  static GType t = define(ATK_TYPE_OBJECT, "ZembloNode", nodeClassInit,
                          {{ATK_TYPE_COMPONENT, nodeComponentInit}});
  return t;
}

// Controls: one action, "click" or "toggle", as a click on them.
void actionInit(gpointer iface, gpointer) {
  auto* a = static_cast<AtkActionIface*>(iface);
  a->get_n_actions = [](AtkAction*) -> gint { return 1; };
  a->get_name = [](AtkAction* o, gint i) -> const gchar* {
    const accessNode* n = nodeOf(o);
    return i == 0 && n ? actionName(n->is) : nullptr;
  };
  // Copies the pointer set just above, so it must stay below that assignment.
  a->get_localized_name = a->get_name;
  a->get_description = [](AtkAction*, gint) -> const gchar* { return ""; };
  a->get_keybinding = [](AtkAction*, gint) -> const gchar* { return ""; };
  a->do_action = [](AtkAction* o, gint i) -> gboolean {
    const accessNode* n = nodeOf(o);
    // Index 0 is the one action there is. Index 1 gives false before press() is called; otherwise
    // the result tells whether the bridge took the press.
    return i == 0 && n && shownBy->press(*n);
  };
}

GType controlType() {
  // The null class init leaves the class functions inherited from the node type. Calling
  // nodeType() here also registers the parent first.
  static GType t = define(nodeType(), "ZembloControl", nullptr, {{ATK_TYPE_ACTION, actionInit}});
  return t;
}

// Texts: their content, by characters.
const std::string& textOf(gpointer o) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  const accessNode* n = nodeOf(o);
  return n ? n->text : none;
}

// Characters [from, to) of s as a new string, which the caller frees with g_free.
gchar* slice(const std::string& s, gint from, gint to) {
  gint count = characters(s);
  // A negative end means the end of the text, as ATK has it. The end is settled first because the
  // start is then held to it: 19 to 99 in a text of 21 characters becomes 19 to 21, and a start
  // past the end gives an empty string.
  if (to < 0 || to > count) to = count;
  from = std::max(0, std::min(from, to));
  const gchar* a = g_utf8_offset_to_pointer(s.c_str(), from);
  const gchar* b = g_utf8_offset_to_pointer(s.c_str(), to);
  // The length is in bytes: three characters such as an ellipsis, a space and a dash take seven.
  return g_strndup(a, gsize(b - a));
}

// The part of s around character `at` that a reader asks for: the character,
// the word (a run without white space) or the line; [from, to) in characters.
gchar* around(const std::string& s, gint at, AtkTextGranularity g, gint* from, gint* to) {
  std::u32string cs = text::codepoints(s);
  gint n = gint(cs.size());
  // An offset equal to the length is allowed and gives an empty character at the end.
  at = std::max(0, std::min(at, n));
  gint a = at, b = std::min(at + 1, n);
  // Both searches widen [a, b) from the one character. In "[1/3] Café naïve", offset 9 grows to
  // the word at 6 to 10. The line search looks at the character before b, so a line keeps its
  // newline: offset 3 gives 0 to 17 when a newline stands at 16.
  if (g == ATK_TEXT_GRANULARITY_WORD) {
    auto space = [&](gint i) { return g_unichar_isspace(gunichar(cs[size_t(i)])); };
    while (a > 0 && !space(a - 1)) a--;
    while (b < n && !space(b)) b++;
  } else if (g != ATK_TEXT_GRANULARITY_CHAR) {  // sentence, line, paragraph: the line
    while (a > 0 && cs[size_t(a - 1)] != U'\n') a--;
    while (b < n && cs[size_t(b - 1)] != U'\n') b++;
  }
  if (from) *from = a;
  if (to) *to = b;
  return slice(s, a, b);
}

void textInit(gpointer iface, gpointer) {
  auto* t = static_cast<AtkTextIface*>(iface);
  t->get_text = [](AtkText* o, gint from, gint to) { return slice(textOf(o), from, to); };
  t->get_character_count = [](AtkText* o) -> gint { return characters(textOf(o)); };
  t->get_character_at_offset = [](AtkText* o, gint at) -> gunichar {
    const std::string& s = textOf(o);
    // ATK's answer for an offset outside the text is 0; the test also keeps the pointer walk below
    // inside the string.
    if (at < 0 || at >= characters(s)) return 0;
    return g_utf8_get_char(g_utf8_offset_to_pointer(s.c_str(), at));
  };
  // The text is read-only and has no caret.
  t->get_caret_offset = [](AtkText*) -> gint { return -1; };
  t->get_string_at_offset = [](AtkText* o, gint at, AtkTextGranularity g, gint* from, gint* to) {
    return around(textOf(o), at, g, from, to);
  };
  t->get_text_at_offset = [](AtkText* o, gint at, AtkTextBoundary b, gint* from, gint* to) {
    // Serves ATK's older call with the same search. Word start and word end give the same run,
    // without the white space ATK's boundaries would add, and whatever is neither character nor
    // word becomes the line.
    AtkTextGranularity g = b == ATK_TEXT_BOUNDARY_CHAR ? ATK_TEXT_GRANULARITY_CHAR
                           : b == ATK_TEXT_BOUNDARY_WORD_START || b == ATK_TEXT_BOUNDARY_WORD_END
                               ? ATK_TEXT_GRANULARITY_WORD
                               : ATK_TEXT_GRANULARITY_LINE;
    return around(textOf(o), at, g, from, to);
  };
  t->get_n_selections = [](AtkText*) -> gint { return 0; };
}

GType textType() {
  static GType t = define(nodeType(), "ZembloText", nullptr, {{ATK_TYPE_TEXT, textInit}});
  return t;
}

// The progress bar: its fraction, 0 to 1 (more when a step overflows the count).
double valueOf(gpointer o) {
  const accessNode* n = nodeOf(o);
  return n ? n->value : 0;
}

void valueInit(gpointer iface, gpointer) {
  auto* v = static_cast<AtkValueIface*>(iface);
  v->get_current_value = [](AtkValue* o, GValue* out) {
    // g_value_init sets the type and has to come before the value is stored.
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, valueOf(o));
  };
  v->get_minimum_value = [](AtkValue*, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    g_value_set_double(out, 0);
  };
  v->get_maximum_value = [](AtkValue* o, GValue* out) {
    g_value_init(out, G_TYPE_DOUBLE);
    // The maximum grows with the value, so that the value stays in range: 0.27 has a maximum of 1,
    // and 1.25 has 1.25. get_range below keeps to the same rule.
    g_value_set_double(out, std::max(1.0, valueOf(o)));
  };
  v->get_value_and_text = [](AtkValue* o, gdouble* value, gchar** text) {
    if (value) *value = valueOf(o);
    // Null tells the caller there is no text to go with the number, and so nothing to free.
    if (text) *text = nullptr;
  };
  v->get_range = [](AtkValue* o) { return atk_range_new(0, std::max(1.0, valueOf(o)), nullptr); };
  v->get_increment = [](AtkValue*) -> gdouble { return 0; };
}

GType barType() {
  static GType t = define(nodeType(), "ZembloBar", nullptr, {{ATK_TYPE_VALUE, valueInit}});
  return t;
}

// Decides which interfaces an object has. sameKind() compares these results, so a role moved to
// another case also changes which objects can be reused.
GType typeFor(accessRole r) {
  switch (r) {
    case accessRole::label:
    case accessRole::text:
    case accessRole::statusBar:
      return textType();
    case accessRole::progressBar:
      return barType();
    default:
      return controlType();
  }
}

}  // namespace

void setAtkShown(AtkShown* s) {
  shownBy = s;
}

AtkObject* newApplicationObject() {
  auto* o = ATK_OBJECT(g_object_new(appType(), nullptr));
  reinterpret_cast<ZObject*>(o)->index = -1;
  return o;
}

AtkObject* newFrameObject(AtkObject* application) {
  auto* o = ATK_OBJECT(g_object_new(frameType(), nullptr));
  reinterpret_cast<ZObject*>(o)->index = -1;
  atk_object_set_parent(o, application);
  return o;
}

AtkObject* newNodeObject(accessRole is, AtkObject* frame, int index) {
  // An object's type is fixed from here on. A later role that needs other interfaces calls for a
  // new object, which sameKind() tells.
  auto* o = ATK_OBJECT(g_object_new(typeFor(is), nullptr));
  reinterpret_cast<ZObject*>(o)->index = index;
  // The classes leave ATK's get_parent as it is, so the parent given here is the one it reports.
  atk_object_set_parent(o, frame);
  return o;
}

void setNodeIndex(AtkObject* o, int index) {
  // Changes just what the object reads; no signal is sent to readers from here.
  reinterpret_cast<ZObject*>(o)->index = index;
}

bool sameKind(accessRole a, accessRole b) {
  return typeFor(a) == typeFor(b);
}

AtkRole atkRole(accessRole is) {
  switch (is) {
    case accessRole::label:
      return ATK_ROLE_LABEL;
    case accessRole::pushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case accessRole::checkBox:
      return ATK_ROLE_CHECK_BOX;
    case accessRole::radioButton:
      return ATK_ROLE_RADIO_BUTTON;
    case accessRole::listItem:
      return ATK_ROLE_LIST_ITEM;
    case accessRole::progressBar:
      return ATK_ROLE_PROGRESS_BAR;
    case accessRole::text:
      return ATK_ROLE_TEXT;
    case accessRole::statusBar:
      return ATK_ROLE_STATUSBAR;
  }
  // The switch has no default, so a compiler can warn of a role left out; a value outside the enum
  // ends here.
  return ATK_ROLE_UNKNOWN;
}

int characters(const std::string& s) {
  // Counts code points within the string's bytes, so "é" is one character though it takes two
  // bytes. Offsets in the text interface use this same unit.
  return int(g_utf8_strlen(s.c_str(), gssize(s.size())));
}
