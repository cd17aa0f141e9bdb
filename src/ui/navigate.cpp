// Keys and gamepad buttons on the last drawn frame: the focus moves over the
// frame's hits, the same list that clicks use, so it goes only where a click
// could; a press runs the focused item's action exactly as a click would.
#include "app/app.h"

namespace {

// Items whose top is in the header band are the window's, not the screen's.
constexpr int bodyTop = 96;

std::vector<box> boxes(const std::vector<hit>& hits) {
  std::vector<box> out;
  out.reserve(hits.size());
  for (const hit& h : hits) out.push_back(h.r);
  return out;
}

size_t indexOf(const std::vector<box>& items, const box& b) {
  for (size_t i = 0; i < items.size(); i++)
    if (items[i] == b) return i;
  return noItem;
}

// Where the focus starts on the frame of these hits.
size_t startOf(const std::vector<hit>& hits, const std::vector<box>& items) {
  size_t main = noItem;
  for (size_t i = 0; i < hits.size() && main == noItem; i++)
    if (hits[i].start) main = i;
  return startItem(items, main, bodyTop);
}

// Runs a hit's action; the action may change the list it came from.
void run(const hit& h) {
  auto fn = h.fn;
  if (fn) fn();
}

}  // namespace

bool App::navigate(nav n) {
  keyed = true;
  if (n == nav::filterPrev || n == nav::filterNext) {
    stepFilter(n == nav::filterNext ? 1 : -1);
    return true;
  }
  if (n == nav::back) {
    for (const hit& h : hits) {
      if (!h.back) continue;
      run(h);
      return true;
    }
    return false;
  }
  std::vector<box> items = boxes(hits);
  size_t at = indexOf(items, focusAt);
  if (at == noItem) at = startOf(hits, items);
  if (at == noItem) return false;
  switch (n) {
    case nav::press:
      focusAt = items[at];
      run(hits[at]);
      return true;
    case nav::next:
    case nav::prev:
      at = ringStep(items, at, n == nav::next ? 1 : -1);
      break;
    default:
      at = spatialMove(items, at, n);
  }
  focusAt = items[at];
  return false;
}

bool App::settleFocus() {
  std::vector<box> items = boxes(nextHits);
  if (focusScr == scr && indexOf(items, focusAt) != noItem) return false;
  size_t at = startOf(nextHits, items);
  box was = focusAt;
  int wasScr = focusScr;
  focusScr = scr;
  focusAt = at == noItem ? box{} : items[at];
  return keyed && (was != focusAt || wasScr != scr);
}
