// Scrolling regions: a screen's list that may hold more than its place shows
// (the choice cards, the Play buttons, the picker's grid) is drawn shifted by
// the region's offset and cut to the region, with a scroll bar at its right edge
// when it does not fit. The wheel, the bar, Page Up/Down, Home and End move the
// offset; the keyboard focus brings its item into sight.
#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "ui/canvas.h"

namespace {

constexpr double barW = 6;         // the bar's width, at the region's right edge
constexpr double grabSlack = 3;    // a press this close beside the bar still takes it
constexpr double thumbLeast = 24;  // the thumb's least height
constexpr double notch = 48;       // units one wheel notch moves
constexpr double pageKeep = 32;    // a page keeps this much of the last one in sight

// The bar of a region that does not fit: its track's left edge and the thumb.
struct barPlace {
  double x, thumbY, thumbH;
};

barPlace barOf(const scrollView& v) {
  double h = v.height();
  double th = std::min(h, std::max(thumbLeast, h * h / v.content));
  double ty = v.at.y0 + (v.most() > 0 ? (h - th) * v.top / v.most() : 0);
  return {v.barLeft ? v.at.x0 : v.at.x1 - barW, ty, th};
}

// The region's offset kept to the content.
double clampTop(const scrollView& v, double top) {
  return std::clamp(top, 0.0, v.most());
}

// Whether a point is on the bar of a region that does not fit, or close beside it.
bool onBar(const scrollView& v, int x, int y) {
  barPlace b = barOf(v);
  return x >= b.x - grabSlack && x < b.x + barW + grabSlack && y >= v.at.y0 && y < v.at.y1;
}

}  // namespace

double App::beginScroll(Canvas& dst, box at, double content) {
  scrollView v{placedBox(at.x0, at.y0, at.x1 - at.x0, at.y1 - at.y0), content, 0, mirror};
  scroll.top = clampTop(v, scroll.top);
  v.top = std::round(scroll.top);  // drawn on whole units; the wheel may leave fractions
  nextView = v;
  if (v.overflows()) clipView(dst, at);
  visible = cut(v.at, box{0, 0, LW, LH});
  inView = true;
  return v.top;
}

void App::endScroll(Canvas& dst) {
  visible = box{0, 0, LW, LH};
  inView = false;
  if (!nextView || !nextView->overflows()) return;
  dst.unclip();
  const scrollView& v = *nextView;
  barPlace b = barOf(v);
  roundPlaced(dst, b.x, v.at.y0, barW, v.height(), barW / 2, edge);
  roundPlaced(dst, b.x, b.thumbY, barW, b.thumbH, barW / 2, dim);
  auto [cx, cy] = cursorLogical();
  if (onBar(v, cx, cy) || scroll.dragging) hover = true;  // the hand: it can be taken
  notePlaced(drawn::bar, b.x, v.at.y0, barW, v.height());
}

bool App::hidden(double y, double h) const {
  if (!nextView) return false;
  return y + h <= nextView->at.y0 || y >= nextView->at.y1;
}

void App::drawRing(Canvas& dst, double x, double y, double w, double h, double r) {
  // An item wholly in sight shows its whole ring, which reaches a little past it
  // and so past the region's edge for an item at the edge.
  bool lift = inView && nextView && nextView->overflows() && y >= nextView->at.y0 &&
              y + h <= nextView->at.y1;
  if (lift) dst.unclip();
  round(dst, x - 2, y - 2, w + 4, h + 4, r + 2, lighten(accent, 50));
  if (lift) clipView(dst, nextView->at);
}

void App::clipView(Canvas& dst, box at) {
  double top = nextView ? nextView->top : 0;
  dst.view(0, int(std::floor(at.y0 * k)), int(std::ceil(LW * k)), int(std::ceil(at.y1 * k)),
           top * k);
}

void App::wheel(double units) {
  if (!view || scroll.scr != scr || !view->overflows()) return;
  scroll.top = clampTop(*view, scroll.top + units * notch);
}

bool App::pressBar(int x, int y) {
  if (!view || scroll.scr != scr || !view->overflows() || !onBar(*view, x, y)) return false;
  barPlace b = barOf(*view);
  if (y >= b.thumbY && y < b.thumbY + b.thumbH) {
    scroll.dragging = true;
    scroll.grabY = y;
    scroll.grabTop = view->top;
  } else {  // on the track: a page towards the press
    double page = view->height() - pageKeep;
    scroll.top = clampTop(*view, scroll.top + (y < b.thumbY ? -page : page));
  }
  return true;
}

void App::dragBar(bool held, int y) {
  if (!scroll.dragging) return;
  if (!held || !view || scroll.scr != scr) {
    scroll.dragging = false;
    return;
  }
  barPlace b = barOf(*view);
  double run = view->height() - b.thumbH;  // how far the thumb can go
  if (run <= 0) return;
  scroll.top = clampTop(*view, scroll.grabTop + (y - scroll.grabY) * view->most() / run);
}

bool App::pageKey(nav n) {
  if (!view || scroll.scr != scr || !view->overflows()) return false;
  const scrollView& v = *view;
  double page = v.height() - pageKeep;
  double to = n == nav::home     ? 0
              : n == nav::end    ? v.most()
              : n == nav::pageUp ? scroll.top - page
                                 : scroll.top + page;
  scroll.top = clampTop(v, to);
  // A focus in the region goes along: to the first or the last item for Home and
  // End, else to the item in sight nearest to where it was on the screen.
  auto at = std::find_if(hits.begin(), hits.end(),
                         [&](const hit& h) { return h.item == focusItem && focusScr == scr; });
  if (at == hits.end() || !at->inView) return true;
  const hit* best = nullptr;
  double bestD = 0;
  double shift = scroll.top - v.top;  // the frame was drawn at v.top
  for (const hit& h : hits) {
    if (!h.inView) continue;
    if (n == nav::home || n == nav::end) {
      if (!best || n == nav::end) best = &h;
      continue;
    }
    double y0 = h.full.y0 - shift, y1 = h.full.y1 - shift;
    if (y0 < v.at.y0 || y1 > v.at.y1) continue;
    double dx = (h.full.x0 + h.full.x1 - at->full.x0 - at->full.x1) / 2.0;
    double dy = (y0 + y1 - at->full.y0 - at->full.y1) / 2.0;
    double d = dx * dx + dy * dy;
    if (!best || d < bestD) {
      best = &h;
      bestD = d;
    }
  }
  if (best) {
    focusItem = best->item;
    reveal(*best, view);
  }
  return true;
}

void App::reveal(const hit& h, const std::optional<scrollView>& v) {
  if (!h.inView || !v) return;
  double y0 = h.full.y0 - v->at.y0 + v->top, y1 = h.full.y1 - v->at.y0 + v->top;  // in the content
  if (y0 < scroll.top)
    scroll.top = y0;
  else if (y1 > scroll.top + v->height())
    scroll.top = y1 - v->height();
  scroll.top = clampTop(*v, scroll.top);
}
