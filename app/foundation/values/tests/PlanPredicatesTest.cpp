// The plan predicates the surface triangulation relies on, with their snapping tolerances.

#include <gtest/gtest.h>

#include "app/foundation/values/PlanPredicates.h"

namespace {

TEST(PlanPredicates, TurnValueSnapsDegenerateTriples) {
  // Each expected turn is the cross product of a - p and c - p in x and y alone; the collinear row
  // has z = 5 to show that height is ignored. The third row gives 1 * 0.0000001, below 0.000001,
  // and must come back as 0. The far row gives 1000 * 0.000002 = 0.002 and must survive.
  const struct {
    const char* what;
    CLocation a, p, c;
    double turn;
  } cases[] = {
      {"quarter turn left", {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1},
      {"quarter turn right", {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, -1},
      {"cross below 0.000001", {1, 0, 0}, {0, 0, 0}, {2, 0.0000001, 0}, 0},
      {"collinear", {1, 1, 0}, {0, 0, 0}, {3, 3, 5}, 0},
      {"all within 0.001 of the pivot", {0.0009, 0, 0}, {0, 0, 0}, {0, 0.0009, 0}, 0},
      {"one difference at 0.001 is not snapped by the first rule", {0.001, 0, 0}, {0, 0, 0}, {0, 0.001, 0}, 0.000001},
      {"far apart, small but above the tolerance", {1000, 0, 0}, {0, 0, 0}, {1000, 0.000002, 0}, 0.002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(TurnValue(c.a, c.p, c.c), c.turn, 1e-12);
    // IsCollinear takes the pivot first, TurnValue takes it second. It must agree with the snapped
    // turn, so it holds exactly for the rows whose turn is 0.
    EXPECT_EQ(IsCollinear(c.p, c.a, c.c), c.turn == 0);
  }
}

TEST(PlanPredicates, CoincidenceAndDistances) {
  // The tolerance applies to x and y separately: (0.001, 0.001) is about 0.0014 away and still
  // coincides, even with a height difference of 5.
  const struct {
    CLocation a, b;
    bool coincide;
  } cases[] = {
      {{0, 0, 0}, {0.001, 0.001, 5}, true},
      {{0, 0, 0}, {0.0011, 0, 0}, false},
      {{5, 5, 0}, {5.0009, 4.9995, 0}, true},
      {{5, 5, 0}, {5.0005, 5.0012, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LocationsCoincide(c.a, c.b), c.coincide) << c.b.x << ", " << c.b.y;
  EXPECT_DOUBLE_EQ(Distance3D({0, 0, 0}, {2, 3, 6}), 7);
  CLocation copy;
  CopyLocation(copy, {1, 2, 3});
  EXPECT_EQ(copy.z, 3);
}

TEST(PlanPredicates, PointOnSegment) {
  const struct {
    const char* what;
    CLocation q;
    bool on;
  } cases[] = {
      {"inside", {5, 0, 0}, true},
      {"0.0005 beyond the end, on the line", {10.0005, 0, 0}, true},
      {"0.001 beyond the end", {10.001, 0, 0}, false},
      {"an end", {0, 0, 0}, true},
      {"beside the line", {5, 0.01, 0}, false},
      {"within the widened box, off the line by a cross below the tolerance", {5, 0.00000001, 0}, true},
  };
  // The last row lies inside the widened box, and its cross of 10 * 0.00000001 is below 0.000001,
  // so it snaps to on.
  for (const auto& c : cases) EXPECT_EQ(PointOnSegment({0, 0, 0}, {10, 0, 0}, c.q), c.on) << c.what;
}

TEST(PlanPredicates, SegmentsIntersect) {
  const struct {
    const char* what;
    CLocation p1, p2, p3, p4;
    bool crossing, touching;
  } cases[] = {
      {"proper crossing", {0, 0, 0}, {10, 10, 0}, {0, 10, 0}, {10, 0, 0}, true, true},
      {"shared end point", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, false, false},
      {"a T: one end inside the other", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 10, 0}, false, true},
      {"collinear overlap", {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, false, false},
      {"apart", {0, 0, 0}, {10, 0, 0}, {0, 5, 0}, {10, 5, 0}, false, false},
      {"boxes overlap, no crossing", {0, 0, 0}, {10, 10, 0}, {6, 4, 0}, {10, 0, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag decides whether an end inside the other segment counts. Shared end points and
    // collinear overlaps are refused either way.
    EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.p3, c.p4, false), c.crossing);
    EXPECT_EQ(SegmentsIntersect(c.p1, c.p2, c.p3, c.p4, true), c.touching);
  }
}

}  // namespace
