// The engine's polylines: boundaries, copies, node walks, station look-ups, records both ways.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"
#include "outside/sarnic/Chain.h"
#include "outside/sarnic/Sarnic.h"

namespace marvek::designengine::testing {
namespace {

constexpr double kPi = std::numbers::pi;

class EnginePolylines : public EngineTest {
 protected:
  // A ring of 3-D lines through `corners`, as a boundary is built from its vertices.
  static int Ring(const std::vector<std::array<double, 3>>& corners) {
    int sarnic = 0;
    EXPECT_EQ(GM_NewSarnic(&sarnic), 0);
    for (std::size_t i = 1; i < corners.size(); ++i) {
      const auto& a = corners[i - 1];
      const auto& b = corners[i];
      EXPECT_EQ(GM_AddLine2Sarnic(sarnic, 0, 0, a[0], a[1], a[2], b[0], b[1], b[2]), 0) << i;
    }
    return sarnic;
  }
  // A line of 100 north from (500, 500), then a clockwise quarter circle of radius 50.
  static int LineAndArc() {
    int sarnic = 0, limited = -1;
    EXPECT_EQ(GM_NewSarnic(&sarnic), 0);
    EXPECT_EQ(SRNC_InsertNodeSarnic(sarnic, 0, 1, 500, 500, &limited), 1);
    EXPECT_EQ(SRNC_InsertPointSarnic(sarnic, 1, 500, 600, 1, 22, 0, 0, 0, 0, &limited), 2);
    EXPECT_EQ(SRNC_InsertArcSarnic(0, sarnic, 1, 550, 600, 550, 650, 1, 22, 0, 0, 0, 0, 0, &limited), 3);
    return sarnic;
  }
  static int NodeCount(int sarnic) {
    int first = -1, last = -1, count = -1;
    EXPECT_EQ(GM_SarnicHead(sarnic, &first, &last, &count), 0);
    return count;
  }
};

TEST_F(EnginePolylines, BoundaryRingIsClosedAndTellsInsideFromOutside) {
  const int open = Ring({{0, 0, 1}, {100, 0, 1}, {100, 50, 2}});
  int closed = -1, where = 5;
  ASSERT_EQ(GM_IsSarnicClosed(open, &closed), 0);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(GM_PointInSarnic(open, 10, 10, &where), GM_E_ARGUMENT) << "an open polyline has no inside";

  const int ring = Ring({{0, 0, 1}, {100, 0, 1}, {100, 50, 2}, {0, 50, 2}, {0, 0, 1}});
  ASSERT_EQ(GM_IsSarnicClosed(ring, &closed), 0);
  EXPECT_EQ(closed, 1);
  struct Case {
    double x, y;
    int expected;
  } cases[] = {{50, 25, 1}, {150, 25, -1}, {100, 25, 0}, {100, 50, 0}, {-1e-6, 25, -1}};
  for (const Case& c : cases) {
    ASSERT_EQ(GM_PointInSarnic(ring, c.x, c.y, &where), 0);
    EXPECT_EQ(where, c.expected) << c.x << " " << c.y;
  }
  EXPECT_EQ(GM_AddLine2Sarnic(ring, 0, 0, 5, 5, 0, 6, 6, 0), GM_E_ARGUMENT) << "a line must start at the last node";
}

TEST_F(EnginePolylines, NodeWalkStationsAndLookUps) {
  const int sarnic = LineAndArc();
  double start = -1, end = -1, length = -1, minX, minY, maxX, maxY;
  int closed = -1, segments = -1, first = -1, nodes = -1;
  ASSERT_EQ(GM_GetHeaderSarnic(sarnic, &start, &end, &length, &closed, &segments, &first, &nodes, &minX, &minY, &maxX,
                               &maxY),
            0);
  EXPECT_EQ(nodes, 3);
  EXPECT_EQ(segments, 2);
  EXPECT_EQ(first, 1);
  EXPECT_NEAR(length, 100 + 25 * kPi, 1e-9);
  EXPECT_NEAR(end, start + length, 1e-9);
  EXPECT_NEAR(maxY, 650, 1e-9);

  struct Expected {
    double x, y, station;
    int kind;
  } walk[] = {{500, 500, 0, 0}, {500, 600, 100, 1}, {550, 650, 100 + 25 * kPi, 2}};
  int node = first, seen = 0;
  while (node != 0) {
    double x, y, z, station;
    int kind, next;
    ASSERT_EQ(GM_SarnicNode(sarnic, node, &x, &y, &z, &station, &kind, &next), 0);
    ASSERT_LT(seen, 3);
    EXPECT_EQ(x, walk[seen].x);
    EXPECT_EQ(y, walk[seen].y);
    EXPECT_EQ(z, GM_NULL);
    EXPECT_NEAR(station, walk[seen].station, 1e-9);
    EXPECT_EQ(kind, walk[seen].kind);
    node = next;
    ++seen;
  }
  EXPECT_EQ(seen, 3);

  double along = -1, x, y, station, dx, dy;
  ASSERT_EQ(GM_StationSarnic(120, sarnic, &along), 0);
  EXPECT_EQ(along, 120);
  EXPECT_EQ(GM_StationSarnic(end + 0.01, sarnic, &along), GM_E_ARGUMENT);
  ASSERT_EQ(GM_StationSarnic(end + 0.00005, sarnic, &along), 0) << "a station within 0.0001 of the end";
  ASSERT_EQ(GM_LocateStationOnSarnic(sarnic, 100 + 12.5 * kPi, &x, &y, &station, &dx, &dy), 0);
  EXPECT_NEAR(x, 550 - 50 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(y, 600 + 50 * std::sin(kPi / 4), 1e-9);
  EXPECT_NEAR(dx, std::sqrt(0.5), 1e-12) << "heading north-east, clockwise: the right normal points south-east";
  EXPECT_NEAR(dy, -std::sqrt(0.5), 1e-12);
}

TEST_F(EnginePolylines, CopiesAreIndependentAndLinearisedAsTheDisplayAsks) {
  const int original = LineAndArc();
  int copy = 0;
  ASSERT_EQ(GM_CopySarnic(original, &copy), 0);
  const int values[8] = {0, 0, 1, 30, 30, 30, 30, 30};
  ASSERT_EQ(GM_LinearizeSarnic(values, 100, copy), 0);
  EXPECT_EQ(NodeCount(original), 3) << "the original keeps its arc";
  EXPECT_GT(NodeCount(copy), 3);
  double x, y, z, station;
  int kind, next;
  ASSERT_EQ(GM_SarnicNode(copy, 3, &x, &y, &z, &station, &kind, &next), 0);
  EXPECT_EQ(kind, 1) << "chords";
  // Each chord of the quarter circle strays at most 0.030 from it.
  for (int node = 3; node <= NodeCount(copy); ++node) {
    double ax, ay, bx, by;
    ASSERT_EQ(GM_SarnicNode(copy, node - 1, &ax, &ay, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(GM_SarnicNode(copy, node, &bx, &by, nullptr, nullptr, nullptr, nullptr), 0);
    const double middle = std::hypot((ax + bx) / 2 - 550, (ay + by) / 2 - 600);
    EXPECT_LE(50 - middle, 0.030) << node;
  }
  ASSERT_EQ(GM_DeleteSarnic(original), 0);
  EXPECT_EQ(GM_SarnicHead(original, nullptr, nullptr, nullptr), GM_E_NOT_FOUND);
  EXPECT_GT(NodeCount(copy), 3) << "the copy outlives its original";
  const int bad[8] = {0, 0, 1, 0, 30, 30, 30, 30};
  EXPECT_EQ(GM_LinearizeSarnic(bad, 100, copy), GM_E_ARGUMENT);
}

TEST_F(EnginePolylines, RecordsBothWaysAndAlignmentReplacedInPlace) {
  const int sarnic = LineAndArc();
  int record = 0, index = -1;
  ASSERT_EQ(GM_SarnicToRec(sarnic, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, &record), 0);
  ASSERT_EQ(GM_PutRecName(record, 81, "CL"), 0);
  ASSERT_EQ(GM_SaveHal(record, 0.0, &index), 0);

  int back = 0;
  double start = GM_NULL, end = -1;
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &back), 0);
  EXPECT_EQ(start, 0) << "the record's own start";
  EXPECT_NEAR(end, 100 + 25 * kPi, 1e-9);
  start = 1000;  // an alignment's start station, as GM_GetHal gives it
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &back), 0);
  EXPECT_EQ(start, 1000);
  EXPECT_NEAR(end, 1100 + 25 * kPi, 1e-9);
  double station = 0;
  ASSERT_EQ(GM_SarnicNode(back, 2, nullptr, nullptr, nullptr, &station, nullptr, nullptr), 0);
  EXPECT_NEAR(station, 1100, 1e-9);
  start = GM_NULL;
  int kind = -1;
  ASSERT_EQ(GM_SarnicNode(back, 3, nullptr, nullptr, nullptr, nullptr, &kind, nullptr), 0);
  EXPECT_EQ(kind, 2) << "the arc survives the record";

  // Replacing the alignment's geometry keeps its record, name and number.
  const int shorter = Ring({{0, 0, GM_NULL}, {0, 10, GM_NULL}});
  int replaced = 0;
  ASSERT_EQ(GM_SarnicToRec(shorter, 0, 0, 0, index, 1, 3, 0, 0, 0, 0, &replaced), 0);
  EXPECT_EQ(replaced, record);
  ASSERT_EQ(GM_EditHal(index, replaced, 0.0), 0);
  start = GM_NULL;
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &back), 0);
  EXPECT_NEAR(end, 10, 1e-12);
  int found = -1;
  ASSERT_EQ(GM_GetHalIndex("CL", &found), 0);
  EXPECT_EQ(found, index);
  EXPECT_EQ(GM_SarnicToRec(shorter, 0, 0, 0, 999, 1, 3, 0, 0, 0, 0, &replaced), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_SarnicToRec(shorter, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, &replaced), GM_E_ARGUMENT);

  // Records made elsewhere: a boundary polyline, a break-line set, a vertical alignment.
  const double boundary[] = {0, 0, 30, 0, 30, 40, 0, 0};
  int plan = 0;
  ASSERT_EQ(GM_NewPlineRec(0, 0, 4, boundary, &plan), 0);
  start = GM_NULL;
  ASSERT_EQ(GM_ComputeSarnicRec(plan, 1, 0.0, &start, &end, &back), 0);
  EXPECT_NEAR(end, 120, 1e-12);
  int closed = 0;
  ASSERT_EQ(GM_IsSarnicClosed(back, &closed), 0);
  EXPECT_EQ(closed, 1);
  const int members[] = {MakePoint(0, 0, 0, 5), MakePoint(0, 3, 4, 6)};
  int set = 0;
  ASSERT_EQ(GM_NewSetRec(0, 0, 2, members, &set), 0);
  start = GM_NULL;
  ASSERT_EQ(GM_ComputeSarnicRec(set, 1, 0.0, &start, &end, &back), 0);
  double z = 0;
  ASSERT_EQ(GM_SarnicNode(back, 2, nullptr, nullptr, &z, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(z, 6);
  EXPECT_EQ(end, 5);
  const int vertical = MakeVertical({1000, 50, 1100, 51});
  start = GM_NULL;
  ASSERT_EQ(GM_ComputeSarnicRec(vertical, 1, 0.0, &start, &end, &back), 0);
  EXPECT_EQ(start, 1000);
  EXPECT_EQ(GM_ComputeSarnicRec(members[0], 1, 0.0, &start, &end, &back), GM_E_ARGUMENT) << "a point is no line";
  EXPECT_EQ(GM_ComputeSarnicRec(plan, 1, 2.5, &start, &end, &back), GM_E_ARGUMENT);
}

TEST_F(EnginePolylines, NodesAreBoundByTheThirdLimitAndPolylinesCountTowardNoOther) {
  ASSERT_EQ(GM_SetMaxObjects(0, 1, 1, 3), 0);
  std::vector<int> many(50);
  for (int& sarnic : many) ASSERT_EQ(GM_NewSarnic(&sarnic), 0);
  const int ring = Ring({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(GM_AddLine2Sarnic(ring, 0, 0, 1, 1, 0, 0, 0, 0), GM_E_LIMIT);
  int limited = -1;
  EXPECT_EQ(SRNC_InsertPointSarnic(ring, 1, 0, 0, 1, 22, 0, 0, 0, 0, &limited), 0);
  EXPECT_EQ(limited, 1);
  EXPECT_EQ(GM_SetMaxObjects(0, 1, 1, 2), GM_E_LIMIT) << "a polyline holds three nodes";
  int copy = 0;
  ASSERT_EQ(GM_SetMaxObjects(0, 1, 1, 4), 0);
  EXPECT_EQ(SRNC_InsertPointSarnic(ring, 1, 0, 0, 1, 22, 0, 0, 0, 0, &limited), 4) << "the raised limit holds";
  EXPECT_EQ(GM_CopySarnic(ring, &copy), 0);
}

TEST_F(EnginePolylines, PolylinesGoWithTheirContext) {
  int other = -1, sarnic = 0;
  ASSERT_EQ(GM_ContextCreate(&other), 0);
  ASSERT_EQ(GM_NewSarnic(&sarnic), 0);
  ASSERT_EQ(GM_SetTransactionContext(m_context, nullptr), 0);
  EXPECT_EQ(GM_SarnicHead(sarnic, nullptr, nullptr, nullptr), GM_E_NOT_FOUND) << "another context's polyline";
  ASSERT_EQ(GM_ContextDestroy(other), 0);
  auto lock = sarnic::Lock();
  EXPECT_EQ(sarnic::FindChain(sarnic), nullptr);
}

}  // namespace
}  // namespace marvek::designengine::testing
