// Moving a focus over the items of a frame without a mouse: the order of the
// focus ring, the spatial move of an arrow key, and where the focus starts.
//
// Items are the integer rectangles of the hit list, minimum inside and maximum
// outside, in drawing order; an item is named by its index in that list. Nothing
// here knows the screens or the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An integer rectangle in logical units: minimum inside, maximum outside.
struct box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const box&) const = default;
};

// What a key or a gamepad button asks for.
enum class nav : uint8_t {
  next,  // Tab: the next item of the ring
  prev,  // Shift+Tab
  left,  // arrows, the D-pad and the left stick
  right,
  up,
  down,
  press,       // Enter, Space, A: as a click on the focused item
  back,        // Escape, B
  filterPrev,  // shoulder buttons: the picker's platform filter
  filterNext,
  pageUp,  // Page Up and Page Down, Home and End: a scrolling region by a page, to its ends
  pageDown,
  home,
  end,
};

inline constexpr size_t noItem = size_t(-1);

// The part of b inside `in`; an empty box at in's top-left corner when none is.
box cut(const box& b, const box& in);
// Whether the point lies in b (minimum inside, maximum outside).
inline bool inside(const box& b, int x, int y) {
  return b.x0 <= x && x < b.x1 && b.y0 <= y && y < b.y1;
}
inline bool empty(const box& b) {
  return b.x1 <= b.x0 || b.y1 <= b.y0;
}

// The items in reading order: rows from the top, each row from the left. An item
// joins a row when its vertical middle lies within the row's first item, so a
// taller button beside shorter ones still reads as one row.
std::vector<size_t> readingOrder(const std::vector<box>& items);

// The item `by` places after `from` (negative: before) in reading order, going
// round the ring's ends.
size_t ringStep(const std::vector<box>& items, size_t from, int by);

// The nearest item in the arrow's direction (left, right, up or down) from
// `from`; `from` itself when there is none. Items level with `from` across the
// direction (sharing some of its rows for left and right, some of its columns
// for up and down) come first, the nearest facing edge first, then the nearest
// middle; among the others the gap between the facing edges and the offset
// between the middles count together, the gap thirteen times as much (squared).
size_t spatialMove(const std::vector<box>& items, size_t from, nav arrow);

// Where the focus starts: the main item when there is one; otherwise the first
// item in reading order that lies below bodyTop (the shared header is passed
// over); otherwise the first item in reading order. noItem when there are none.
size_t startItem(const std::vector<box>& items, size_t main, int bodyTop);
