// The ATK objects of the accessible tree, asked through ATK's own functions as
// atk-bridge asks them (no bus needed): roles, names, states, extents at the
// window's scale and place, texts by characters, the bar's value, and actions
// handed on.
#include "ui/atk_objects_posix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/atk_library_posix.h"

namespace {

// Plays the bridge's part: holds the tree and the objects, and records what the objects ask for.
// One at a time, since the objects read a single global.
class Shown : public AtkShown {
 public:
  Shown() {
    // The program's own calls go to the libraries it loads.
    if (!loadAtkLibrary()) throw std::runtime_error("ATK's libraries did not load");
    // Before the objects are made, as their functions read through this pointer.
    setAtkShown(this);
    app_ = newApplicationObject();
    frame_ = newFrameObject(app_);
  }
  ~Shown() override {
    // The objects go first and the global is cleared last, so nothing is left that could read
    // through a null pointer.
    for (AtkObject* o : objects_) g_object_unref(o);
    g_object_unref(frame_);
    g_object_unref(app_);
    setAtkShown(nullptr);
  }
  void show(accessTree t) {
    // The new tree is in place before its objects are made. The old objects are dropped, not
    // reused, so object i reads node i.
    tree_ = std::move(t);
    for (AtkObject* o : objects_) g_object_unref(o);
    objects_.clear();
    for (size_t i = 0; i < tree_.nodes.size(); i++)
      objects_.push_back(newNodeObject(tree_.nodes[i].is, frame_, int(i)));
  }
  const accessTree& shown() override { return tree_; }
  AtkObject* application() override { return app_; }
  AtkObject* frame() override { return frame_; }
  // Adds no reference and checks no bound; the frame's functions do both.
  AtkObject* child(size_t i) override { return objects_[i]; }
  const std::string& appName() override { return name_; }
  bool press(const accessNode& n) override {
    // Recorded before the answer, so a refused press shows up in the list too.
    pressed.push_back(n.id);
    return n.enabled;
  }
  bool focus(const accessNode& n) override {
    focused.push_back(n.id);
    return true;
  }

  std::vector<std::string> pressed, focused;
  std::vector<AtkObject*> objects_;

 private:
  accessTree tree_;
  std::string name_ = "zemblo-installer-test";
  AtkObject *app_, *frame_;
};

accessNode make(accessRole is, const std::string& id, const std::string& name, box at) {
  accessNode n;
  n.is = is;
  n.id = id;
  n.name = name;
  // Buttons and check boxes have no text of their own; the other roles repeat their name unless a
  // test sets something else.
  n.text = is == accessRole::pushButton || is == accessRole::checkBox ? "" : name;
  n.at = at;
  return n;
}

bool hasState(AtkObject* o, AtkStateType s) {
  // ATK hands over a reference to the set, which is released once the answer is taken.
  AtkStateSet* set = atk_object_ref_state_set(o);
  bool in = atk_state_set_contains_state(set, s);
  g_object_unref(set);
  return in;
}

TEST(AtkObjects, TheApplicationHoldsTheWindowWhichHoldsTheNodes) {
  Shown s;
  accessTree t;
  t.title = "Test Quest \u2014 zemblo installer dev";
  t.nodes = {make(accessRole::label, "s0.t0", "Test Quest", {36, 20, 200, 55}),
             make(accessRole::pushButton, "s0.c0", "Build my zemblo", {634, 478, 864, 532})};
  s.show(t);
  AtkObject* app = s.application();
  EXPECT_EQ(atk_object_get_role(app), ATK_ROLE_APPLICATION);
  EXPECT_STREQ(atk_object_get_name(app), "zemblo-installer-test");
  // An ASSERT, because the next lines use the child and would work on null without it.
  ASSERT_EQ(atk_object_get_n_accessible_children(app), 1);
  AtkObject* frame = atk_object_ref_accessible_child(app, 0);
  EXPECT_EQ(frame, s.frame());
  EXPECT_EQ(atk_object_get_role(frame), ATK_ROLE_FRAME);
  EXPECT_STREQ(atk_object_get_name(frame), "Test Quest \u2014 zemblo installer dev");
  EXPECT_TRUE(ATK_IS_WINDOW(frame));
  // Two nodes in the tree, two children of the frame, in the same order.
  ASSERT_EQ(atk_object_get_n_accessible_children(frame), 2);
  AtkObject* button = atk_object_ref_accessible_child(frame, 1);
  EXPECT_EQ(atk_object_get_role(button), ATK_ROLE_PUSH_BUTTON);
  EXPECT_STREQ(atk_object_get_name(button), "Build my zemblo");
  EXPECT_EQ(atk_object_get_parent(button), frame);
  EXPECT_EQ(atk_object_get_index_in_parent(button), 1);
  // Gives back the references taken by the two ref calls; s.frame() itself added none.
  g_object_unref(button);
  g_object_unref(frame);
}

TEST(AtkObjects, ExtentsAreScreenPixelsAtTheWindowsScaleAndPlace) {
  Shown s;
  accessTree t;
  // The scale and the place differ from 1 and 0, so a step left out of the conversion changes the
  // numbers.
  t.k = 1.5;
  t.x = 100;
  t.y = 40;
  t.nodes = {make(accessRole::pushButton, "s0.c0", "Change\u2026", {674, 288, 844, 328})};
  s.show(t);
  gint x, y, w, h;
  atk_component_get_extents(ATK_COMPONENT(s.frame()), &x, &y, &w, &h, ATK_XY_SCREEN);
  // The window is 900 by 580 logical units, and 1.5 times that is 1350 by 870.
  EXPECT_EQ((std::vector<gint>{x, y, w, h}), (std::vector<gint>{100, 40, 1350, 870}));
  // The box gives left, top, right and bottom: 674 and 288 times 1.5 are 1011 and 432, and the
  // size is 170 by 40 times 1.5, or 255 by 60. Just the screen case adds 100 and 40.
  struct Case {
    AtkCoordType type;
    std::vector<gint> want;
  } cases[] = {
      {ATK_XY_SCREEN, {100 + 1011, 40 + 432, 255, 60}},
      {ATK_XY_WINDOW, {1011, 432, 255, 60}},
      {ATK_XY_PARENT, {1011, 432, 255, 60}},  // the parent is the window
  };
  for (const Case& c : cases) {
    atk_component_get_extents(ATK_COMPONENT(s.child(0)), &x, &y, &w, &h, c.type);
    EXPECT_EQ((std::vector<gint>{x, y, w, h}), c.want) << c.type;
  }
  // Less the window's place this is 1100, 450, inside the button's 1011 to 1266 by 432 to 492.
  AtkObject* at = atk_component_ref_accessible_at_point(ATK_COMPONENT(s.frame()), 100 + 1100,
                                                        40 + 450, ATK_XY_SCREEN);
  EXPECT_EQ(at, s.child(0));
  if (at) g_object_unref(at);
  // Taken as a screen point, 1100, 450 is 1000, 410 in the window, left of and above the button.
  EXPECT_EQ(
      atk_component_ref_accessible_at_point(ATK_COMPONENT(s.frame()), 1100, 450, ATK_XY_SCREEN),
      nullptr);  // the same point in the window's coordinates lies elsewhere on the screen
}

TEST(AtkObjects, StatesFollowTheNode) {
  Shown s;
  accessTree t;
  accessNode on = make(accessRole::checkBox, "s4.c0", "Alpha", {36, 180, 302, 236});
  // Action 0 is a real one, so this node is focusable; a test for zero in place of noAction would
  // fail here.
  on.item = 0;
  on.checked = true;
  on.focused = true;
  // Given no item, so it is neither enabled nor focusable.
  accessNode off = make(accessRole::pushButton, "s4.c1", "Build", {664, 510, 864, 564});
  off.enabled = false;
  // Has an action but is out of sight: still focusable, yet neither showing nor visible.
  accessNode away = make(accessRole::pushButton, "s4.c2", "Play A", {36, 600, 456, 658});
  away.item = 3;
  away.showing = false;
  accessNode out = make(accessRole::text, "s1.o0", "Build output", {36, 256, 864, 506});
  t.nodes = {on, off, away, out};
  s.show(t);
  struct Case {
    size_t node;
    AtkStateType state;
    bool in;
  } cases[] = {
      {0, ATK_STATE_ENABLED, true},    {0, ATK_STATE_SENSITIVE, true},
      {0, ATK_STATE_FOCUSABLE, true},  {0, ATK_STATE_FOCUSED, true},
      {0, ATK_STATE_CHECKABLE, true},  {0, ATK_STATE_CHECKED, true},
      {0, ATK_STATE_SHOWING, true},    {0, ATK_STATE_VISIBLE, true},
      {1, ATK_STATE_ENABLED, false},   {1, ATK_STATE_SENSITIVE, false},
      {1, ATK_STATE_FOCUSABLE, false}, {1, ATK_STATE_CHECKABLE, false},
      {2, ATK_STATE_FOCUSABLE, true},  {2, ATK_STATE_SHOWING, false},
      {2, ATK_STATE_VISIBLE, false},   {2, ATK_STATE_FOCUSED, false},
      {3, ATK_STATE_READ_ONLY, true},  {3, ATK_STATE_MULTI_LINE, true},
      {3, ATK_STATE_FOCUSABLE, false},
  };
  // The message names the node and the state, since many cases share this one line.
  for (const Case& c : cases)
    EXPECT_EQ(hasState(s.child(c.node), c.state), c.in)
        << t.nodes[c.node].name << " " << atk_state_type_get_name(c.state);

  // The node is still in the tree; just the object's link to it is cut, as when the bridge lets an
  // object go.
  setNodeIndex(s.child(1), -1);  // gone: defunct and empty
  EXPECT_TRUE(hasState(s.child(1), ATK_STATE_DEFUNCT));
  EXPECT_STREQ(atk_object_get_name(s.child(1)), "");
}

TEST(AtkObjects, ActionsAreHandedOnAndNamedByRole) {
  Shown s;
  accessTree t;
  accessNode card = make(accessRole::checkBox, "s4.c0", "Alpha", {});
  card.item = 0;
  accessNode go = make(accessRole::pushButton, "s4.c1", "Build", {});
  // Still has its action by name, but the press below is refused.
  go.enabled = false;
  accessNode game = make(accessRole::listItem, "s5.c3", "Lanterns", {});
  game.item = 3;
  t.nodes = {card, go, game};
  s.show(t);
  ASSERT_TRUE(ATK_IS_ACTION(s.child(0)));
  EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(s.child(0))), 1);
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(s.child(0)), 0), "toggle");
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(s.child(1)), 0), "click");
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(s.child(2)), 0), "click");
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(s.child(0)), 0));
  // The request reaches press(), which records it and answers false.
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(s.child(1)), 0));  // inactive
  // Stopped by the object itself, so the list below has two ids and not three.
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(s.child(2)), 1));  // no second action
  EXPECT_EQ(s.pressed, (std::vector<std::string>{"s4.c0", "s4.c1"}));
  EXPECT_TRUE(atk_component_grab_focus(ATK_COMPONENT(s.child(2))));
  EXPECT_EQ(s.focused, (std::vector<std::string>{"s5.c3"}));
  // A control has the action interface without those of the texts and the bar.
  EXPECT_FALSE(ATK_IS_TEXT(s.child(0)));
  EXPECT_FALSE(ATK_IS_VALUE(s.child(0)));
}

TEST(AtkObjects, TextsCountCharactersNotBytes) {
  Shown s;
  accessTree t;
  accessNode out = make(accessRole::text, "s1.o0", "Build output", {});
  // Accents and dashes take two or three bytes, so an offset counted in bytes would miss the
  // places expected below. The first line has 17 characters with its newline, the second 11, the
  // last 5.
  out.text = "[1/3] Caf\u00e9 na\u00efve\n\u2014 line two\nthree";
  t.nodes = {make(accessRole::label, "s0.t3", "Choose folder\u2026 \u2014 here", {}), out};
  s.show(t);
  AtkText* label = ATK_TEXT(s.child(0));
  // Thirteen characters come before the ellipsis, then it, a space, the dash, a space and four
  // letters: 21.
  EXPECT_EQ(atk_text_get_character_count(label), 21);
  auto text = [](AtkText* o, gint a, gint b) {
    // The text is a fresh copy that belongs to the caller, so it is freed once it is in a
    // std::string.
    gchar* got = atk_text_get_text(o, a, b);
    std::string s = got;
    g_free(got);
    return s;
  };
  EXPECT_EQ(text(label, 0, -1), "Choose folder\u2026 \u2014 here");
  EXPECT_EQ(text(label, 13, 16), "\u2026 \u2014");
  // The end is cut to 21, which leaves the last two characters.
  EXPECT_EQ(text(label, 19, 99), "re");
  EXPECT_EQ(atk_text_get_character_at_offset(label, 13), gunichar(0x2026));

  AtkText* panel = ATK_TEXT(s.child(1));
  // Offsets 8 and 9 stand next to and on the accented letter. A line includes its newline, so the
  // second runs from 17 to 28, while the last has none and ends at 33.
  struct Case {
    gint at;
    AtkTextGranularity g;
    std::string want;
    gint from, to;
  } cases[] = {
      {7, ATK_TEXT_GRANULARITY_CHAR, "a", 7, 8},
      {8, ATK_TEXT_GRANULARITY_CHAR, "f", 8, 9},
      {9, ATK_TEXT_GRANULARITY_WORD, "Caf\u00e9", 6, 10},
      {12, ATK_TEXT_GRANULARITY_WORD, "na\u00efve", 11, 16},
      {3, ATK_TEXT_GRANULARITY_LINE, "[1/3] Caf\u00e9 na\u00efve\n", 0, 17},
      {18, ATK_TEXT_GRANULARITY_LINE, "\u2014 line two\n", 17, 28},
      {30, ATK_TEXT_GRANULARITY_LINE, "three", 28, 33},
  };
  for (const Case& c : cases) {
    // Set to -1, which no case expects, so an output left unwritten fails.
    gint from = -1, to = -1;
    gchar* got = atk_text_get_string_at_offset(panel, c.at, c.g, &from, &to);
    EXPECT_EQ(std::string(got), c.want) << c.at;
    EXPECT_EQ(from, c.from) << c.at;
    EXPECT_EQ(to, c.to) << c.at;
    g_free(got);
  }
}

TEST(AtkObjects, TheBarsValueIsItsFraction) {
  Shown s;
  accessTree t;
  accessNode bar = make(accessRole::progressBar, "s1.p0", "Step 4 of 11:  Disassembling", {});
  // About 0.27, below 1, so the upper limit stays at 1.
  bar.value = 3.0 / 11;
  accessNode over = bar;
  over.id = "s1.p1";
  // Here the upper limit rises to 1.25 with the value.
  over.value = 1.25;  // a step past the count
  t.nodes = {bar, over};
  s.show(t);
  for (size_t i : {0u, 1u}) {
    ASSERT_TRUE(ATK_IS_VALUE(s.child(i)));
    gdouble v = -1;
    // The null asks for the number alone, which the bar has to accept.
    atk_value_get_value_and_text(ATK_VALUE(s.child(i)), &v, nullptr);
    EXPECT_DOUBLE_EQ(v, t.nodes[i].value);
    AtkRange* r = atk_value_get_range(ATK_VALUE(s.child(i)));
    EXPECT_DOUBLE_EQ(atk_range_get_lower_limit(r), 0);
    EXPECT_DOUBLE_EQ(atk_range_get_upper_limit(r), std::max(1.0, t.nodes[i].value));
    // The range is made anew for each call, and the caller frees it.
    atk_range_free(r);
  }
  EXPECT_EQ(atk_object_get_role(s.child(0)), ATK_ROLE_PROGRESS_BAR);
}

}  // namespace
