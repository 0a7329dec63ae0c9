#pragma once
// Rectangle and point helpers.  Extents count the cells after the first.
#include "cpmsrc/rud_types.h"

namespace mivora::rud {

constexpr Rect makeRect(int x, int y, int xExtent, int yExtent) {
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(xExtent),
              static_cast<std::int16_t>(yExtent)};
}
// Smallest rectangle holding both; an empty operand yields the other.
Rect unionRect(const Rect& a, const Rect& b);
// The common part; the empty rectangle when they do not overlap.
Rect intersectRect(const Rect& a, const Rect& b);
bool pointInRect(const Rect& r, Point p);
// 0 <= x <= xExtent and 0 <= y <= yExtent.
bool pointInSize(const Rect& r, Point p);
Point windowToScreen(const Rect& window, Point p);
Point screenToWindow(const Rect& window, Point p);
// rect widened by one column and one row (the area a shadow covers).
Rect withShadow(const Rect& r);

}  // namespace mivora::rud
