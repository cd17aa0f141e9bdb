// One tick of the interface: the window's size at the display's scale, then the
// queued actions, the tour's scene, and the clicks and keys on the last drawn
// frame's hits.
#include "app/app.h"

std::pair<int, int> App::Layout(int outsideW, int outsideH) {
  if (host) k = host->scale();
  return {int(outsideW * k), int(outsideH * k)};
}

bool App::Update() {
  frame++;
  if ((host && host->closeRequested()) || quitting) {
    long long p;
    {
      // The stop flag is raised with pid read, so a setup that is just starting
      // either has its pid here or sees the flag and kills itself.
      std::lock_guard<std::mutex> l(mu);
      p = pid;
      if (buildStop) buildStop->store(true);
    }
    // The window goes at once; the program waits for the kill before it ends.
    killOff(p);
    stopCheck();
    return false;
  }
  takeBacklog();
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard<std::mutex> l(mu);
    queued.swap(later);
  }
  for (auto& fn : queued) fn();
  if (!shots.empty()) shotScene();
  steerCheck();
  hits = nextHits;
  view = nextView;
  std::pair<int, int> at = cursorLogical();
  if (at != lastCursor) keyed = false;  // a mouse move hides the focus
  lastCursor = at;
  if (host) {
    wheel(host->wheel());
    dragBar(host->held(), at.second);
  }
  if (host && host->clicked() && !pressBar(at.first, at.second)) {
    auto [x, y] = at;
    for (const hit& h : hits) {
      if (!h.holds(x, y)) continue;
      focusItem = h.item;  // the keys go on from the item clicked
      auto fn = h.fn;
      if (fn) fn();
      break;
    }
  }
  // Keys and gamepad buttons, in order; after one that ran an action the rest
  // wait for the frame that shows what it did.
  if (host)
    for (nav n : host->navs()) navQueue.push_back(n);
  while (!navQueue.empty()) {
    nav n = navQueue.front();
    navQueue.pop_front();
    if (navigate(n)) break;
  }
  if (host) host->setPointer(hover);
  return true;
}

std::pair<int, int> App::cursorLogical() {
  if (!host) return {-1000000, -1000000};
  int x = 0, y = 0;
  host->cursor(x, y);
  return {int(x / k), int(y / k)};
}
