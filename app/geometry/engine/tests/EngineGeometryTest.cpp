// Points, curves, spirals, boundaries and alignments built through the design-model engine, the
// engine context and its unit conversions, and names as the engine takes them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/formats/dxf/DxfModel.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/geometry/engine/VxGeometry.h"
#include "app/geometry/engine/tests/ProgramFolderLock.h"
#include "common/files/CodePageTable.h"
#include "common/values/NullValue.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"

namespace {

// Checks the engine's wrapper classes against geometry worked out apart from them: plain
// trigonometry for curves, a Python process using scipy for spirals, and GM_ calls that read
// stored alignments back. The fixture's tests each get a new context; the later tests handle
// contexts themselves where they need one. Azimuths are in degrees clockwise from north, and a
// turn is 1 to the right or -1 to the left. The GM_ calls are given no context and answer 0 on
// success, so a live context has to exist before them.
constexpr double kPi = std::numbers::pi;

// The wrappers take degrees but std::sin and std::cos need radians. With azimuths counted from
// north, x takes the sine and y the cosine: 90 degrees gives (1, 0), due east.
double Radians(double degrees) { return degrees * kPi / 180; }

// The context is a member, so it lives exactly as long as one test and no record or alignment name
// carries over to the next.
class EngineGeometry : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no engine call runs without a
  // context.
  void SetUp() override { ASSERT_TRUE(m_context.Create(60000)); }
  CEngineContext m_context;
};

TEST_F(EngineGeometry, CurvesOfBothTurnsAndTheirRefusals) {
  const CVxPoint start(1000, 2000);
  struct Case {
    int turn;
    double azimuth, radius, length;
  } cases[] = {{1, 0, 100, 50}, {-1, 0, 100, 50}, {1, 135, 250, 400}, {-1, 300, 30, 150}};
  for (const Case& c : cases) {
    CVxCurve curve;
    ASSERT_TRUE(curve.Compute(start, c.turn, c.azimuth, c.radius, c.length)) << c.azimuth;
    // The centre lies a radius to the right (clockwise) or left of the start direction; the end
    // a radius from the centre, the arc's angle on around it.
    const double toCentre = Radians(c.azimuth + c.turn * 90);
    // For the first case the centre direction is 90 degrees, which puts the centre at (1100,
    // 2000).
    const double cx = 1000 + c.radius * std::sin(toCentre), cy = 2000 + c.radius * std::cos(toCentre);
    // Half a turn (kPi) looks back from the centre to the start, and length / radius is the arc's
    // angle. In the first case that is 270 degrees plus 0.5 rad, so the end lies near (1012.24,
    // 2047.94).
    const double toEnd = toCentre + kPi + c.turn * c.length / c.radius;
    EXPECT_NEAR(curve.m_centre.m_x, cx, 1e-9);
    EXPECT_NEAR(curve.m_centre.m_y, cy, 1e-9);
    EXPECT_NEAR(curve.m_end.m_x, cx + c.radius * std::sin(toEnd), 1e-9);
    EXPECT_NEAR(curve.m_end.m_y, cy + c.radius * std::cos(toEnd), 1e-9);
  }

  CVxCurve curve;
  ASSERT_TRUE(curve.Compute(start, 1, 0, 100, 50));
  // The refused calls start from (0, 0) instead of (1000, 2000), so a call that stored anything
  // before refusing would show up as a changed end.
  const double endX = curve.m_end.m_x;
  // Each row spoils one argument and keeps the others acceptable, so a refusal can only come from
  // that argument. The program's null and the engine's null are both tried.
  struct Refusal {
    const char* what;
    int turn;
    double azimuth, radius, length;
  } refusals[] = {{"radius 0", 1, 0, 0, 50},          {"negative length", 1, 0, 100, -1},
                  {"no turn", 0, 0, 100, 50},         {"null azimuth", 1, kNullValue, 100, 50},
                  {"null radius", 1, 0, kEngineNullValue, 50}};
  for (const Refusal& r : refusals) {
    EXPECT_FALSE(curve.Compute(CVxPoint(0, 0), r.turn, r.azimuth, r.radius, r.length)) << r.what;
    EXPECT_EQ(curve.m_end.m_x, endX) << r.what << " leaves the curve unchanged";
    EXPECT_EQ(curve.m_radius, 100) << r.what;
  }
}

// Full spirals of 0.01 to 1.5 rad both ways and partial spirals, against the clothoid's Fresnel
// integrals from scipy (scripts/spiral_reference.py): the end point from the clothoid's own
// frame, the intersection point along the start tangent.
TEST_F(EngineGeometry, SpiralPointsAgreeWithTheClothoid) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy.special"), "python3-scipy is not installed");
  struct Case {
    double startRadius, endRadius, length;
  };
  std::vector<Case> cases;
  // The angle is the whole deflection, length / (2 * radius): 0.5 rad over a length of 100 gives
  // radius 100, and 0.01 rad gives 5000. Radius 0 stands for the straight end, so each angle makes
  // one spiral into a curve and one out of it.
  for (double angle : {0.01, 0.1, 0.5, 1.0, 1.5}) {
    cases.push_back({0, 100 / (2 * angle), 100});
    cases.push_back({100 / (2 * angle), 0, 100});
  }
  // Both ends are curved here, so these are pieces cut from a longer clothoid. The deflection is
  // half the length times the sum of the curvatures: 50 * (1/800 + 1/200) = 0.3125 rad.
  cases.push_back({800, 200, 100});
  cases.push_back({200, 800, 100});
  std::ostringstream input;
  // Seventeen digits bring a double back exactly. With the default six, a radius such as 33.333...
  // would reach the script rounded, and its answer would describe a slightly different spiral than
  // the one computed here.
  input.precision(17);
  for (const Case& c : cases) input << "spiral " << c.startRadius << " " << c.endRadius << " " << c.length << "\n";
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "spirals.txt", input.str());
  const std::string script = (marvek::testing::SourceDir() / "scripts" / "spiral_reference.py").string();
  // Starts as a failure, so the check for 0 passes only if the command's own status was stored.
  int status = -1;
  std::istringstream output(
      marvek::testing::RunCommand("/usr/bin/python3 '" + script + "' < '" + path.string() + "'", status));
  ASSERT_EQ(status, 0);
  const CVxPoint start(500, 700);
  // The script's answers are read in the order the cases were sent, five numbers for each.
  // Skipping a case without reading its numbers would shift all the later ones.
  for (const Case& c : cases) {
    double deflection = 0, x = 0, y = 0, tangent1 = 0, tangent2 = 0;
    ASSERT_TRUE(output >> deflection >> x >> y >> tangent1 >> tangent2);
    // One reference answer serves both turns, because a left spiral is the mirror image of a right
    // one; only the side vector and the sign of the deflection change.
    for (int turn : {1, -1}) {
      const double azimuth = 40;
      CVxSpiral spiral;
      ASSERT_TRUE(spiral.Compute(start, turn, azimuth, c.startRadius, c.endRadius, c.length));
      const std::string what = std::to_string(c.startRadius) + " " + std::to_string(c.endRadius) + " " +
                               std::to_string(turn);
      const double ax = std::sin(Radians(azimuth)), ay = std::cos(Radians(azimuth));
      // Unit vector square to the start direction, on the side the spiral turns to: azimuth 130
      // for a right turn from 40, and -50 for a left turn.
      const double nx = std::sin(Radians(azimuth + 90 * turn)), ny = std::cos(Radians(azimuth + 90 * turn));
      // The partial spirals do not count as outgoing, even 200 to 800 that flattens out, since
      // neither of their ends is straight.
      const bool outgoing = c.startRadius != 0 && c.endRadius == 0;
      // An outgoing spiral is described from its straight end: its tangents swap.
      const double first = outgoing ? tangent2 : tangent1, second = outgoing ? tangent1 : tangent2;
      // The intersection point lies on the start tangent, so only the first tangent length and the
      // start azimuth are needed.
      const double px = 500 + first * ax, py = 700 + first * ay;
      EXPECT_NEAR(spiral.m_intersection.m_x, px, 1e-9 * c.length) << what;
      EXPECT_NEAR(spiral.m_intersection.m_y, py, 1e-9 * c.length) << what;
      // From the intersection point the end is reached along the end tangent, whose direction is
      // the start azimuth turned by the deflection.
      double ex = px + second * std::sin(Radians(azimuth + turn * deflection));
      double ey = py + second * std::cos(Radians(azimuth + turn * deflection));
      // Where the reference frame starts at the spiral's own start, the end comes straight from x
      // along the tangent and y across it, which checks it independently of the tangent lengths.
      // For an outgoing spiral x and y belong to the other end, so the route over the intersection
      // point stays.
      if (!outgoing) ex = 500 + x * ax + y * nx, ey = 700 + x * ay + y * ny;
      EXPECT_NEAR(spiral.m_end.m_x, ex, 1e-9 * c.length) << what;
      EXPECT_NEAR(spiral.m_end.m_y, ey, 1e-9 * c.length) << what;
    }
  }
  CVxSpiral refused;
  EXPECT_FALSE(refused.Compute(start, 1, 0, 0, 0, 100)) << "no radius";
  EXPECT_FALSE(refused.Compute(start, 1, 0, 0, 100, -1)) << "negative length";
  EXPECT_FALSE(refused.Compute(start, 0, 0, 0, 100, 50)) << "no turn";
}

// Gives the array as an object of the caller's own, because BuildFromVertices changes it: an open
// outline comes back with its closing vertex added.
CArrayFixed<CTriVertex> Vertices(const std::vector<CTriVertex>& points) {
  CArrayFixed<CTriVertex> vertices;
  for (const CTriVertex& p : points) vertices.Add(p);
  return vertices;
}

TEST_F(EngineGeometry, BoundariesCloseOnceAndTellInsideFromOutside) {
  struct Case {
    const char* what;
    std::vector<CTriVertex> points;
    int count;  // after building
  } cases[] = {
      {"closed already", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 1}}, 4},
      {"open", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}}, 4},
      {"differing in z only", {{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 0, 2}}, 5},
  };
  for (const Case& c : cases) {
    CArrayFixed<CTriVertex> vertices = Vertices(c.points);
    ZtRefPtr<CVxSarnic> region(new CVxSarnic);
    EXPECT_TRUE(region->BuildFromVertices(vertices)) << c.what;
    // The closing test compares z as well. Three open points become 4, a repeated first point
    // stays at 4, and a last point that differs only in z is not a repeat, so a fifth is added.
    EXPECT_EQ(vertices.GetSize(), c.count) << c.what;
    // The outline is the triangle below the diagonal from (0, 0) to (10, 10): (8, 2) lies under
    // the diagonal, (2, 8) above it, and (10, 5) on the right edge.
    EXPECT_TRUE(region->ContainsPoint(8, 2)) << c.what;
    EXPECT_TRUE(region->ContainsPoint(10, 5)) << c.what << ": on the outline counts as inside";
    EXPECT_FALSE(region->ContainsPoint(2, 8)) << c.what;
  }
  // A region that was never built contains nothing, and one vertex is too few to build from.
  CVxSarnic none;
  EXPECT_FALSE(none.ContainsPoint(0, 0));
  CArrayFixed<CTriVertex> one = Vertices({{0, 0, 0}});
  EXPECT_FALSE(none.BuildFromVertices(one));
}

// A chain of a line north, a clockwise arc and a spiral out of it.
ZtRefPtr<CVxSarnic> LineArcSpiral() {
  ZtRefPtr<CVxSarnic> chain(new CVxSarnic);
  CVxPoint start(100, 100), lineEnd(100, 200);
  // EXPECT is used here because the ASSERT macros return without a value, which a function with a
  // result cannot do.
  EXPECT_TRUE(chain->AddPoint(start));
  EXPECT_TRUE(chain->AddLine(lineEnd));
  CVxCurve curve;
  EXPECT_TRUE(curve.Compute(lineEnd, 1, 0, 150, 120));
  EXPECT_TRUE(chain->AddCurve(curve));
  CVxSpiral spiral;
  // The spiral must start in the direction the arc ends in. An arc of 120 on radius 150 turns 0.8
  // rad, which is 45.84 degrees from north, and its radius carries on as the spiral's start
  // radius.
  EXPECT_TRUE(spiral.Compute(curve.m_end, 1, 120 / 150.0 * 180 / kPi, 150, 0, 80));
  EXPECT_TRUE(chain->AddSpiral(spiral));
  return chain;
}

TEST_F(EngineGeometry, DxfPolylineStaysWithinTheLinearisingToleranceAndVerticesGiveEveryNode) {
  const ZtRefPtr<CVxSarnic> chain = LineArcSpiral();
  CPtrArray entities;
  ASSERT_TRUE(chain->ToDxfPolyline(entities));
  ASSERT_EQ(entities.GetSize(), 1);
  // CPtrArray holds untyped pointers, so the cast relies on the polyline being the one entity
  // added.
  auto* line = static_cast<CDxfPLine*>(entities[0]);
  ASSERT_GT(line->GetVertexCount(), 10) << "the arc and the spiral became chords";
  for (int i = 0; i < line->GetVertexCount(); ++i) {
    const CLocation a = line->GetRawVertex(i);
    // The last vertex is paired with itself, so the loop needs no special case at the end.
    const CLocation b = line->GetRawVertex(std::min(i + 1, line->GetVertexCount() - 1));
    // The vertex itself and the middle of the chord after it are tried; on an arc the middle is
    // where a chord strays furthest.
    for (double t : {0.0, 0.5}) {
      int node = 0;
      double station = 0, offset = 0;
      ASSERT_EQ(GM_LocatePointFromSarnic(chain->GetHandle(), a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), &node,
                                         &station, &offset),
                0);
      // The offset is signed by side, hence the absolute value, and 1e-6 leaves room for rounding.
      // On radius 150 a chord of 6 strays 6 * 6 / (8 * 150) = 0.030, so the arc of 120 alone takes
      // about 20 chords.
      EXPECT_LE(std::fabs(offset), 0.030 + 1e-6) << "vertex " << i << " at " << t;
    }
  }
  // The array does not own what its pointers lead to, so the test frees the polyline.
  delete line;

  // Each entry is x, y, elevation and station.
  std::vector<std::array<double, 4>> vertices;
  ASSERT_TRUE(chain->ToVertices(vertices));
  ASSERT_EQ(vertices.size(), 4u) << "one entry per node";
  EXPECT_EQ(vertices[1][0], 100);
  EXPECT_EQ(vertices[1][1], 200);
  EXPECT_EQ(vertices[1][2], kNullValue) << "no elevation: the program's null";
  EXPECT_NEAR(vertices[3][3], 100 + 120 + 80, 1e-9) << "the station of the end";
  // Created but without elements, so there is nothing to draw: the call answers false and leaves
  // the reason in m_status.
  CVxSarnic empty;
  ASSERT_TRUE(empty.Create());
  EXPECT_FALSE(empty.ToDxfPolyline(entities));
  EXPECT_EQ(empty.m_status, 6);
}

// Only the first of the seven parameters is ever needed here: the curve length for kind 9 and the
// radius for kind 8. Kinds 1 and 7 are used without one.
CVxPlineNode* Node(double station, double elevation, int kind, double value = 0) {
  return new CVxPlineNode(station, elevation, nullptr, kind, {value, 0, 0, 0, 0, 0, 0});
}

TEST_F(EngineGeometry, VerticalPolylinesMakeTheirRecordsCurvesAndAlignments) {
  ZtRefPtr<CVxPolyline> single(new CVxPolyline);
  single->AddNode(Node(0, 100, 1));
  EXPECT_FALSE(single->MakeRecord());
  EXPECT_EQ(single->m_status, 12);
  ZtRefPtr<CVxPolyline> pair(new CVxPolyline);
  pair->AddNode(Node(0, 100, 1));
  pair->AddNode(Node(100, 101, 9, 40));
  EXPECT_FALSE(pair->MakeRecord()) << "two nodes need a plain second";
  EXPECT_EQ(pair->m_status, 12);

  // Grades of +2 %, -1 % and +3 %: a 40 m parabola and a curve of radius 2000 (80 m) fit.
  ZtRefPtr<CVxPolyline> profile(new CVxPolyline);
  profile->AddNode(Node(0, 100, 1));
  // The middle grades change by 3 % and then 4 %; 0.04 * 2000 gives the 80 m. The curves cover
  // stations 180 to 220 and 360 to 440, so they do not meet.
  profile->AddNode(Node(200, 104, 9, 40));
  profile->AddNode(Node(400, 102, 8, 2000));
  profile->AddNode(Node(600, 108, 7));
  ASSERT_TRUE(profile->MakeRecord());
  // Nodes count from 0, and the second argument is read by the node's kind: a length for node 1, a
  // radius for node 2. The bound is tight, as 0.01 more on node 1 is refused.
  EXPECT_TRUE(profile->CheckCurve(1, 40));
  EXPECT_TRUE(profile->CheckCurve(2, 2000));
  EXPECT_FALSE(profile->CheckCurve(1, 40.01));
  ASSERT_TRUE(profile->SetStartStation(1000));
  ASSERT_TRUE(profile->SaveAsVerticalAlignment(u"Main road", false));
  int alignment = 0, record = 0, first = 0, count = 0;
  ASSERT_EQ(GM_GetValIndex("Main road", &alignment), 0);
  ASSERT_EQ(GM_GetVal(alignment, &record, &first, &count), 0);
  EXPECT_EQ(record, profile->GetRecord());
  EXPECT_EQ(count, 4);

  // Saved again under the name with the replace flag: the same alignment, the new record, the
  // old record gone.
  ZtRefPtr<CVxPolyline> again(new CVxPolyline);
  again->AddNode(Node(0, 90, 1));
  again->AddNode(Node(300, 93, 7));
  ASSERT_TRUE(again->MakeRecord());
  ASSERT_TRUE(again->SaveAsVerticalAlignment(u"Main road", true));
  int replaced = 0;
  ASSERT_EQ(GM_GetValIndex("Main road", &replaced), 0);
  EXPECT_EQ(replaced, alignment);
  ASSERT_EQ(GM_GetVal(alignment, &record, &first, &count), 0);
  EXPECT_EQ(record, again->GetRecord());
  // A nonzero answer means the old record no longer exists. A vertical alignment keeps its index
  // on replacement but moves to another record, so a record number kept from before must not be
  // used again.
  EXPECT_NE(GM_ValidRec(profile->GetRecord(), 0), 0);
}

TEST_F(EngineGeometry, HorizontalAlignmentsSavedByNameAndReplacedInPlace) {
  const ZtRefPtr<CVxSarnic> chain = LineArcSpiral();
  ASSERT_TRUE(chain->SaveAsHorizontalAlignment(u"Centre line", false));
  int alignment = 0;
  ASSERT_EQ(GM_GetHalIndex("Centre line", &alignment), 0);
  double start = 0;
  int state = 0, value = 0, record = 0;
  char name[17] = {};
  ASSERT_EQ(GM_GetHal(alignment, &start, &state, &value, &record, name), 0);
  EXPECT_EQ(record, chain->m_record);

  ZtRefPtr<CVxSarnic> other(new CVxSarnic);
  CVxPoint a(0, 0), b(50, 50);
  ASSERT_TRUE(other->AddPoint(a));
  ASSERT_TRUE(other->AddLine(b));
  ASSERT_TRUE(other->SaveAsHorizontalAlignment(u"Centre line", true));
  int replaced = 0, replacedRecord = 0;
  ASSERT_EQ(GM_GetHalIndex("Centre line", &replaced), 0);
  EXPECT_EQ(replaced, alignment);
  ASSERT_EQ(GM_GetHal(alignment, &start, &state, &value, &replacedRecord, name), 0);
  EXPECT_EQ(replacedRecord, record) << "the record is rewritten in place";
  ZtRefPtr<CVxSarnic> back(new CVxSarnic);
  // Reading into a new object shows what the engine now stores under the record: the two nodes of
  // the line instead of the chain's four.
  ASSERT_TRUE(back->FromRecord(record));
  std::vector<std::array<double, 4>> vertices;
  ASSERT_TRUE(back->ToVertices(vertices));
  EXPECT_EQ(vertices.size(), 2u);
  EXPECT_FALSE(back->FromRecord(999999));
  EXPECT_EQ(back->m_status, 4);
  // The chain is 300 long, so 250 is on it and 400 is not. Its saved record now holds a line only
  // 70.7 long, so the chain answers from its own geometry and not from that record.
  EXPECT_TRUE(chain->IsStationValid(250));
  EXPECT_FALSE(chain->IsStationValid(400));
  EXPECT_EQ(chain->m_status, 11);
}

TEST(EngineUnits, LengthsAreasAndVolumesForEveryUnitWithNullsBothWays) {
  CEngineContext context;
  ASSERT_TRUE(context.Create(60000));
  struct Case {
    int units;
    double factor;
    int code;
    double length, area, volume;  // one engine unit in metres, square metres, cubic metres
  } cases[] = {
      {1, 0.3048, kEngineUnitMetres, 1, 1, 1},
      {0, 0.3048, kEngineUnitFeet, 0.3048, 0.09290304, 0.028316846592000004},
      {0, 0.30480060960121924, kEngineUnitSurveyFeet, 0.30480060960121924, 0.09290341161327487, 0.02831701649375917},
  };
  for (const Case& c : cases) {
    // The units flag decides first: with 1 the foot factor is ignored, as the first row shows.
    // With 0 the factor alone tells the two feet apart.
    ASSERT_EQ(GM_SetProjectUnits(c.units, nullptr, nullptr), 0);
    ASSERT_EQ(GM_SetConversionFactors(0, c.factor, 1, 1), 0);
    EXPECT_EQ(GetEngineUnitCode(), c.code);
    // Ten survey feet and ten international feet differ by about 0.000006 m, far more than the
    // tolerance, so mixing up the two would fail.
    EXPECT_NEAR(EngineLengthToMetres(10), 10 * c.length, 1e-12) << c.code;
    EXPECT_NEAR(MetresToEngineLength(10 * c.length), 10, 1e-12) << c.code;
    EXPECT_NEAR(EngineAreaToSquareMetres(10), 10 * c.area, 1e-12) << c.code;
    EXPECT_NEAR(EngineVolumeToCubicMetres(10), 10 * c.volume, 1e-12) << c.code;
    // Nulls are compared exactly, because a null must be exchanged for the other side's null and
    // never scaled like a length.
    EXPECT_EQ(MetresToEngineLength(kNullValue), kEngineNullValue) << c.code;
    EXPECT_EQ(EngineLengthToMetres(kEngineNullValue), kNullValue) << c.code;
    EXPECT_EQ(EngineAreaToSquareMetres(kEngineNullValue), kNullValue) << c.code;
    EXPECT_EQ(EngineVolumeToCubicMetres(kEngineNullValue), kNullValue) << c.code;
  }
}

TEST(EngineContexts, AreSizedMetricWithTheirLinkSettingsAndFailThroughTheEnginesLimits) {
  {
    // The inner block ends the context's life before the check that follows it.
    CEngineContext context;
    ASSERT_TRUE(context.Create(60000));
    EXPECT_TRUE(context.IsCreated());
    int points = 0, others = 0, third = 0, units = 0;
    ASSERT_EQ(GM_GetMaxObjects(&points, &others, &third), 0);
    EXPECT_EQ(points, 60000);
    EXPECT_EQ(others, 60000);
    ASSERT_EQ(GM_GetProjectUnits(&units, nullptr, nullptr), 0);
    EXPECT_EQ(units, 1);
    double d1 = 0, d2 = 0, d3 = 0;
    int i1 = 0;
    ASSERT_EQ(GM_GetLinkSettings(&d1, &d2, &d3, &i1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(d3, 0.3);
    EXPECT_EQ(i1, 1);
  }
  // With no outputs asked for, this call serves as a plain test of whether any context is current.
  EXPECT_EQ(GM_GetMaxObjects(nullptr, nullptr, nullptr), GM_E_NO_CONTEXT) << "gone with its holder";

  CEngineContext tooLarge;
  EXPECT_FALSE(tooLarge.Create(GM_OBJECT_CEILING + 1));
  EXPECT_EQ(tooLarge.GetErrorText(), kEngineTextLimits);
  EXPECT_FALSE(tooLarge.IsCreated());
  EXPECT_EQ(GM_GetMaxObjects(nullptr, nullptr, nullptr), GM_E_NO_CONTEXT) << "the failed context is destroyed";
}

TEST(EngineNames, EightyBytesAtMostCutAtACharacterBoundary) {
  // The code page table is shared by the whole process, so the test sets it at the start and puts
  // it back at the end.
  ResetCodePageTable(marvek::ProgramCodePageTable());
  char buffer[kEngineNameSize];
  const std::string eighty(80, 'a');
  ToEngineName(CString(std::u16string(80, u'a').c_str()), buffer);
  EXPECT_EQ(std::string(buffer), eighty);
  ToEngineName(CString(std::u16string(81, u'a').c_str()), buffer);
  EXPECT_EQ(std::string(buffer), eighty) << "81 characters are cut to 80";

  // Code page 932 through the program's table: "a" then double-byte characters; the 40th would
  // end at byte 81, so it is left out whole.
  const auto folder = marvek::testing::TempDir();
  // The unnamed stream closes at the end of the statement, so the file is complete before the
  // table is loaded from it.
  std::ofstream(folder / "cp932.txt") << "0x61,0x0061,\n0x82A0,0x3042,\n";
  ASSERT_TRUE(marvek::LoadProgramCodePageTable(folder, u"932"));
  ToEngineName(CString((u"a" + std::u16string(45, u'\u3042')).c_str()), buffer);
  // One byte for "a" and 39 characters of two bytes make 79.
  EXPECT_EQ(std::strlen(buffer), 79u);
  // A plain char may be signed, in which case 0x82 would compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(buffer[77]), 0x82);
  EXPECT_EQ(static_cast<unsigned char>(buffer[78]), 0xA0);
  ResetCodePageTable(marvek::ProgramCodePageTable());
}

// The engine project writer is a plain function pointer that cannot carry state, so the recorded
// paths live in a global.
std::vector<std::string> gWritten;
int RecordWrite(int, const char* path, int* out) {
  gWritten.emplace_back(path);
  *out = 0;
  return 0;
}

TEST(EngineProjects, AreWrittenOnlyWithTheMarkerBesideTheProgram) {
  // Declared first and therefore released last, after the marker has been removed again.
  const ProgramFolderLock lock;
  const std::filesystem::path marker = marvek::ProgramFolder() / "EnablePROFileOutput.txt";
  ASSERT_FALSE(std::filesystem::exists(marker)) << "left behind by another run";
  CEngineContext context;
  ASSERT_TRUE(context.Create(1000));
  const EngineProjectWriter old = SetEngineProjectWriter(&RecordWrite);
  gWritten.clear();
  WriteEngineProjectIfEnabled(u"StockPile_DepressionVolume.pro");
  EXPECT_TRUE(gWritten.empty());
  // An empty file is enough. The call before it wrote nothing and the one after it writes, so the
  // marker is looked for at each call.
  std::ofstream(marker).close();
  WriteEngineProjectIfEnabled(u"StockPile_DepressionVolume.pro");
  WriteEngineProjectIfEnabled(u"");
  // The marker and the writer are put back before the result is compared, so nothing of this test
  // reaches the next.
  std::filesystem::remove(marker);
  SetEngineProjectWriter(old);
  EXPECT_EQ(gWritten, std::vector<std::string>{"StockPile_DepressionVolume.pro"});
}

}  // namespace
