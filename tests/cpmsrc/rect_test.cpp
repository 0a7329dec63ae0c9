/*
 * Checks the rectangle helpers against tables of cases. Each extent is inclusive, so a rectangle
 * spans x..x+xExtent and y..y+yExtent.
 */
#include <gtest/gtest.h>

#include "cpmsrc/rect.h"

namespace mivora::rud {
namespace {

TEST(Rectangles, UnionAndIntersection) {
  struct Case {
    const char* name;
    Rect a;
    Rect b;
    Rect unite;
    Rect common;
  };
  // Rectangles that only touch still share a cell, as at (2, 2). An empty operand leaves the union
  // equal to the other rectangle and makes the intersection empty.
  const Case cases[] = {
      {"overlapping", makeRect(0, 0, 4, 4), makeRect(2, 3, 4, 4), makeRect(0, 0, 6, 7), makeRect(2, 3, 2, 1)},
      {"apart", makeRect(0, 0, 1, 1), makeRect(5, 5, 1, 1), makeRect(0, 0, 6, 6), kEmptyRect},
      {"touching corner", makeRect(0, 0, 2, 2), makeRect(2, 2, 1, 1), makeRect(0, 0, 3, 3), makeRect(2, 2, 0, 0)},
      {"inside", makeRect(0, 0, 9, 9), makeRect(3, 3, 1, 1), makeRect(0, 0, 9, 9), makeRect(3, 3, 1, 1)},
      {"empty first", kEmptyRect, makeRect(3, 3, 1, 1), makeRect(3, 3, 1, 1), kEmptyRect},
      {"empty second", makeRect(3, 3, 1, 1), kEmptyRect, makeRect(3, 3, 1, 1), kEmptyRect},
      {"single cells side by side", makeRect(4, 4, 0, 0), makeRect(5, 4, 0, 0), makeRect(4, 4, 1, 0), kEmptyRect},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unionRect(c.a, c.b), c.unite) << c.name;
    EXPECT_EQ(intersectRect(c.a, c.b), c.common) << c.name;
    // Intersection is checked both ways round, to show it does not depend on the order of its
    // operands.
    EXPECT_EQ(intersectRect(c.b, c.a), c.common) << c.name;
  }
}

TEST(Rectangles, PointsOnTheLastColumnAndRowAreInside) {
  const Rect r = makeRect(10, 5, 11, 0);  // a one-row button 12 cells wide
  struct Case {
    Point p;
    bool inRect;
  };
  const Case cases[] = {{{10, 5}, true}, {{21, 5}, true}, {{22, 5}, false}, {{9, 5}, false}, {{15, 6}, false}};
  for (const Case& c : cases) EXPECT_EQ(pointInRect(r, c.p), c.inRect) << c.p.x << "," << c.p.y;
  // pointInSize takes window-relative points, which are valid from 0 to the extent on each axis.
  EXPECT_TRUE(pointInSize(r, {11, 0}));
  EXPECT_FALSE(pointInSize(r, {12, 0}));
  EXPECT_FALSE(pointInSize(r, {-1, 0}));
  EXPECT_EQ(windowToScreen(r, {2, 0}), (Point{12, 5}));
  EXPECT_EQ(screenToWindow(r, {12, 5}), (Point{2, 0}));
  // The shadow adds one column on the right and one row below.
  EXPECT_EQ(withShadow(r), makeRect(10, 5, 12, 1));
}

}  // namespace
}  // namespace mivora::rud
