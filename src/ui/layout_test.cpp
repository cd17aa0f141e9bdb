// The layout of a full window at every scale the program supports, for lists of
// every size a manifest or catalog may bring: no drawn element crosses another
// (a text, button or dot may only lie wholly inside a button or card), every hit
// is the part of its item that shows and lies in the window, and every item can
// be reached by scrolling, by the keys' ring and by the arrows alone.
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "app/app.h"
#include "core/paths.h"
#include "test_env.h"
#include "test_host.h"
#include "ui/canvas.h"
#include "ui_faces.h"

namespace {

const std::string longName = "The Extraordinarily Long Chronicles of the Lantern of Oszmar";

struct Scene {
  const char* name;
  int screen;
  int count;
};

class Layout : public ::testing::TestWithParam<double> {
 protected:
  Layout() {
    a.srcs = testFaceSources();
    a.host = &host;
    host.k = GetParam();
    host.x = host.y = -100;
    a.m.Title = longName;
    a.m.Repo = "quarnvale/tq-zemblo";
    a.m.Game.Name = "Test Quest";
    a.m.Game.Files = {"tq.exe"};
    a.st.Root = tmp / "root";
    a.drawnLog = &drawnNow;
  }
  void set(const Scene& s) {
    a.m.Choices.clear();
    a.launchers.clear();
    a.games.reset();
    for (int i = 0; i < s.count && s.screen == scChoose; i++)
      a.m.Choices.push_back({"c" + std::to_string(i), longName + " " + std::to_string(i),
                             i % 2 ? "" : "A note as long as a card can hold and then some more"});
    for (int i = 0; i < s.count && s.screen == scDone; i++)
      a.launchers.push_back(
          paths::join(tmp / "root/tq-zemblo", longName + " " + std::to_string(i) + " (zemblo).sh"));
    if (s.screen == scPick) {
      a.games.emplace();
      for (int i = 0; i < s.count; i++)
        a.games->push_back({"q/g" + std::to_string(i), longName + " " + std::to_string(i),
                            "Platform with a long name " + std::to_string(i % 9)});
      a.toPicker();
    }
    a.scr = s.screen;
    a.st.Picked = std::vector<std::string>{"c0"};  // "Build 1" active on the choice screen
  }
  void frame() {
    auto [w, h] = a.Layout(LW, LH);
    if (c.width() != w) c.resize(w, h);
    drawnNow.clear();
    a.Draw(c);
  }
  // The item that has the focus on the last frame.
  const hit* focused() const {
    for (const hit& h : a.nextHits)
      if (h.item == a.focusItem) return &h;
    return nullptr;
  }
  std::set<int> allItems() const {
    std::set<int> out;
    for (const hit& h : a.nextHits) out.insert(h.item);
    return out;
  }
  static bool whole(const hit& h) { return h.r == h.full; }

  void checkElements(const std::string& where) {
    auto contains = [](const drawn& o, const drawn& i) {
      const double e = 0.5;
      return o.x0 - e <= i.x0 && i.x1 <= o.x1 + e && o.y0 - e <= i.y0 && i.y1 <= o.y1 + e;
    };
    for (size_t i = 0; i < drawnNow.size(); i++) {
      const drawn& p = drawnNow[i];
      EXPECT_TRUE(p.x0 >= 0 && p.y0 >= 0 && p.x1 <= LW && p.y1 <= LH) << where << ": " << p.what;
      for (size_t j = i + 1; j < drawnNow.size(); j++) {
        const drawn& q = drawnNow[j];
        bool cross = p.x0 < q.x1 && q.x0 < p.x1 && p.y0 < q.y1 && q.y0 < p.y1;
        if (!cross) continue;
        bool nested = ((p.is == drawn::button || p.is == drawn::card) && contains(p, q)) ||
                      ((q.is == drawn::button || q.is == drawn::card) && contains(q, p));
        EXPECT_TRUE(nested) << where << ": \"" << p.what << "\" (" << p.x0 << "," << p.y0 << "-"
                            << p.x1 << "," << p.y1 << ") crosses \"" << q.what << "\" (" << q.x0
                            << "," << q.y0 << "-" << q.x1 << "," << q.y1 << ")";
      }
    }
  }

  void checkHits(const std::string& where) {
    for (const hit& h : a.nextHits) {
      if (empty(h.r)) continue;
      EXPECT_TRUE(h.r.x0 >= 0 && h.r.y0 >= 0 && h.r.x1 <= LW && h.r.y1 <= LH) << where;
      box seen = h.full;
      if (h.inView) seen = cut(h.full, a.nextView->at);
      EXPECT_EQ(h.r, seen) << where << ": item " << h.item;
      bool drawnThere = false;  // a button or card drawn where its hit is
      for (const drawn& d : drawnNow)
        drawnThere |= (d.is == drawn::button || d.is == drawn::card) && d.x0 - 1 <= h.r.x0 &&
                      h.r.x1 <= d.x1 + 1 && d.y0 - 1 <= h.r.y0 && h.r.y1 <= d.y1 + 1;
      EXPECT_TRUE(drawnThere) << where << ": item " << h.item;
    }
  }

  // Turns the wheel a notch at a time from the top to the end: every item shows
  // whole at some point and takes the click at its middle there.
  void checkScrolling(const std::string& where) {
    std::set<int> seen, all = allItems();
    a.scroll.top = 0;
    for (int turn = 0; turn < 2000; turn++) {
      frame();
      for (const hit& h : a.nextHits) {
        if (!whole(h) || empty(h.r)) continue;
        int mx = (h.r.x0 + h.r.x1) / 2, my = (h.r.y0 + h.r.y1) / 2;
        for (const hit& o : a.nextHits)
          if (o.holds(mx, my)) {
            EXPECT_EQ(o.item, h.item) << where << ": the click at its middle goes elsewhere";
            break;
          }
        seen.insert(h.item);
      }
      if (!a.nextView || a.nextView->top >= a.nextView->most()) break;
      host.turned = 1;
      a.Update();
    }
    EXPECT_EQ(seen, all) << where;
    checkElements(where + ", scrolled to the end");
    checkHits(where + ", scrolled to the end");
  }

  // Tab round the ring: every item once, each shown whole when it has the focus.
  void checkRing(const std::string& where) {
    a.scroll = {};
    a.keyed = true;
    frame();
    std::set<int> seen, all = allItems();
    for (size_t i = 0; i <= all.size(); i++) {
      host.keys = {nav::next};
      a.Update();
      frame();
      const hit* f = focused();
      ASSERT_TRUE(f) << where;
      EXPECT_TRUE(whole(*f)) << where << ": item " << f->item << " has the focus out of sight";
      seen.insert(f->item);
    }
    EXPECT_EQ(seen, all) << where;
  }

  // The arrows alone (a controller's D-pad): every item reached from the start,
  // each shown whole when it has the focus. Each item is moved on from with the
  // offset it was first reached at.
  void checkArrows(const std::string& where) {
    a.scroll = {};
    a.keyed = true;
    a.focusScr = -1;
    frame();
    std::set<int> seen, all = allItems();
    std::deque<std::pair<int, double>> todo{{a.focusItem, a.scroll.top}};
    while (!todo.empty()) {
      auto s = todo.front();
      todo.pop_front();
      if (!seen.insert(s.first).second) continue;
      for (nav n : {nav::left, nav::right, nav::up, nav::down}) {
        a.focusItem = s.first;
        a.scroll.top = s.second;
        frame();
        host.keys = {n};
        a.Update();
        frame();
        const hit* f = focused();
        ASSERT_TRUE(f) << where;
        EXPECT_TRUE(whole(*f)) << where << ": item " << f->item << " has the focus out of sight";
        todo.push_back({a.focusItem, a.scroll.top});
      }
    }
    EXPECT_EQ(seen, all) << where;
  }

  TempDir tmp;
  App a;
  TestHost host;
  Canvas c{LW, LH};
  std::vector<drawn> drawnNow;
};

TEST_P(Layout, EveryListSizeFitsScrollsAndIsReachable) {
  const Scene scenes[] = {
      {"choices", scChoose, 0},  {"choices", scChoose, 1},  {"choices", scChoose, 15},
      {"choices", scChoose, 16}, {"choices", scChoose, 40}, {"choices", scChoose, 256},
      {"launchers", scDone, 1},  {"launchers", scDone, 4},  {"launchers", scDone, 5},
      {"launchers", scDone, 12}, {"games", scPick, 1},      {"games", scPick, 21},
      {"games", scPick, 200},
  };
  for (const Scene& s : scenes) {
    std::string where =
        std::to_string(s.count) + " " + s.name + " at scale " + std::to_string(GetParam());
    set(s);
    frame();
    checkElements(where);
    checkHits(where);
    checkScrolling(where);
    checkRing(where);
    checkArrows(where);
    if (HasFailure()) return;  // one scene's faults are enough to read
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, Layout, ::testing::Values(1.0, 1.5, 2.0));

}  // namespace
