// Looking at drawn frames in tests: pixels of a colour in a region, the first
// row that holds a colour, regions compared between two images, and hit lists
// as plain rectangles.
#pragma once

#include <vector>

#include "app/app.h"
#include "ui/canvas.h"

// A region of the image, [x0, x1) x [y0, y1), in device pixels.
struct Region {
  int x0, y0, x1, y1;
};

// Pixels of exactly this colour in the region.
int countColour(const Canvas& c, Region r, Colour col);
// The first row from the top of the region holding a pixel of this colour; -1 when none.
int firstRowWith(const Canvas& c, Region r, Colour col);
// True when both images have the same pixels in the region.
bool sameRegion(const Canvas& a, const Canvas& b, Region r);

// The rectangles of a hit list: {x0, y0, x1, y1} each.
using Rect = std::vector<int>;
std::vector<Rect> hitRects(const std::vector<hit>& hits);
