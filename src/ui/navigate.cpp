// Keys and gamepad buttons on the last drawn frame: the focus moves over the
// frame's hits, the same list that clicks use, so it goes only where a click
// could; a press runs the focused item's action exactly as a click would.
//
// Items of a scrolling region are in the list whether they are in sight or not.
// The ring takes them in the content's order, as though the region were tall
// enough to hold them all; an arrow from inside the region goes to its items
// where they lie, in sight or not, and one from outside only to those in sight.
// The item the focus lands on is scrolled into sight.
#include "app/app.h"

namespace {

// Items whose top is in the header band are the window's, not the screen's.
constexpr int bodyTop = 96;
// The focus of a frame without items: no item's number.
constexpr int noFocus = -1000000;

// The items as the ring orders them: a region unrolled to its whole height, what
// lies below it moved down by as much. A mirrored layout is read from the right:
// its items are put back where the layout gave them.
std::vector<box> ringBoxes(const std::vector<hit>& hits, const std::optional<scrollView>& v,
                           bool mirror) {
  std::vector<box> out;
  out.reserve(hits.size());
  int top = v ? int(v->top) : 0, grow = v ? int(v->most()) : 0;
  for (const hit& h : hits) {
    box b = h.full;
    if (mirror) b = box{LW - b.x1, b.y0, LW - b.x0, b.y1};
    int dy = h.inView ? top : v && b.y0 >= v->at.y1 ? grow : 0;
    b.y0 += dy;
    b.y1 += dy;
    out.push_back(b);
  }
  return out;
}

size_t indexOf(const std::vector<hit>& hits, int item) {
  for (size_t i = 0; i < hits.size(); i++)
    if (hits[i].item == item) return i;
  return noItem;
}

// Where the focus starts on the frame of these hits.
size_t startOf(const std::vector<hit>& hits, const std::optional<scrollView>& v, bool mirror) {
  size_t main = noItem;
  for (size_t i = 0; i < hits.size() && main == noItem; i++)
    if (hits[i].start) main = i;
  return startItem(ringBoxes(hits, v, mirror), main, bodyTop);
}

// The arrow's move from item `from`: the candidates are the items in sight, and
// the region's items wherever they lie when the move starts in the region.
size_t arrowMove(const std::vector<hit>& hits, size_t from, nav arrow) {
  std::vector<box> boxes;
  std::vector<size_t> index;
  for (size_t i = 0; i < hits.size(); i++) {
    const hit& h = hits[i];
    bool whole = i == from || (h.inView && hits[from].inView);
    if (!whole && empty(h.r)) continue;
    boxes.push_back(whole ? h.full : h.r);
    index.push_back(i);
  }
  size_t at = size_t(std::find(index.begin(), index.end(), from) - index.begin());
  return index[spatialMove(boxes, at, arrow)];
}

// Runs a hit's action; the action may change the list it came from.
void run(const hit& h) {
  auto fn = h.fn;
  if (fn) fn();
}

}  // namespace

bool App::pressItem(int onScr, int item) {
  if (onScr != scr || drawnScr != scr) return false;
  size_t at = indexOf(nextHits, item);
  if (at == noItem) return false;
  hit h = nextHits[at];  // the action may draw a frame of its own
  focusScr = scr;
  focusItem = h.item;
  reveal(h, nextView);
  run(h);
  return true;
}

bool App::focusOn(int onScr, int item) {
  if (onScr != scr || drawnScr != scr) return false;
  size_t at = indexOf(nextHits, item);
  if (at == noItem) return false;
  keyed = true;
  focusScr = scr;
  focusItem = item;
  reveal(nextHits[at], nextView);
  return true;
}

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
  if (n == nav::pageUp || n == nav::pageDown || n == nav::home || n == nav::end) return pageKey(n);
  size_t at = focusScr == scr ? indexOf(hits, focusItem) : noItem;
  if (at == noItem) at = startOf(hits, view, mirror);
  if (at == noItem) return false;
  switch (n) {
    case nav::press:
      return pressItem(scr, hits[at].item);
    case nav::next:
    case nav::prev:
      at = ringStep(ringBoxes(hits, view, mirror), at, n == nav::next ? 1 : -1);
      break;
    default:
      at = arrowMove(hits, at, n);
  }
  focusItem = hits[at].item;
  reveal(hits[at], view);
  return false;
}

bool App::settleFocus() {
  if (focusScr == scr && indexOf(nextHits, focusItem) != noItem) return false;
  size_t at = startOf(nextHits, nextView, mirror);
  int was = focusItem;
  int wasScr = focusScr;
  focusScr = scr;
  focusItem = at == noItem ? noFocus : nextHits[at].item;
  if (at != noItem && keyed) reveal(nextHits[at], nextView);
  return keyed && (was != focusItem || wasScr != scr);
}
