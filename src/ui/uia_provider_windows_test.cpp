// The UI Automation providers of a headless tree, called in-process through
// their COM interfaces as UI Automation calls them: control types, names and
// patterns per role, the fragment tree's navigation, rectangles on the screen at
// the window's scale, actions that run on the frame loop as a click does, and
// providers of nodes that have gone.
#include "ui/uia_provider_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access_app.h"
#include "core/embedded.h"
#include "core/paths.h"
#include "core/utf16_windows.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

// A COM reference, released when it goes.
template <class T>
struct Ref {
  // The one reference this object owns, or null when it holds nothing.
  T* p = nullptr;
  Ref() = default;
  // Takes over a reference the caller already has and adds none, which suits UiaWindow::root(),
  // whose result carries one for the caller. A borrowed pointer passed here would be released once
  // too often.
  explicit Ref(T* q) : p(q) {}
  // Copying is off because two holders of one pointer would each release it.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  // The source is left null, so its destructor has nothing to release.
  Ref(Ref&& o) noexcept : p(std::exchange(o.p, nullptr)) {}
  // Swapping hands the old reference to the expiring source, which releases it when it is
  // destroyed.
  Ref& operator=(Ref&& o) noexcept {
    std::swap(p, o.p);
    return *this;
  }
  ~Ref() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  // For out parameters. The held reference is released and the pointer nulled first, so one
  // variable can serve several calls, and a call that writes nothing leaves null instead of a
  // stale pointer.
  T** put() {
    if (p) p->Release();
    p = nullptr;
    return &p;
  }
  explicit operator bool() const { return p != nullptr; }
  template <class U>
  Ref<U> as() const {
    // QueryInterface adds a reference of its own, so the result and this object are released
    // independently. Its HRESULT is not looked at: an interface the object lacks comes back as an
    // empty Ref, which the tests use to check that a pattern is absent.
    Ref<U> u;
    if (p) p->QueryInterface(__uuidof(U), reinterpret_cast<void**>(u.put()));
    return u;
  }
};
using Fragment = Ref<IRawElementProviderFragment>;

const HRESULT gone = uia::notAvailable;

// A window at (ox, oy) on the screen.
struct PlacedHost : TestHost {
  // Screen pixels, not layout units: the rectangle test expects them added after scaling.
  int ox = 0, oy = 0;
  void origin(int& x, int& y) override {
    x = ox;
    y = oy;
  }
};

// Owns a property value. VariantClear frees a returned string on each way out of a function, early
// returns and failed assertions included.
struct Variant {
  VARIANT v;
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
};

// Reads a string property. A failed call, a value of another type and an empty string all give "",
// so tests that need to see the failure call GetPropertyValue themselves and compare the HRESULT.
std::string text(const Fragment& e, PROPERTYID id) {
  Variant v;
  auto s = e.as<IRawElementProviderSimple>();
  if (FAILED(s->GetPropertyValue(id, &v.v)) || v.v.vt != VT_BSTR) return "";
  return narrow(v.v.bstrVal, SysStringLen(v.v.bstrVal));
}

// An integer or boolean property; -1 when the element has none.
int number(const Fragment& e, PROPERTYID id) {
  Variant v;
  auto s = e.as<IRawElementProviderSimple>();
  if (FAILED(s->GetPropertyValue(id, &v.v))) return -1;
  if (v.v.vt == VT_I4) return v.v.lVal;
  // A true VARIANT_BOOL is -1, so it is mapped to 1 here; passed through as it is, it would look
  // like the "none" result.
  if (v.v.vt == VT_BOOL) return v.v.boolVal ? 1 : 0;
  return -1;
}

// One navigation step. A missing neighbour must still be S_OK, with a null result; any other code
// is recorded as a failure. That is why the tests of gone elements call Navigate directly.
Fragment go(const Fragment& e, NavigateDirection d) {
  Fragment to;
  EXPECT_EQ(e->Navigate(d, to.put()), S_OK);
  return to;
}

// Walks from the first child along the next-sibling links until one is null, so the list it
// returns also depends on the provider's sibling navigation being right.
std::vector<Fragment> children(const Fragment& e) {
  std::vector<Fragment> out;
  for (Fragment c = go(e, NavigateDirection_FirstChild); c;) {
    // The next sibling is fetched before c is moved into the list, as the move leaves c null and
    // there would be nothing left to navigate from.
    Fragment next = go(c, NavigateDirection_NextSibling);
    out.push_back(std::move(c));
    c = std::move(next);
  }
  return out;
}

// The runtime id's parts; empty when there is none.
std::vector<LONG> runtimeId(const Fragment& e) {
  SAFEARRAY* a = nullptr;
  std::vector<LONG> out;
  // A successful call with a null array is normal too: the window's own element answers that way.
  if (FAILED(e->GetRuntimeId(&a)) || !a) return out;
  LONG* d = nullptr;
  SafeArrayAccessData(a, reinterpret_cast<void**>(&d));
  // The array has one dimension, so its first bound gives the number of parts.
  out.assign(d, d + a->rgsabound[0].cElements);
  SafeArrayUnaccessData(a);
  // The caller owns the array GetRuntimeId returns, and the data must be unlocked before it can be
  // destroyed.
  SafeArrayDestroy(a);
  return out;
}

// Compares ids instead of pointers, so two provider objects for one node count as the same. Two
// empty runtime ids would match each other, hence the automation id is compared as well. A null on
// either side is never the same, not even as another null.
bool same(const Fragment& x, const Fragment& y) {
  return x && y && runtimeId(x) == runtimeId(y) &&
         text(x, UIA_AutomationIdPropertyId) == text(y, UIA_AutomationIdPropertyId);
}

// A child as the tests compare them: control type and name.
struct seen {
  int type;
  std::string name;
  // Lets whole vectors of children be compared in one expectation.
  bool operator==(const seen&) const = default;
};
// Google Test prints this in a failed comparison in place of raw bytes.
std::ostream& operator<<(std::ostream& o, const seen& s) {
  return o << s.type << " '" << s.name << "'";
}

// A headless app with a provider window on top. Drawing the app publishes a tree to its recorder,
// and the providers made by w read that tree; actions go the other way, through the app's queue.
// The app is in a base class, so it is built before w and destroyed after it.
class Uia : public ::testing::Test, protected AccessApp<PlacedHost> {
 protected:
  // With a null window handle the rectangles use the tree's own origin, which is what lets
  // PlacedHost place the window.
  Uia() { w = std::make_shared<UiaWindow>(nullptr, a.access, postTo(a)); }
  std::shared_ptr<UiaWindow> w;
  // Switches the screen directly, without an action. The draw is needed: until a new tree is
  // published, providers go on reading the previous screen's.
  void show(int screen) {
    a.scr = screen;
    draw();
  }
  void draw() {
    a.Draw(c);
    c.flush();
  }
  // The frame loop's next tick: the posted actions run, then a frame is drawn.
  void tick() {
    // Update comes before the draw so that the tree published by this tick already shows what the
    // actions changed.
    a.Update();
    draw();
  }
  Fragment root() {
    // r takes over the reference that root() returns and drops it at the end; the fragment
    // returned holds its own from the query.
    Ref<IRawElementProviderSimple> r(w->root());
    return r.as<IRawElementProviderFragment>();
  }
  // The element named `name`, below the window or in its list.
  Fragment named(const std::string& name) {
    // Searches in drawing order and two levels deep, going into an element's children before its
    // next sibling. The first match wins, so a name that occurs twice gives the earlier element.
    for (Fragment& e : children(root())) {
      if (text(e, UIA_NamePropertyId) == name) return std::move(e);
      for (Fragment& i : children(e))
        if (text(i, UIA_NamePropertyId) == name) return std::move(i);
    }
    // This records a failure without ending the test, and the caller receives an empty Fragment.
    ADD_FAILURE() << "no element named " << name;
    return Fragment();
  }
  // The patterns an element answers, of the four the roles use and SelectionItem.
  static std::vector<PATTERNID> patterns(const Fragment& e) {
    std::vector<PATTERNID> out;
    auto s = e.as<IRawElementProviderSimple>();
    // The results keep this order, so an expected list with several patterns would have to follow
    // it.
    for (PATTERNID p : {UIA_InvokePatternId, UIA_TogglePatternId, UIA_RangeValuePatternId,
                        UIA_ValuePatternId, UIA_SelectionItemPatternId}) {
      Ref<IUnknown> u;
      // An unsupported pattern is a success with a null provider, not an error.
      EXPECT_EQ(s->GetPatternProvider(p, u.put()), S_OK);
      if (u) out.push_back(p);
    }
    return out;
  }
};

TEST_F(Uia, TheStartScreenIsTheWindowsChildrenInDrawingOrder) {
  haveGame();
  show(scStart);
  Fragment r = root();
  EXPECT_EQ(number(r, UIA_ControlTypePropertyId), uia::window);
  EXPECT_EQ(text(r, UIA_NamePropertyId), "Test Quest \u2014 zemblo installer dev");
  EXPECT_TRUE(runtimeId(r).empty());  // the window's own comes from its host
  // Seen from inside the fragment, the root has neither parent nor siblings.
  EXPECT_FALSE(go(r, NavigateDirection_Parent));
  EXPECT_FALSE(go(r, NavigateDirection_NextSibling));

  std::vector<Fragment> kids = children(r);
  std::vector<seen> got;
  for (const Fragment& k : kids)
    got.push_back({number(k, UIA_ControlTypePropertyId), text(k, UIA_NamePropertyId)});
  const int T = uia::text, B = uia::button;
  // The list fixes the order as well as the content. The game folder and the build folder are read
  // from the app because their paths depend on the test's surroundings. The message line is
  // expected even while it is empty.
  std::vector<seen> want = {
      {T, "Test Quest"},
      {T, "Vovuzoiled for your computer, from your own copy of the game"},
      {T, std::string(embedded::version())},
      {T, "YOUR GAME"},
      {T, "The folder you chose before"},
      {T, a.st.Game},
      {B, "Choose folder\u2026"},
      {T, "WHERE TO BUILD IT"},
      {T, a.repoDir()},
      {T, "The build stays here; your game folder is not changed."},
      {B, "Change\u2026"},
      {T, "A note for every system."},
      {T, "Nothing from the game is downloaded or shared."},
      {B, "Build my zemblo"},
      {T, ""},  // the message line, empty
  };
  EXPECT_EQ(got, want);

  // Each child's parent is the window; the siblings run both ways; no child has children.
  ASSERT_EQ(kids.size(), want.size());
  EXPECT_TRUE(same(go(r, NavigateDirection_LastChild), kids.back()));
  std::vector<std::vector<LONG>> ids;
  for (size_t i = 0; i < kids.size(); i++) {
    Fragment up = go(kids[i], NavigateDirection_Parent);
    ASSERT_TRUE(up);
    // The window is recognised by its empty runtime id together with its control type.
    EXPECT_TRUE(runtimeId(up).empty()) << i;
    EXPECT_EQ(number(up, UIA_ControlTypePropertyId), uia::window) << i;
    Fragment before = go(kids[i], NavigateDirection_PreviousSibling);
    EXPECT_EQ(bool(before), i > 0) << i;
    if (i > 0) {
      EXPECT_TRUE(same(before, kids[i - 1])) << i;
    }
    EXPECT_FALSE(go(kids[i], NavigateDirection_FirstChild)) << i;
    Ref<IRawElementProviderFragmentRoot> top;
    EXPECT_EQ(kids[i]->get_FragmentRoot(top.put()), S_OK);
    EXPECT_TRUE(top);
    ids.push_back(runtimeId(kids[i]));
    // A runtime id is the append marker followed by the node's number, so two parts in all.
    ASSERT_EQ(ids.back().size(), 2u) << i;
    EXPECT_EQ(ids.back()[0], uia::appendRuntimeId);
  }
  // Sorted first because std::unique only finds repeats that lie next to each other.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "runtime ids repeat";

  Fragment main = named("Build my zemblo");
  EXPECT_EQ(number(main, UIA_IsEnabledPropertyId), 1);
  EXPECT_EQ(number(main, UIA_IsKeyboardFocusablePropertyId), 1);
  EXPECT_EQ(number(main, UIA_HasKeyboardFocusPropertyId), 1);  // where the keys start
  EXPECT_EQ(number(named("Change\u2026"), UIA_HasKeyboardFocusPropertyId), 0);
  EXPECT_EQ(number(named("YOUR GAME"), UIA_IsKeyboardFocusablePropertyId), 0);
  // Refers into kids, which has to stay unchanged while msg is in use.
  const Fragment& msg = kids.back();
  EXPECT_EQ(number(msg, UIA_LiveSettingPropertyId), uia::livePolite);
  EXPECT_EQ(number(msg, UIA_IsOffscreenPropertyId), 1);  // no message: out of sight
  // -1 means the property is absent: an ordinary button is not a live region.
  EXPECT_EQ(number(main, UIA_LiveSettingPropertyId), -1);
}

TEST_F(Uia, EachRoleAnswersItsPattern) {
  haveGame();
  choices(2);
  a.games = std::vector<entry>{{"quarnvale/one-zemblo", "One", "DOS"}};
  a.stepText = "Disassembling";
  a.details = true;
  struct {
    int screen;
    const char* name;
    int type;
    std::vector<PATTERNID> patterns;
  } cases[] = {
      {scStart, "YOUR GAME", uia::text, {}},
      {scStart, "Choose folder\u2026", uia::button, {UIA_InvokePatternId}},
      {scChoose, "Target 0", uia::checkBox, {UIA_TogglePatternId}},
      {scWork, "Disassembling", uia::progressBar, {UIA_RangeValuePatternId}},
      {scWork, "Build output", uia::text, {UIA_ValuePatternId}},
      {scPick, "DOS", uia::radioButton, {UIA_SelectionItemPatternId}},
      {scPick, "One", uia::listItem, {UIA_InvokePatternId}},
  };
  for (const auto& k : cases) {
    // Each case draws its own screen first, since the published tree holds the nodes of one screen
    // only.
    show(k.screen);
    Fragment e = named(k.name);
    ASSERT_TRUE(e) << k.name;
    EXPECT_EQ(number(e, UIA_ControlTypePropertyId), k.type) << k.name;
    EXPECT_EQ(patterns(e), k.patterns) << k.name;
    // The interfaces too: only the role's pattern.
    EXPECT_EQ(bool(e.as<IInvokeProvider>()), k.patterns == std::vector{UIA_InvokePatternId})
        << k.name;
    EXPECT_EQ(bool(e.as<IToggleProvider>()), k.patterns == std::vector{UIA_TogglePatternId})
        << k.name;
  }
  // The root interface and the action patterns must not mix: the window offers no Invoke, and a
  // game in the list does not pose as a root.
  EXPECT_FALSE(root().as<IInvokeProvider>());
  EXPECT_TRUE(root().as<IRawElementProviderFragmentRoot>());
  EXPECT_FALSE(named("One").as<IRawElementProviderFragmentRoot>());
}

TEST_F(Uia, RectanglesLieOnTheScreenAtTheWindowsScale) {
  struct {
    int ox, oy;
    // Pixels per layout unit.
    double k;
  } cases[] = {{0, 0, 1}, {100, 50, 1.5}, {-300, 20, 2}};
  haveGame();
  for (const auto& k : cases) {
    host.ox = k.ox;
    host.oy = k.oy;
    host.k = k.k;
    // The layout stays in units while the canvas grows with the scale, so the button's place in
    // units is the same in each case.
    a.Layout(LW, LH);
    c.resize(int(LW * k.k), int(LH * k.k));
    show(scStart);
    UiaRect r{};
    EXPECT_EQ(named("Build my zemblo")->get_BoundingRectangle(&r), S_OK);
    // At (634, 478), 230 by 54 units.
    EXPECT_DOUBLE_EQ(r.left, k.ox + 634 * k.k);
    // In the second case the button's corner is at 100 + 634 * 1.5 = 1051 across and 50 + 478 *
    // 1.5 = 767 down, and its size is 345 by 81 pixels. The third case puts a window partly left
    // of the screen's origin: -300 + 634 * 2 = 968.
    EXPECT_DOUBLE_EQ(r.top, k.oy + 478 * k.k);
    EXPECT_DOUBLE_EQ(r.width, 230 * k.k);
    EXPECT_DOUBLE_EQ(r.height, 54 * k.k);
    // Filled with ones so that the zero width shows the call really wrote to it.
    UiaRect whole{1, 1, 1, 1};
    EXPECT_EQ(root()->get_BoundingRectangle(&whole), S_OK);
    EXPECT_EQ(whole.width, 0);  // the window's: from its host

    // The element at a point of the button, and at a point of no node.
    Ref<IRawElementProviderFragmentRoot> top = root().as<IRawElementProviderFragmentRoot>();
    Fragment at;
    EXPECT_EQ(top->ElementProviderFromPoint(r.left + 5, r.top + 5, at.put()), S_OK);
    EXPECT_EQ(text(at, UIA_NamePropertyId), "Build my zemblo");
    // Reuses at, whose put() drops the button found before; the null checked next therefore comes
    // from this call.
    EXPECT_EQ(top->ElementProviderFromPoint(k.ox + 890 * k.k, k.oy + 300 * k.k, at.put()), S_OK);
    EXPECT_FALSE(at);
  }
}

TEST_F(Uia, InvokeRunsWhatAClickDoesOnTheFrameLoop) {
  haveGame();
  choices(3);
  show(scStart);
  // This local hides the helper go() for the rest of the test, so the navigation below is called
  // on the element directly.
  Fragment go = named("Choose what to build");
  auto invoke = go.as<IInvokeProvider>();
  ASSERT_TRUE(invoke);
  // S_OK says only that the action was handed over, not that it has run.
  EXPECT_EQ(invoke->Invoke(), S_OK);
  EXPECT_EQ(a.scr, scStart);  // handed over: nothing runs on the reader's thread
  tick();
  EXPECT_EQ(a.scr, scChoose);
  // The button is gone with its screen: its provider says so.
  EXPECT_EQ(invoke->Invoke(), gone);
  Variant v;
  EXPECT_EQ(go.as<IRawElementProviderSimple>()->GetPropertyValue(UIA_NamePropertyId, &v.v), gone);
  UiaRect r;
  EXPECT_EQ(go->get_BoundingRectangle(&r), gone);
  Fragment none;
  EXPECT_EQ(go->Navigate(NavigateDirection_Parent, none.put()), gone);
  // Back on the start screen, the same id names the same button again.
  show(scStart);
  EXPECT_EQ(text(go, UIA_NamePropertyId), "Choose what to build");
}

TEST_F(Uia, AnInactiveButtonRefusesAndPostsNothing) {
  show(scStart);  // no game: the main button is inactive
  auto invoke = named("Build my zemblo").as<IInvokeProvider>();
  ASSERT_TRUE(invoke);
  // The pattern stays available on an inactive button; it is the enabled property and the call
  // itself that say no.
  EXPECT_EQ(number(named("Build my zemblo"), UIA_IsEnabledPropertyId), 0);
  EXPECT_EQ(invoke->Invoke(), uia::notEnabled);
  EXPECT_EQ(named("Build my zemblo")->SetFocus(), uia::notEnabled);
  // a.later holds the actions posted to the frame loop, so an empty queue shows that the refusal
  // came before posting.
  EXPECT_TRUE(a.later.empty());
}

TEST_F(Uia, ToggleTicksAChoiceThatTheSameProviderThenReadsTicked) {
  haveGame();
  choices(3);
  show(scChoose);
  auto box = named("Target 2").as<IToggleProvider>();
  ASSERT_TRUE(box);
  // Starts as On so that reading Off proves the call stored a value.
  ToggleState s = ToggleState_On;
  EXPECT_EQ(box->get_ToggleState(&s), S_OK);
  EXPECT_EQ(s, ToggleState_Off);
  EXPECT_EQ(box->Toggle(), S_OK);
  tick();
  EXPECT_EQ(a.st.Picked, (std::vector<std::string>{"c2"}));
  // The same provider, not fetched again, reads the tree drawn by tick().
  EXPECT_EQ(box->get_ToggleState(&s), S_OK);
  EXPECT_EQ(s, ToggleState_On);
  // Toggling also moves the keyboard focus to the box, as a click would.
  EXPECT_EQ(number(named("Target 2"), UIA_HasKeyboardFocusPropertyId), 1);
  EXPECT_EQ(text(named("Target 0"), UIA_HelpTextPropertyId), "Note 0");  // the note
  EXPECT_EQ(number(named("Build 1"), UIA_IsEnabledPropertyId), 1);
}

TEST_F(Uia, TheProgressBarIsAPercentageAndTheOutputAValue) {
  a.step = 4;
  a.steps = 11;
  a.stepText = "Disassembling";
  a.lines = {"first", "second", ""};
  a.details = true;
  show(scWork);
  Fragment barElement = named("Step 4 of 11:  Disassembling");
  auto bar = barElement.as<IRangeValueProvider>();
  ASSERT_TRUE(bar);
  double v = -1, lo = -1, hi = -1;
  BOOL ro = FALSE;
  EXPECT_EQ(bar->get_Value(&v), S_OK);
  EXPECT_EQ(bar->get_Minimum(&lo), S_OK);
  EXPECT_EQ(bar->get_Maximum(&hi), S_OK);
  EXPECT_EQ(bar->get_IsReadOnly(&ro), S_OK);
  // The step under way does not count as done: step 4 of 11 gives (4 - 1) / 11 * 100, about 27.3.
  EXPECT_DOUBLE_EQ(v, 300.0 / 11);  // 3 of 11 steps done
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  EXPECT_TRUE(ro);
  // The bar is read-only, so setting a value is refused.
  EXPECT_EQ(bar->SetValue(50.0), uia::invalidOperation);
  EXPECT_EQ(text(barElement, UIA_HelpTextPropertyId),
            "0s so far. The first build is long; you can leave it running.");

  auto out = named("Build output").as<IValueProvider>();
  ASSERT_TRUE(out);
  BSTR b = nullptr;
  EXPECT_EQ(out->get_Value(&b), S_OK);
  // Lines are joined by newlines, so the empty last line appears as the trailing newline.
  EXPECT_EQ(narrow(b, SysStringLen(b)), "first\nsecond\n");
  // The string belongs to the caller once get_Value has returned it.
  SysFreeString(b);

  // Unlimited, step 14 would give 13 / 11, about 118 percent; the value stops at 100.
  a.step = 14;  // a step beyond the count: the same bar, renamed, stays full
  draw();
  EXPECT_EQ(bar->get_Value(&v), S_OK);
  EXPECT_EQ(v, 100);
  EXPECT_EQ(text(barElement, UIA_NamePropertyId), "Step 14 of 11:  Disassembling");
}

TEST_F(Uia, ThePickersGamesAreItemsOfOneListAndItsFiltersRadioButtons) {
  a.games = std::vector<entry>{{"quarnvale/one-zemblo", "One", "DOS"},
                               {"quarnvale/two-zemblo", "Two", "Amiga"},
                               {"quarnvale/three-zemblo", "Three", "DOS"}};
  a.isBuilt = {false, true, false};
  show(scPick);
  std::vector<Fragment> kids = children(root());
  std::vector<int> types;
  for (const Fragment& k : kids) types.push_back(number(k, UIA_ControlTypePropertyId));
  const int T = uia::text, R = uia::radioButton;
  // The three games do not appear among the window's children: they sit under the single list at
  // index 6. The three radio buttons are the one for all games and one per platform, with DOS
  // counted once although two games have it.
  EXPECT_EQ(types, (std::vector<int>{T, T, T, R, R, R, uia::list, T}));
  const Fragment& list = kids[6];
  std::vector<std::string> games;
  for (const Fragment& g : children(list)) {
    games.push_back(text(g, UIA_NamePropertyId));
    EXPECT_TRUE(same(go(g, NavigateDirection_Parent), list));
  }
  EXPECT_EQ(games, (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(text(named("Two"), UIA_HelpTextPropertyId), "Built before");
  EXPECT_TRUE(runtimeId(go(list, NavigateDirection_Parent)).empty());  // the window
  EXPECT_TRUE(same(go(kids[5], NavigateDirection_NextSibling), list));
  // The list's rectangle is the smallest that holds its games'.
  UiaRect lr{};
  EXPECT_EQ(list->get_BoundingRectangle(&lr), S_OK);
  // Starts inverted and far out, so the first game's rectangle replaces all four bounds.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Fragment& g : children(list)) {
    UiaRect r{};
    EXPECT_EQ(g->get_BoundingRectangle(&r), S_OK);
    x0 = std::min(x0, r.left), y0 = std::min(y0, r.top);
    x1 = std::max(x1, r.left + r.width), y1 = std::max(y1, r.top + r.height);
  }
  EXPECT_EQ(lr.left, x0);
  EXPECT_EQ(lr.top, y0);
  EXPECT_EQ(lr.left + lr.width, x1);
  EXPECT_EQ(lr.top + lr.height, y1);

  auto all = named("All games").as<ISelectionItemProvider>();
  auto dos = named("DOS").as<ISelectionItemProvider>();
  ASSERT_TRUE(all && dos);
  BOOL chosen = FALSE;
  EXPECT_EQ(all->get_IsSelected(&chosen), S_OK);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dos->Select(), S_OK);
  tick();
  EXPECT_EQ(a.plat, "DOS");
  EXPECT_EQ(dos->get_IsSelected(&chosen), S_OK);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(all->get_IsSelected(&chosen), S_OK);
  EXPECT_FALSE(chosen);
  // Success without an action: a radio button that is already chosen posts nothing, as the empty
  // queue shows.
  EXPECT_EQ(dos->Select(), S_OK);  // chosen already: nothing to do
  EXPECT_TRUE(a.later.empty());
  games.clear();
  // The list's provider was fetched before the filter changed and now gives only the two DOS
  // games.
  for (const Fragment& g : children(list)) games.push_back(text(g, UIA_NamePropertyId));
  EXPECT_EQ(games, (std::vector<std::string>{"One", "Three"}));  // the same list, filtered
}

TEST_F(Uia, SetFocusMovesTheKeyboardFocusAsTabDoes) {
  haveGame();
  show(scStart);
  EXPECT_EQ(named("Change\u2026")->SetFocus(), S_OK);
  tick();
  EXPECT_EQ(number(named("Change\u2026"), UIA_HasKeyboardFocusPropertyId), 1);
  EXPECT_EQ(number(named("Build my zemblo"), UIA_HasKeyboardFocusPropertyId), 0);
  Fragment f;
  EXPECT_EQ(root().as<IRawElementProviderFragmentRoot>()->GetFocus(f.put()), S_OK);
  EXPECT_EQ(text(f, UIA_NamePropertyId), "Change\u2026");
  // The automation id is the node's id in the tree, which ties the element a reader sees to the
  // item number the app keeps its focus in.
  EXPECT_EQ(a.focusItem, a.access->tree()->find(text(f, UIA_AutomationIdPropertyId))->item);
}

TEST_F(Uia, AClosedWindowsProvidersAreGoneAndPostNothing) {
  haveGame();
  show(scStart);
  // The providers are fetched while the window is open. After close() even the root must answer
  // that it is gone, unlike a change of screen, which leaves the root working.
  Fragment r = root();
  Fragment main = named("Build my zemblo");
  auto invoke = main.as<IInvokeProvider>();
  w->close();
  EXPECT_EQ(invoke->Invoke(), gone);
  Variant v;
  EXPECT_EQ(r.as<IRawElementProviderSimple>()->GetPropertyValue(UIA_NamePropertyId, &v.v), gone);
  Fragment none;
  EXPECT_EQ(r->Navigate(NavigateDirection_FirstChild, none.put()), gone);
  EXPECT_EQ(main->SetFocus(), gone);
  EXPECT_TRUE(a.later.empty());
}

// The events a published tree raises, from the tree before it.
TEST(UiaEvents, FocusMovesAndNewMessagesAreRaised) {
  // Builds a node with just the fields the event comparison is tested on; the text is the message
  // when the node is the message line.
  auto node = [](const char* id, accessRole is, bool focused, const char* text = "") {
    accessNode n;
    n.id = id;
    n.is = is;
    n.focused = focused;
    n.text = text;
    return n;
  };
  auto tree = [](int scr, std::vector<accessNode> nodes) {
    accessTree t;
    t.scr = scr;
    t.nodes = std::move(nodes);
    return t;
  };
  const auto B = accessRole::pushButton, M = accessRole::statusBar;
  // Most cases point to this tree as their "before", so it must outlive the table. Node ids carry
  // the screen: s0.c1 and s4.c1 are different nodes although they have the same place, so a change
  // of screen raises a focus event. The message line is msg0 on both screens, so there only its
  // text decides.
  const accessTree start =
      tree(0, {node("s0.c0", B, false), node("s0.c1", B, true), node("msg0", M, false)});
  using E = std::vector<std::pair<EVENTID, std::string>>;
  struct {
    const char* what;
    const accessTree* before;
    accessTree after;
    E want;
  } cases[] = {
      {"the first tree: where the focus is", nullptr, start, {{uia::focusChanged, "s0.c1"}}},
      {"nothing moved", &start, start, {}},
      {"the focus moved",
       &start,
       tree(0, {node("s0.c0", B, true), node("s0.c1", B, false), node("msg0", M, false)}),
       {{uia::focusChanged, "s0.c0"}}},
      {"no focus any more", &start, tree(0, {node("s0.c0", B, false), node("msg0", M, false)}), {}},
      {"a new message",
       &start,
       tree(0, {node("s0.c0", B, false), node("s0.c1", B, true), node("msg0", M, false, "Saved.")}),
       {{uia::liveRegionChanged, "msg0"}}},
      {"another screen, its item of the same place focused, and a message",
       &start,
       tree(4, {node("s4.c1", B, true), node("msg0", M, false, "No folder.")}),
       {{uia::focusChanged, "s4.c1"}, {uia::liveRegionChanged, "msg0"}}},
  };
  // A "before" that already has a message, for the two cases where nothing may be raised: the
  // message stays as it is, or it is cleared.
  accessTree withMessage = tree(0, {node("s0.c1", B, true), node("msg0", M, false, "Saved.")});
  for (const auto& k : cases) EXPECT_EQ(uiaEvents(k.before, k.after), k.want) << k.what;
  EXPECT_EQ(uiaEvents(&withMessage, withMessage), E{}) << "the same message";
  EXPECT_EQ(uiaEvents(&withMessage, tree(0, {node("s0.c1", B, true), node("msg0", M, false)})), E{})
      << "the message cleared";
}

}  // namespace
