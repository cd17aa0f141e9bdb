/*
 * Sorts rectangles into rows and picks the next focused one by index, keeping no state between
 * calls. The ring step and the starting item both rest on the reading order, while an arrow's move
 * scores the other items against the focused one in a single pass.
 */
#include "app/focus.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

// Twice the middle, so that it stays whole.
int midX2(const box& b) {
  return b.x0 + b.x1;
}
int midY2(const box& b) {
  return b.y0 + b.y1;
}

}  // namespace

box cut(const box& b, const box& in) {
  box r{std::max(b.x0, in.x0), std::max(b.y0, in.y0), std::min(b.x1, in.x1), std::min(b.y1, in.y1)};
  // Boxes that lie apart give crossed edges: x 0 to 5 cut by 10 to 20 yields x0 10 and x1 5.
  if (empty(r)) return box{in.x0, in.y0, in.x0, in.y0};
  return r;
}

std::vector<size_t> readingOrder(const std::vector<box>& items) {
  std::vector<size_t> byTop(items.size());
  for (size_t i = 0; i < items.size(); i++) byTop[i] = i;
  std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
    return std::tie(items[a].y0, items[a].x0) < std::tie(items[b].y0, items[b].x0);
  });
  std::vector<size_t> out;
  for (size_t i = 0; i < byTop.size();) {
    const box& first = items[byTop[i]];
    // Only the first item sets the row's reach, so rows can't chain downwards. With it at y 0 to
    // 20, an item at 5 to 25 joins (30 < 40), one at 10 to 40 doesn't (50).
    size_t end = i + 1;
    while (end < byTop.size() && midY2(items[byTop[end]]) < 2 * first.y1) end++;
    std::stable_sort(byTop.begin() + long(i), byTop.begin() + long(end),
                     [&](size_t a, size_t b) { return items[a].x0 < items[b].x0; });
    out.insert(out.end(), byTop.begin() + long(i), byTop.begin() + long(end));
    i = end;
  }
  return out;
}

size_t ringStep(const std::vector<box>& items, size_t from, int by) {
  if (items.empty()) return noItem;
  std::vector<size_t> order = readingOrder(items);
  long n = long(order.size());
  long at = long(std::find(order.begin(), order.end(), from) - order.begin());
  if (at == n) return order.front();
  // A negative remainder stays negative in C++, hence the added n: at 0, by -1 and n 3 give -1,
  // then 2.
  return order[size_t(((at + by) % n + n) % n)];
}

size_t spatialMove(const std::vector<box>& items, size_t from, nav arrow) {
  if (from >= items.size()) return from;
  const box& s = items[from];
  bool across = arrow == nav::left || arrow == nav::right;  // the move runs along x
  int sign = arrow == nav::right || arrow == nav::down ? 1 : -1;
  size_t best = from;
  std::tuple<bool, long long, int> bestKey;
  for (size_t i = 0; i < items.size(); i++) {
    const box& c = items[i];
    if (i == from) continue;
    int along = across ? midX2(c) - midX2(s) : midY2(c) - midY2(s);
    if (along * sign <= 0) continue;  // not in that direction
    int gap =
        across ? (sign > 0 ? c.x0 - s.x1 : s.x0 - c.x1) : (sign > 0 ? c.y0 - s.y1 : s.y0 - c.y1);
    bool level = across ? c.y0 < s.y1 && s.y0 < c.y1 : c.x0 < s.x1 && s.x0 < c.x1;
    gap = std::max(gap, 0);
    // Middles are doubled, so this square is four times the real one and 52 is 13 times 4: gap 10
    // with middles 30 apart gives 5200 + 3600.
    long long offset = std::abs(across ? midY2(c) - midY2(s) : midX2(c) - midX2(s));
    // An item off to the side is as far as its gap and its offset together, the
    // gap weighing more: the next item along a row beats one far below it.
    long long far = level ? gap : 52LL * gap * gap + offset * offset;
    // false sorts before true, so a level item wins however far away it is.
    std::tuple<bool, long long, int> key{!level, far, int(offset)};
    if (best == from || key < bestKey) {
      best = i;
      bestKey = key;
    }
  }
  return best;
}

size_t startItem(const std::vector<box>& items, size_t main, int bodyTop) {
  // noItem fails this test too, being larger than the size of the list.
  if (main < items.size()) return main;
  std::vector<size_t> order = readingOrder(items);
  for (size_t i : order)
    if (items[i].y0 >= bodyTop) return i;
  return order.empty() ? noItem : order.front();
}
