/*
 * Scans half-open regions row by row from the top, comparing pixels exactly, and flattens hits
 * into lists a test can compare. An empty region counts 0, gives row -1 and makes two images
 * equal.
 */
#include "pixels.h"

int countColour(const Canvas& c, Region r, Colour col) {
  int n = 0;
  for (int y = r.y0; y < r.y1; y++)
    for (int x = r.x0; x < r.x1; x++) n += c.pixel(x, y) == col;
  return n;
}

int firstRowWith(const Canvas& c, Region r, Colour col) {
  for (int y = r.y0; y < r.y1; y++)
    for (int x = r.x0; x < r.x1; x++)
      if (c.pixel(x, y) == col) return y;
  return -1;
}

bool sameRegion(const Canvas& a, const Canvas& b, Region r) {
  for (int y = r.y0; y < r.y1; y++)
    for (int x = r.x0; x < r.x1; x++)
      if (!(a.pixel(x, y) == b.pixel(x, y))) return false;
  return true;
}

std::vector<Rect> hitRects(const std::vector<hit>& hits) {
  std::vector<Rect> out;
  for (const hit& h : hits) out.push_back({h.r.x0, h.r.y0, h.r.x1, h.r.y1});
  return out;
}
