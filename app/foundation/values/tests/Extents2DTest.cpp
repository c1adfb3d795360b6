/*
 * Checks a 2-D box with y growing upwards, whose sides are given in the order top, bottom, left,
 * right. Emptiness is not a flag but a box whose sides are the wrong way round, and most
 * operations have to treat that state separately. The two helpers build a box and compare its
 * sides exactly.
 */
#include "app/foundation/values/Extents2D.h"

#include <gtest/gtest.h>

#include "app/foundation/values/Location.h"

namespace {

Extents2D Box(double t, double b, double l, double r) {
  Extents2D e;
  e.Set(t, b, l, r);
  return e;
}

void ExpectSides(const Extents2D& e, double t, double b, double l, double r) {
  EXPECT_EQ(e.top, t);
  EXPECT_EQ(e.bottom, b);
  EXPECT_EQ(e.left, l);
  EXPECT_EQ(e.right, r);
}

TEST(Extents2D, NewBoxIsEmptyAndFirstPointReplacesEverySide) {
  Extents2D e;
  EXPECT_TRUE(e.IsEmpty());
  // The sides start at the opposite extremes, so the first point added is larger than top and
  // right and smaller than bottom and left, and sets all four.
  ExpectSides(e, -DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX);
  EXPECT_FALSE(e.Contains(0, 0));
  EXPECT_FALSE(e.ContainsWithTolerance(CLocation(0, 0), 1e300, 1e300));

  e.AddPoint(5, 7);
  ExpectSides(e, 7, 7, 5, 5);
  e.AddPoint(kNullValue, 3);  // the null value adds nothing
  e.AddPoint(3, kNullValue);
  ExpectSides(e, 7, 7, 5, 5);
  e.AddPoint(-1, 10);
  ExpectSides(e, 10, 7, -1, 5);
  e.SetEmpty();
  EXPECT_TRUE(e.IsEmpty());
}

TEST(Extents2D, Include) {
  Extents2D e = Box(1, 0, 0, 1);
  e.Include(Extents2D());  // empty: nothing changes
  ExpectSides(e, 1, 0, 0, 1);
  Extents2D empty;
  empty.Include(e);  // into an empty box: a copy
  ExpectSides(empty, 1, 0, 0, 1);
  // Each side moves outwards only: top goes to 5 and left to -2, while bottom 0 and right 1 stay.
  e.Include(Box(5, 0.5, -2, 0.5));
  ExpectSides(e, 5, 0, -2, 1);
}

TEST(Extents2D, InflateGrowEnsureSize) {
  Extents2D e = Box(4, 0, 0, 2);
  // Each side moves by half the box's own size: 2 for the height of 4, and 1 for the width of 2.
  e.Inflate(0.5);
  ExpectSides(e, 6, -2, -1, 3);
  // Grow takes fixed amounts, x before y, for each side.
  e.Grow(1, 2);
  ExpectSides(e, 8, -4, -2, 4);

  Extents2D p;
  p.AddPoint(5, 7);
  // A side pair without extent is pushed apart by the given amount each way: x becomes 5 - 1 and 5
  // + 1, y becomes 7 - 2 and 7 + 2. The flat box below keeps its width of 10.
  p.EnsureSize(1, 2);
  ExpectSides(p, 9, 5, 4, 6);
  Extents2D flat = Box(3, 3, 0, 10);
  flat.EnsureSize(1, 2);
  ExpectSides(flat, 5, 1, 0, 10);
}

TEST(Extents2D, ContainsIncludesEdges) {
  const Extents2D e = Box(10, 0, 0, 10);
  struct Case {
    double x, y;
    bool in;
  } cases[] = {{0, 0, true}, {10, 10, true}, {5, 5, true}, {10.001, 5, false}, {5, -0.001, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(e.Contains(c.x, c.y), c.in);
    EXPECT_EQ(e.ContainsPoint(CLocation(c.x, c.y)), c.in);
  }
  EXPECT_TRUE(e.ContainsWithTolerance(CLocation(10.5, -0.5), 0.5, 0.5));
  EXPECT_FALSE(e.ContainsWithTolerance(CLocation(10.5, -0.51), 0.5, 0.5));
}

TEST(Extents2D, Equality) {
  EXPECT_TRUE(Extents2D() == Box(-1, 1, 0, 0));  // two empty boxes, whatever their values
  EXPECT_FALSE(Extents2D() == Box(1, 0, 0, 1));
  EXPECT_FALSE(Box(1, 0, 0, 1) == Extents2D());
  EXPECT_TRUE(Box(1, 0, 0, 1) == Box(1, 0, 0, 1));
  // Sides are compared without tolerance.
  EXPECT_FALSE(Box(1, 0, 0, 1) == Box(1, 0, 0, 1.0000001));
}

TEST(Extents2D, IntersectsAndIsInside) {
  const Extents2D e = Box(10, 0, 0, 10);
  EXPECT_TRUE(e.Intersects(Box(20, 10, 10, 20)));  // touching corners
  // Overlap is needed on both axes: this box misses by height alone, the next one by x alone.
  EXPECT_FALSE(e.Intersects(Box(20, 10.1, 5, 6)));
  EXPECT_FALSE(e.Intersects(Box(5, 4, 11, 12)));
  EXPECT_TRUE(Box(5, 4, 4, 5).IsInside(e));
  EXPECT_TRUE(e.IsInside(e));
  EXPECT_FALSE(Box(11, 4, 4, 5).IsInside(e));
}

}  // namespace
