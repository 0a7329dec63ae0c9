/*
 * Rectangle arithmetic on origin-plus-extent rectangles, where the far edge x + xExtent counts as
 * inside. Empty rectangles pass through union and end intersection early.
 */
#include "cpmsrc/rect.h"

#include <algorithm>

namespace mivora::rud {

// Example: (0,0,5,2) and (3,1,4,4) give right max(5,7)=7 and bottom max(2,5)=5, so (0,0,7,5).
Rect unionRect(const Rect& a, const Rect& b) {
  if (isEmptyRect(a)) return b;
  if (isEmptyRect(b)) return a;
  const int left = std::min(a.x, b.x);
  const int top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.xExtent, b.x + b.xExtent);
  const int bottom = std::max(a.y + a.yExtent, b.y + b.yExtent);
  return makeRect(left, top, right - left, bottom - top);
}

// Edges that only touch give extent 0, not kEmptyRect. Example: (0,0,5,2) and (5,0,3,2) give
// (5,0,0,2).
Rect intersectRect(const Rect& a, const Rect& b) {
  if (isEmptyRect(a) || isEmptyRect(b)) return kEmptyRect;
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.xExtent, b.x + b.xExtent);
  const int bottom = std::min(a.y + a.yExtent, b.y + b.yExtent);
  if (left > right || top > bottom) return kEmptyRect;
  return makeRect(left, top, right - left, bottom - top);
}

// Both edges are inclusive, so extent 5 covers six columns.
bool pointInRect(const Rect& r, Point p) {
  return p.x >= r.x && p.x <= r.x + r.xExtent && p.y >= r.y && p.y <= r.y + r.yExtent;
}

// The same test in window-relative coordinates, with the origin at 0,0.
bool pointInSize(const Rect& r, Point p) { return p.x >= 0 && p.x <= r.xExtent && p.y >= 0 && p.y <= r.yExtent; }

Point windowToScreen(const Rect& window, Point p) {
  return Point{static_cast<std::int16_t>(p.x + window.x), static_cast<std::int16_t>(p.y + window.y)};
}

Point screenToWindow(const Rect& window, Point p) {
  return Point{static_cast<std::int16_t>(p.x - window.x), static_cast<std::int16_t>(p.y - window.y)};
}

// An empty rect comes back unchanged.
Rect withShadow(const Rect& r) {
  if (isEmptyRect(r)) return r;
  return makeRect(r.x, r.y, r.xExtent + 1, r.yExtent + 1);
}

}  // namespace mivora::rud
