// The section line: offsets by the foot's side under the one-arc-second rule, reversed lines,
// unset lines and points, and the way back to the world.

#include "app/geometry/road/SectionLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "app/foundation/values/Angles.h"

namespace {

constexpr double kArc = CSectionLine::kOneArcSecond;

TEST(SectionLine, OffsetsBySideAndReversal) {
  struct Case {
    const char* what;
    double direction;
    bool reversed;
    CLocation world;
    double offset;
  } const cases[] = {
      {"ahead", 0.0, false, CLocation(13, 22, 5), 3.0},
      {"behind", 0.0, false, CLocation(8, 18, 5), -2.0},
      {"ahead, reversed", 0.0, true, CLocation(13, 22, 5), -3.0},
      {"behind, reversed", 0.0, true, CLocation(8, 18, 5), 2.0},
      {"north-west line", 0.75 * kPi, false, CLocation(10 - 3, 20 + 3, 1), std::sqrt(18.0)},
      {"on the origin", 1.0, false, CLocation(10, 20, 1), 0.0},
      {"a direction just under 2pi", kTwoPi - 0.1 * kArc, false, CLocation(14, 20, 2), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSectionLine line;
    line.Set(c.direction, c.reversed, CLocation(10, 20, 100));
    CLocation out;
    ASSERT_TRUE(line.WorldToSection(c.world, out));
    EXPECT_NEAR(out.x, c.offset, 1e-9);
    // The elevation is carried over unchanged into both y and z, hence the exact comparison; the
    // origin's own 100 plays no part.
    EXPECT_EQ(out.y, c.world.z);
    EXPECT_EQ(out.z, c.world.z);
  }
}

TEST(SectionLine, DirectionsAgreeWithinOneArcSecond) {
  // The difference is taken round the circle and in either sense: a full turn apart agrees, as do
  // half a second on each side of zero, while opposite directions do not.
  struct Case {
    double first, second;
    bool agree;
  } const cases[] = {
      {1.0, 1.0 + 0.99 * kArc, true},  {1.0, 1.0 + 1.01 * kArc, false}, {1.0, 1.0 - 0.99 * kArc, true},
      {1.0, 1.0 + kTwoPi, true},       {0.5 * kArc, -0.5 * kArc, true},  {1.0, 1.0 + kPi, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CSectionLine::DirectionsAgree(c.first, c.second), c.agree) << c.second - c.first;
}

TEST(SectionLine, NothingComesOfAnUnsetLineOrPoint) {
  CSectionLine unset;
  // The output starts with real numbers so that the test can tell a failure that writes nulls from
  // one that leaves it untouched.
  CLocation out(1, 2, 3);
  EXPECT_FALSE(unset.WorldToSection(CLocation(1, 1, 1), out));
  EXPECT_TRUE(IsNullValue(out.x) && IsNullValue(out.y) && IsNullValue(out.z));
  CSectionLine noDirection;
  noDirection.Set(kNullValue, false, CLocation(0, 0));
  EXPECT_FALSE(noDirection.WorldToSection(CLocation(1, 1, 1), out));
  EXPECT_FALSE(noDirection.SectionToWorld(CLocation(1, 1), out));
  CSectionLine line;
  line.Set(0.3, false, CLocation(0, 0));
  // One missing coordinate is enough to refuse the point; the last one is given without an
  // elevation.
  for (const CLocation& point : {CLocation(kNullValue, 1, 1), CLocation(1, kNullValue, 1), CLocation(1, 1)}) {
    EXPECT_FALSE(line.WorldToSection(point, out));
    EXPECT_TRUE(IsNullValue(out.x));
  }
  EXPECT_FALSE(line.SectionToWorld(CLocation(kNullValue, 1), out)) << "a null offset";
  EXPECT_TRUE(IsNullValue(out.x) && IsNullValue(out.y));
  EXPECT_FALSE(line.SectionToWorld(CLocation(1, kNullValue), out)) << "a null elevation";
}

TEST(SectionLine, RoundTripsOverRandomLines) {
  // The fixed seed makes a failure repeatable, and the printed index tells which line it was.
  std::mt19937 random(20261219);
  std::uniform_real_distribution<double> coordinate(-1e5, 1e5), angle(0, kTwoPi), offset(-200, 200);
  for (int i = 0; i < 500; ++i) {
    CSectionLine line;
    // Odd rounds use a reversed line, so both senses are tried.
    line.Set(angle(random), i % 2 == 1, CLocation(coordinate(random), coordinate(random), 50));
    const CLocation section(offset(random), coordinate(random) / 1000);
    CLocation world, back;
    ASSERT_TRUE(line.SectionToWorld(section, world));
    ASSERT_TRUE(line.WorldToSection(world, back));
    // The offset passes through sums with coordinates of up to 100,000 and loses some digits; the
    // elevation is only copied and must return exactly.
    EXPECT_NEAR(back.x, section.x, 1e-6) << i;
    EXPECT_EQ(back.y, section.y);
  }
}

}  // namespace
