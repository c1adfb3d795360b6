/*
 * Checks the plan geometry at the corner of a bent polyline and between the two normals there. The
 * vertex tests vary only the slope side and the turn of the line built by Bend. The wedge tests
 * need no line and pass angles and positions straight in. Angles are radians counted
 * counter-clockwise from east, so 3 pi / 2 points south.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/foundation/values/Angles.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/stakeout/StationSlopeGeometry.h"

using namespace marvek::stakeout;

namespace {

// East 100, then a turn to the north (or by `turnDegrees` to the left) at station 100.
ZtRefPtr<CPolyAlignment> Bend(int slopeSide, double turnDegrees = 90.0) {
  ZtRefPtr<CPolyAlignment> line(new CPolyAlignment);
  const double turn = turnDegrees * kPi / 180.0;
  // A turn of 90 degrees ends at (100, 100), one of 20 degrees near (194, 34); the second leg
  // stays 100 long.
  line->SetFromPoints({CLocation(0, 0, 100), CLocation(100, 0, 100),
                       CLocation(100 + 100 * std::cos(turn), 100 * std::sin(turn), 100)});
  line->Update();
  line->SetOption(slopeSide);
  return line;
}

const CLocation kVertex(100.0, 0.0);

}  // namespace

TEST(VertexNormals, TheBisectorRunsOutOnTheSlopesSide) {
  // The right-hand normals of the legs point south and east. Half-way between them the short way
  // round is south-east, 7 pi / 4; side 0 gets the opposite direction, 3 pi / 4, into the bend.
  struct Case {
    int slopeSide;
    int side;
    double bisector;
  } cases[] = {{2, 2, 7 * kPi / 4}, {0, 1, 3 * kPi / 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slopeSide);
    VertexNormals normals;
    ASSERT_TRUE(VertexDirections(*Bend(c.slopeSide), kVertex, 100.0, normals));
    EXPECT_NEAR(normals.smaller, 0.0, 1e-9);
    EXPECT_NEAR(normals.larger, 3 * kPi / 2, 1e-9);
    EXPECT_EQ(normals.side, c.side);
    EXPECT_NEAR(normals.bisector, c.bisector, 1e-9);
  }
}

TEST(VertexNormals, OnlyAVertexAtItsOwnPointCounts) {
  ZtRefPtr<CPolyAlignment> line = Bend(2);
  EXPECT_TRUE(IsVertexStation(*line, CLocation(100.00005, 0.0), 100.0));
  EXPECT_FALSE(IsVertexStation(*line, CLocation(100.001, 0.0), 100.0));
  // On the line at its own station, yet between vertices.
  EXPECT_FALSE(IsVertexStation(*line, CLocation(50.0, 0.0), 50.0));
}

TEST(VertexNormals, ASharpOutsideVertexTurnsByMoreThanThirtyDegrees) {
  EXPECT_TRUE(IsSharpOutsideVertex(*Bend(2), kVertex, 100.0));
  EXPECT_FALSE(IsSharpOutsideVertex(*Bend(0), kVertex, 100.0)) << "inside the bend";
  EXPECT_FALSE(IsSharpOutsideVertex(*Bend(2, 20.0), kVertex, 100.0));
}

TEST(VertexNormals, ASlopeInsideARightAngleBendSteepensBySinFortyFive) {
  EXPECT_NEAR(InsideBendGradientFactor(*Bend(0), kVertex, 100.0), std::sin(kPi / 4), 1e-12);
  EXPECT_EQ(InsideBendGradientFactor(*Bend(2), kVertex, 100.0), 1.0);
  EXPECT_EQ(InsideBendGradientFactor(*Bend(0), CLocation(50, 0), 50.0), 1.0);
}

TEST(Wedge, TheSmallerArcBetweenTheNormalsIsInside) {
  // The inside arc here runs from 3 pi / 2 through zero to 0. Its ends count as inside, and -pi /
  // 4 is taken like 7 pi / 4.
  struct Case {
    double direction, smaller, larger;
    bool outside;
  } cases[] = {
      {7 * kPi / 4, 0.0, 3 * kPi / 2, false}, {kPi / 2, 0.0, 3 * kPi / 2, true},
      {0.0, 0.0, 3 * kPi / 2, false},         {3 * kPi / 2, 0.0, 3 * kPi / 2, false},
      {-kPi / 4, 0.0, 3 * kPi / 2, false},    {0.3, 0.1, 0.5, false},
      {1.0, 0.1, 0.5, true},                  {0.5, 0.1, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.direction << " in " << c.smaller << ".." << c.larger);
    EXPECT_EQ(IsOutsideWedge(c.direction, c.smaller, c.larger), c.outside);
  }
}

TEST(Wedge, TheFootOnTheNearerOutwardRay) {
  struct Case {
    CLocation position, foot;
  } cases[] = {
      {{105, -1}, {105, 0}},  // nearer the east ray
      {{103, -3}, {100, -3}}, // equally near: the larger normal's
      {{95, 5}, {95, 5}},     // behind both rays: the position itself
      {{95, -4}, {100, -4}},  // behind the east ray only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.position.x << "," << c.position.y);
    // The rays run east and south. (105, -1) is 1 from the east ray and 5 from the south one, so
    // only y changes.
    const CLocation foot = FootOnNormalRays(c.position, 0.0, 3 * kPi / 2, kVertex);
    EXPECT_NEAR(foot.x, c.foot.x, 1e-9);
    EXPECT_NEAR(foot.y, c.foot.y, 1e-9);
  }
}
