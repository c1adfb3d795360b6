#include "app/foundation/values/ArcClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/foundation/values/Angles.h"
#include "app/foundation/values/Extents2D.h"
#include "app/foundation/values/Location.h"

namespace {

Extents2D Box(double left, double bottom, double right, double top) {
  Extents2D e;
  e.Set(top, bottom, left, right);
  return e;
}

double Deg(double d) { return d * kPi / 180.0; }

struct Range {
  double start, end;
};

std::vector<Range> Ranges(const CArcClipRecord& r) {
  std::vector<Range> out;
  double s, e;
  for (int i = 0; r.GetAngleRange(i, s, e); ++i) out.push_back({s, e});
  return out;
}

void ExpectRanges(const CArcClipRecord& record, const std::vector<Range>& want) {
  const auto got = Ranges(record);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Crossings are unwrapped by a truncated turn, so a range may end a hair below 2pi for 0.
    EXPECT_NEAR(std::remainder(got[i].start - want[i].start, kTwoPi), 0, 1e-9) << "range " << i;
    EXPECT_NEAR(std::remainder(got[i].end - want[i].end, kTwoPi), 0, 1e-9) << "range " << i;
  }
}

TEST(ClipArcToBox, FullCircleIsOneRangeWhateverTheBox) {
  CArcClipRecord r;
  ClipArcToBox(r, CLocation(1000, 1000), 5, 0, 0, false, Box(0, 0, 1, 1));
  ExpectRanges(r, {{0, 0}});
  ClipArcToBox(r, CLocation(0, 0), 5, 1.0, 1.0 + 1e-7, true, Box(0, 0, 1, 1));  // equal within 1"
  EXPECT_EQ(r.GetRangeCount(), 1);
}

TEST(ClipArcToBox, WhollyInsideOrOutside) {
  CArcClipRecord r;
  ClipArcToBox(r, CLocation(5, 5), 1, 0, kHalfPi, false, Box(0, 0, 10, 10));
  ExpectRanges(r, {{0, kHalfPi}});
  ClipArcToBox(r, CLocation(50, 50), 1, 0, kHalfPi, false, Box(0, 0, 10, 10));
  EXPECT_EQ(r.GetRangeCount(), 0);
  double s, e;
  EXPECT_FALSE(r.GetAngleRange(0, s, e));
}

TEST(ClipArcToBox, CutAtTheSidesInTheArcsOwnSense) {
  // The right half of a circle of radius 10, cut by the line x = 5: visible from -60 to +60 deg.
  CArcClipRecord r;
  const Extents2D box = Box(5, -20, 20, 20);
  ClipArcToBox(r, CLocation(0, 0), 10, -kHalfPi + 0.1, kHalfPi - 0.1, false, box);
  ExpectRanges(r, {{Deg(300), Deg(60)}});
  ClipArcToBox(r, CLocation(0, 0), 10, kHalfPi - 0.1, -kHalfPi + 0.1, true, box);
  ExpectRanges(r, {{Deg(60), Deg(300)}});
}

TEST(ClipArcToBox, FivePiecesAreAllKept) {
  // A circle of radius 10 crosses all four sides of the square of half-size 8 and is inside it
  // around the diagonals; the arc starts and ends in the piece around 45 degrees.
  CArcClipRecord r;
  const double a = std::atan2(6.0, 8.0);  // where the circle crosses y = 6 on x = 8
  const double b = kHalfPi - a;
  ClipArcToBox(r, CLocation(0, 0), 10, Deg(45), Deg(40), false, Box(-8, -8, 8, 8));
  ExpectRanges(r, {{Deg(45), b},
                   {kHalfPi + a, kPi - a},
                   {kPi + a, 3 * kHalfPi - a},
                   {3 * kHalfPi + a, kTwoPi - a},
                   {a, Deg(40)}});
}

TEST(ClipArcToBox, BulgeBeyondTheChordBoxIsFound) {
  // A 270-degree arc whose ends and middle all lie away from a box that its far side crosses.
  CArcClipRecord r;
  ClipArcToBox(r, CLocation(0, 0), 10, 0, 3 * kHalfPi, false, Box(-10.5, -1, -8, 1));
  const double a = std::asin(0.1);
  ExpectRanges(r, {{kPi - a, kPi + a}});
}

TEST(ClipArcToBox, CircleThroughTwoCornersOfTheBox) {
  // Passes the corners (10, 0) and (0, 10), touching two sides there: one quarter is visible.
  CArcClipRecord r;
  ClipArcToBox(r, CLocation(0, 0), 10, -kPi / 4, 3 * kPi / 4, false, Box(0, 0, 10, 10));
  ExpectRanges(r, {{0, kHalfPi}});
}

TEST(ClipArcToBox, RangesAreNormalised) {
  CArcClipRecord r;
  r.AddAngleRange(-kHalfPi, 7.0);
  double s, e;
  ASSERT_TRUE(r.GetAngleRange(0, s, e));
  EXPECT_NEAR(s, 3 * kHalfPi, 1e-15);
  EXPECT_NEAR(e, 7.0 - kTwoPi, 1e-15);
  EXPECT_FALSE(r.GetAngleRange(-1, s, e));
  EXPECT_TRUE(AscendingCompare(1, 2));
  EXPECT_TRUE(DescendingCompare(2, 1));
}

}  // namespace
