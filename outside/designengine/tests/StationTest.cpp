// Stations of horizontal alignments: equations and zones, places and normals along lines, arcs and
// spirals, station and offset of points (against a scipy reference), profiles evaluated by hand.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/EngineModel.h"
#include "outside/designengine/tests/AlignmentBuilder.h"
#include "outside/designengine/tests/EngineTestSupport.h"
#include "outside/sarnic/Sarnic.h"
#include "outside/ternix/Ternix.h"
#include "platform/testing/TestSupport.h"

namespace marvek::designengine::testing {
namespace {

using Stations = EngineTest;
using Profiles = EngineTest;

// Puts station equations on an alignment through the model, as a project read from a file has them.
void SetEquations(int alignment, std::vector<StationEquation> equations) {
  // The model is reached directly here, so the engine lock is held until the function returns. The
  // list replaces the equations the alignment had; each pair is the back station, then the ahead
  // station.
  auto lock = Engine::Lock();
  ASSERT_EQ(Engine::Current()->SetStationEquations(alignment, std::move(equations)), Result::Ok);
}

// A straight alignment north from (0, 0), 1000 long from station 1000, with a gap at 1200 (ahead
// 1250) and an overlap at 1500 (ahead 1400): zone 1 ends at length 1200, zone 2 runs 1250..1500
// (lengths 1200..1450), zone 3 from 1400 on (length 1450).
class Equations : public EngineTest {
 protected:
  // The base class's set-up runs first, since the alignment is saved into what it prepares. The
  // element is two curvatures, a turn and a length, so zeros for the curvatures make a line.
  void SetUp() override {
    EngineTest::SetUp();
    m_alignment = SaveAlignment("MAIN", 0, 0, 0, 1000, {{0, 0, 1, 1000}});
    ASSERT_GE(m_alignment, 0);
    SetEquations(m_alignment, {{1200, 1250}, {1500, 1400}});
  }
  // Alignment numbers may be 0, so -1 stands for none.
  int m_alignment = -1;
};

TEST_F(Equations, LengthsAndStationsConvertZoneByZone) {
  struct Case {
    double length, station;
    int zone;
  } cases[] = {{1000, 1000, 1}, {1199.5, 1199.5, 1}, {1200, 1250, 2}, {1300, 1350, 2},
               {1449.75, 1499.75, 2}, {1450, 1400, 3}, {1460, 1410, 3}, {1999, 1949, 3}};
  // A length is counted from the start station, so the alignment begins at length 1000. Length
  // 1300 is 100 into zone 2, which opens at station 1250: 1350. Length 1460 is 10 into zone 3:
  // 1410. A length exactly at an equation belongs to the zone that starts there.
  for (const Case& c : cases) {
    double station = 0, length = 0;
    int zone = -1;
    ASSERT_EQ(GM_LengthToStationHal(c.length, m_alignment, &station, &zone), 0) << c.length;
    EXPECT_EQ(station, c.station) << c.length;
    EXPECT_EQ(zone, c.zone) << c.length;
    ASSERT_EQ(GM_StationToLengthHal(station, zone, m_alignment, &length), 0) << c.length;
    EXPECT_EQ(length, c.length) << "round trip";
  }
  // Equations are indexed from 0 while zones count from 1, so index 1 is the second equation and 2
  // is past the end. Its length is 1200 plus the 250 of zone 2, from 1250 to 1500.
  int count = -1;
  double back = 0, ahead = 0, at = 0;
  ASSERT_EQ(GM_GetNumberEquations(m_alignment, &count), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(GM_GetStationEquation(m_alignment, 1, &back, &ahead, &at), 0);
  EXPECT_EQ(back, 1500);
  EXPECT_EQ(ahead, 1400);
  EXPECT_EQ(at, 1450);
  EXPECT_EQ(GM_GetStationEquation(m_alignment, 2, &back, &ahead, &at), GM_E_NOT_FOUND);
}

TEST_F(Equations, StationsOnEitherSideOfEachEquation) {
  // The back station ends its zone and the ahead station starts the next: both name the
  // equation's place; the stations of the gap belong to no zone; the overlap's to two.
  struct Case {
    // Station 1450 lies in the overlap: in zone 2 it is 200 past 1250, length 1400, and in zone 3
    // it is 50 past 1400, length 1500. Zone 1 has no lower end, so 900 is taken there.
    double station;
    int zone;
    double length;  // NAN: refused
  } cases[] = {{1200, 1, 1200}, {1250, 2, 1200}, {1225, 1, NAN}, {1225, 2, NAN}, {1249.99, 2, NAN},
               {1500, 2, 1450}, {1400, 3, 1450}, {1450, 2, 1400}, {1450, 3, 1500}, {1399, 3, NAN},
               {1501, 2, NAN},  {900, 1, 900},   {1300, 4, NAN},  {1300, 0, NAN}};
  for (const Case& c : cases) {
    double length = -1;
    const int result = GM_StationToLengthHal(c.station, c.zone, m_alignment, &length);
    // NaN compares unequal to itself, so the refused cases are told apart with isnan. The -1 put
    // in beforehand shows that a refusal leaves the output alone.
    if (std::isnan(c.length)) {
      EXPECT_EQ(result, GM_E_ARGUMENT) << c.station << " zone " << c.zone;
      EXPECT_EQ(length, -1) << "untouched";
    } else {
      ASSERT_EQ(result, 0) << c.station << " zone " << c.zone;
      EXPECT_EQ(length, c.length) << c.station << " zone " << c.zone;
    }
  }
}

TEST_F(Equations, EveryLengthConvertsEvenBeyondTheEnds) {
  // The template walk starts at the lowest double; lengths past the end stay in the last zone.
  struct Case {
    // At the largest doubles the shift of 50 between length and station is lost in rounding, so
    // the way back still gives the same value. Length 2500 becomes station 2450 in zone 3 and
    // returns exactly.
    double length;
    int zone;
  } cases[] = {{-DBL_MAX, 1}, {-INFINITY, 1}, {-5, 1}, {2500, 3}, {DBL_MAX, 3}, {INFINITY, 3}};
  for (const Case& c : cases) {
    double station = 0, back = 0;
    int zone = -1;
    ASSERT_EQ(GM_LengthToStationHal(c.length, m_alignment, &station, &zone), 0) << c.length;
    EXPECT_EQ(zone, c.zone) << c.length;
    ASSERT_EQ(GM_StationToLengthHal(station, zone, m_alignment, &back), 0) << c.length;
    EXPECT_EQ(back, c.length);
  }
  // Infinite lengths are accepted, but NaN and the GM_NULL marker are not lengths and are refused.
  // An unknown alignment has an error code of its own.
  double station = 0;
  int zone = 0;
  EXPECT_EQ(GM_LengthToStationHal(NAN, m_alignment, &station, &zone), GM_E_ARGUMENT);
  EXPECT_EQ(GM_LengthToStationHal(GM_NULL, m_alignment, &station, &zone), GM_E_ARGUMENT);
  EXPECT_EQ(GM_LengthToStationHal(0, m_alignment + 100, &station, &zone), GM_E_NOT_FOUND);
}

TEST_F(Equations, RoundTripsAreExactForAwkwardValues) {
  // Stations and lengths in one binade (1024 to 2048): every round trip gives the length back.
  SetEquations(m_alignment, {{1200.1, 1250.3}, {1500.7, 1400.9}});
  std::mt19937_64 random(7);
  // From 1024 on, the stations stay in the binade too: zone 2 adds 50.2 and ends at 1500.7, and
  // zone 3 takes off 49.6, so that length 2047 becomes about 1997.4.
  std::uniform_real_distribution<double> lengths(1024, 2047);
  for (int i = 0; i < 2000; ++i) {
    const double length = lengths(random);
    double station = 0, back = 0;
    int zone = 0;
    ASSERT_EQ(GM_LengthToStationHal(length, m_alignment, &station, &zone), 0);
    ASSERT_EQ(GM_StationToLengthHal(station, zone, m_alignment, &back), 0) << length;
    ASSERT_EQ(back, length);
  }
  // Where a station needs a coarser spacing than its length, it keeps it to the station's last bit.
  SetEquations(m_alignment, {{1010, 3000}});
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 1522 to 2033.5 and their stations from 3512 to 4023.5. Doubles above 2048
    // lie twice as far apart as those below, so the last bit of a length can be lost.
    const double length = 1010 + lengths(random) / 2;
    double station = 0, back = 0;
    int zone = 0;
    ASSERT_EQ(GM_LengthToStationHal(length, m_alignment, &station, &zone), 0);
    ASSERT_EQ(GM_StationToLengthHal(station, zone, m_alignment, &back), 0) << length;
    // The bound is the distance from the station to the next double, one unit in its last place.
    ASSERT_LE(std::fabs(back - length), std::nextafter(station, INFINITY) - station);
  }
}

TEST_F(Equations, EquationsMustLieInRisingLengths) {
  // The lock is held for the whole test because the context is used directly through a reference.
  auto lock = Engine::Lock();
  Context& c = *Engine::Current();
  EXPECT_EQ(c.SetStationEquations(m_alignment, {{900, 1000}}), Result::Argument) << "before the start";
  // Zone 2 would open at station 1250 and end at back station 1250, so it would have no length.
  EXPECT_EQ(c.SetStationEquations(m_alignment, {{1200, 1250}, {1250, 1300}}), Result::Argument) << "a zone of nothing";
  EXPECT_EQ(c.SetStationEquations(m_alignment, {{1200, GM_NULL}}), Result::Argument);
  EXPECT_EQ(c.SetStationEquations(m_alignment + 7, {}), Result::NotFound);
}

// ---- places and normals along the alignment ----------------------------------------------------

// Runs the scipy reference over `input`; one output line per query.
std::vector<std::string> RunReference(const std::string& input) {
  // The input goes through a file in the temporary directory to the script's standard input. The
  // file name is fixed, so a later call overwrites it.
  const auto path = marvek::testing::WriteFile(marvek::testing::TempDir() / "alignment_cases.txt", input);
  int status = -1;
  const std::string script = (marvek::testing::SourceDir() / "scripts" / "alignment_reference.py").string();
  const std::string output = marvek::testing::RunCommand("/usr/bin/python3 '" + script + "' < '" + path.string() + "'", status);
  // A failed run is recorded but the lines are still returned, so callers must compare their
  // number with the queries before indexing.
  EXPECT_EQ(status, 0) << output;
  std::vector<std::string> lines;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Writes the alignment line and one line for each element in the form the reference script reads.
// Queries are appended straight after, so the text has to end with a line break.
std::string Describe(double x, double y, double azimuth, double start, const std::vector<Element>& elements) {
  std::ostringstream out;
  // 17 significant digits bring a double back unchanged from text; fewer would hand the reference
  // a slightly different alignment.
  out.precision(17);
  out << "alignment " << x << " " << y << " " << azimuth << " " << start << "\n";
  for (const Element& e : elements) out << "element " << e.k1 << " " << e.k2 << " " << e.turn << " " << e.length << "\n";
  return out.str();
}

// Line, entry spiral, clockwise arc, spiral between two arcs, counter-clockwise arc, exit spiral,
// line: every kind of element, both turns, radii of 100 m or more.
const std::vector<Element>& Mixed() {
  // Each element is start curvature, end curvature, turn (1 clockwise, -1 counter-clockwise) and
  // length. A curvature is one over the radius, 0 for a line. Each element starts with the
  // curvature the one before ended with, and the lengths add up to 1020.
  static const std::vector<Element> elements = {
      {0, 0, 1, 120},        {0, 1 / 300.0, 1, 80},    {1 / 300.0, 1 / 300.0, 1, 150}, {1 / 300.0, 1 / 150.0, 1, 60},
      {1 / 150.0, 1 / 150.0, 1, 90}, {1 / 150.0, 0, 1, 70}, {0, 0, 1, 50},
      {0, 1 / 200.0, -1, 70}, {1 / 200.0, 1 / 200.0, -1, 160}, {1 / 200.0, 0, -1, 70}, {0, 0, 1, 100}};
  return elements;
}

TEST_F(Stations, PlacesAndRightNormalsAgreeWithTheIntegratedReference) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy.integrate"), "python3-scipy is not installed");
  const double start = 1000;
  const int sarnic = BuildAlignment(2000, 5000, 35, Mixed());
  ASSERT_NE(sarnic, 0);
  double total = 0;
  ASSERT_EQ(GM_GetHeaderSarnic(sarnic, nullptr, nullptr, &total, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr),
            0);
  int copy = 0, record = 0;
  // The polyline is stored as a record and computed back from it with a start of 1000, so that the
  // copy is addressed by lengths from 1000 on while the first one is not.
  ASSERT_EQ(GM_SarnicToRec(sarnic, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, &record), 0);
  double first = start, end = 0;
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &first, &end, &copy), 0) << "made with the alignment's start";
  std::vector<double> lengths;
  // The step of 7.3 lets the samples fall at uneven places within the elements. It does not land
  // on the end of 1020, so that one is added by itself.
  for (double s = 0; s <= total; s += 7.3) lengths.push_back(start + s);
  lengths.push_back(start + total);
  std::string input = Describe(2000, 5000, 35, start, Mixed());
  std::ostringstream queries;
  queries.precision(17);
  for (double l : lengths) queries << "at " << l << "\n";
  const auto expected = RunReference(input + queries.str());
  ASSERT_EQ(expected.size(), lengths.size());
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    double ex, ey, nx, ny, x, y, station, dx, dy;
    std::istringstream(expected[i]) >> ex >> ey >> nx >> ny;
    ASSERT_EQ(GM_LocateStationOnSarnic(copy, lengths[i], &x, &y, &station, &dx, &dy), 0) << lengths[i];
    EXPECT_NEAR(x, ex, 1e-6) << lengths[i];
    EXPECT_NEAR(y, ey, 1e-6) << lengths[i];
    // Directions are compared as angles, which bounds the turn of the normal itself; its length of
    // 1 is checked apart.
    EXPECT_NEAR(std::atan2(dy, dx), std::atan2(ny, nx), 1e-9) << lengths[i];
    EXPECT_NEAR(std::hypot(dx, dy), 1, 1e-12);
    EXPECT_EQ(station, lengths[i]);
  }
  GM_DeleteSarnic(sarnic);
  GM_DeleteSarnic(copy);
}

TEST_F(Stations, LengthsOnAPolylineStartingAt1000AreItsOwnStations) {
  // Line north 100, clockwise arc R 100 through 90 degrees, entry spiral to R 200 counter-clockwise.
  const int sarnic = BuildAlignment(0, 0, 0, {{0, 0, 1, 100}, {0.01, 0.01, 1, 50 * M_PI}, {0, 0.005, -1, 60}});
  ASSERT_NE(sarnic, 0);
  double start = 1000, end = 0;
  int record = 0, moved = 0;
  ASSERT_EQ(GM_SarnicToRec(sarnic, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, &record), 0);
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &moved), 0);
  struct Case {
    double length, x, y, dx, dy;
  } cases[] = {
      {1050, 0, 50, 1, 0},                                                        // line north: right is east
      {1100 + 25 * M_PI, 100 - 100 * std::cos(M_PI / 4), 100 + 100 * std::sin(M_PI / 4), std::sqrt(0.5),
       -std::sqrt(0.5)},                                                          // arc at 45 degrees
      {1100 + 50 * M_PI, 100, 200, 0, -1},                                        // arc's end, heading east
  };
  // Halfway round the arc, at 25 * pi, the place is about (29.29, 170.71). The heading is
  // north-east there, so the right normal points south-east.
  for (const Case& c : cases) {
    double x, y, station, dx, dy;
    ASSERT_EQ(GM_LocateStationOnSarnic(moved, c.length, &x, &y, &station, &dx, &dy), 0) << c.length;
    EXPECT_NEAR(x, c.x, 1e-9) << c.length;
    EXPECT_NEAR(y, c.y, 1e-9) << c.length;
    EXPECT_NEAR(dx, c.dx, 1e-12) << c.length;
    EXPECT_NEAR(dy, c.dy, 1e-12) << c.length;
    EXPECT_EQ(station, c.length);
  }
  // The counter-clockwise spiral turns the tangent from east toward north by L k / 2; the normal
  // stays right of it.
  double x, y, station, dx, dy;
  ASSERT_EQ(GM_LocateStationOnSarnic(moved, 1100 + 50 * M_PI + 60, &x, &y, &station, &dx, &dy), 0);
  // Curvature grows evenly from 0 to 0.005 over 60, so the tangent turns by the mean curvature
  // times the length: 0.15 radians. The right normal of (cos, sin) is (sin, -cos).
  const double turned = 60 * 0.005 / 2;
  EXPECT_NEAR(dx, std::sin(turned), 1e-12);
  EXPECT_NEAR(dy, -std::cos(turned), 1e-12);
  EXPECT_EQ(GM_LocateStationOnSarnic(moved, 999, &x, &y, &station, &dx, &dy), GM_E_ARGUMENT) << "before its start";
  GM_DeleteSarnic(sarnic);
  GM_DeleteSarnic(moved);
}

TEST_F(Stations, StationAndOffsetOfRandomPointsAgreeWithTheReference) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("scipy.optimize"), "python3-scipy is not installed");
  const double start = 500;
  const int alignment = SaveAlignment("MIXED", 2000, 5000, 35, start, Mixed());
  ASSERT_GE(alignment, 0);
  double total = 0;
  for (const Element& e : Mixed()) total += e.length;
  // Points within 50 m of the alignment, and a few before its start and past its end.
  std::mt19937_64 random(1234);
  // The offsets stay well below the smallest radius, 150, so no point reaches the centre of an
  // arc, where the foot would no longer be unique.
  std::uniform_real_distribution<double> along(-30, total + 30), across(-50, 50);
  int copy = 0, record = 0;
  ASSERT_EQ(GM_GetHal(alignment, nullptr, nullptr, nullptr, &record, nullptr), 0);
  double first = start;
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &first, nullptr, &copy), 0);
  std::vector<std::array<double, 2>> points;
  std::ostringstream queries;
  queries.precision(17);
  while (points.size() < 1000) {
    const double s = along(random), o = across(random);
    double x, y, station, nx, ny;
    // Locating refuses lengths before the start, so the drawn length is clamped to the ends and
    // the rest is added along the tangent afterwards.
    ASSERT_EQ(GM_LocateStationOnSarnic(copy, start + std::clamp(s, 0.0, total), &x, &y, &station, &nx, &ny), 0);
    // Signed: negative before the start, positive past the end, 0 between. With s = -10 the point
    // moves 10 back from the start along the tangent.
    const double beyond = s < 0 ? s : s > total ? s - total : 0;
    // Beyond an end the point lies on the extended tangent's side.
    x += o * nx - beyond * ny;  // the forward tangent is the normal turned left
    y += o * ny + beyond * nx;
    points.push_back({x, y});
    queries << "locate " << x << " " << y << "\n";
  }
  GM_DeleteSarnic(copy);
  const auto expected = RunReference(Describe(2000, 5000, 35, start, Mixed()) + queries.str());
  // The loop below indexes the lines by point, so a missing line must stop the test here.
  ASSERT_EQ(expected.size(), points.size());
  int refused = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    double offset = 0, station = 0;
    int zone = 0;
    const int result = GM_LocatePointSarnicHal(points[i][0], points[i][1], alignment, &offset, &station, &zone);
    // The reference writes "none" for a point without a foot on the alignment, and the engine must
    // then refuse it and not answer with the nearest end.
    if (expected[i] == "none") {
      EXPECT_EQ(result, GM_E_ARGUMENT) << i << ": " << points[i][0] << " " << points[i][1];
      ++refused;
      continue;
    }
    double expectedStation = 0, expectedOffset = 0;
    std::istringstream(expected[i]) >> expectedStation >> expectedOffset;
    ASSERT_EQ(result, 0) << i << ": " << points[i][0] << " " << points[i][1];
    EXPECT_NEAR(station, expectedStation, 0.001) << i;
    EXPECT_NEAR(offset, expectedOffset, 0.001) << i;
    EXPECT_EQ(zone, 1);
  }
  // The draw covers 30 beyond either end of 1020, so about 60 in 1080, some 56 of the 1000 points,
  // lie beyond. The bounds are wide, but they catch a run in which nothing or far too much is
  // refused.
  EXPECT_GT(refused, 5) << "some points lay beyond the ends";
  EXPECT_LT(refused, 100);
}

TEST_F(Stations, FeetOnAStraightAlignmentWithEquationsByHand) {
  const int alignment = SaveAlignment("EAST", 100, 200, 90, 0, {{0, 0, 1, 300}});
  ASSERT_GE(alignment, 0);
  SetEquations(alignment, {{100, 1000}});
  struct Case {
    double x, y;
    int result;
    double offset, station;
    int zone;
  } cases[] = {{150, 210, 0, -10, 50, 1},  {250, 190, 0, 10, 1050, 2}, {200, 200, 0, 0, 1000, 2},
               {99, 200, GM_E_ARGUMENT, 0, 0, 0}, {401, 150, GM_E_ARGUMENT, 0, 0, 0}, {400, 150, 0, 50, 1200, 2}};
  // Heading east, right is south: (250, 190) has offset 10, and its length 150 is 50 past the
  // equation, station 1050 in zone 2. (200, 200) falls on the equation and gets the ahead station.
  // (400, 150) has its foot on the very end, which still counts; 401 does not.
  for (const Case& c : cases) {
    double offset = -1, station = -1;
    int zone = -1;
    EXPECT_EQ(GM_LocatePointSarnicHal(c.x, c.y, alignment, &offset, &station, &zone), c.result) << c.x << " " << c.y;
    // A refused point has no outputs to compare.
    if (c.result != 0) continue;
    EXPECT_NEAR(offset, c.offset, 1e-12) << c.x;
    EXPECT_NEAR(station, c.station, 1e-12) << c.x;
    EXPECT_EQ(zone, c.zone) << c.x;
  }
}

TEST_F(Stations, AnAlignmentWithoutElementsIsMarkedSo) {
  // Two points at one place leave no element between them. Saving still succeeds, and the state
  // read back, 1, is what tells this alignment from a usable one.
  const double pairs[] = {10, 10, 10, 10};
  int record = 0, alignment = -1, state = -1;
  ASSERT_EQ(GM_NewPlineRec(0, 0, 2, pairs, &record), 0);
  ASSERT_EQ(GM_PutRecName(record, 81, "DOT"), 0);
  ASSERT_EQ(GM_SaveHal(record, 0, &alignment), 0);
  ASSERT_EQ(GM_GetHal(alignment, nullptr, &state, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(state, 1);
  const int good = SaveAlignment("LINE", 0, 0, 0, 0, {{0, 0, 1, 10}});
  ASSERT_EQ(GM_GetHal(good, nullptr, &state, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(state, 0);
  double offset = 0, station = 0;
  int zone = 0;
  // The point asked for is the alignment's own place, yet without an element there is no station
  // to give.
  EXPECT_EQ(GM_LocatePointSarnicHal(10, 10, alignment, &offset, &station, &zone), GM_E_ARGUMENT);
}

TEST_F(Stations, SegmentsReadBackWithTheirKindsRadiiAndLengths) {
  const int sarnic = BuildAlignment(0, 0, 0, {{0, 0, 1, 100}, {0, 0.01, 1, 40}, {0.01, 0.01, 1, 30}, {0.01, 0.005, 1, 20}});
  ASSERT_NE(sarnic, 0);
  struct Expected {
    int kind, turn;
    // Curvature 0.01 reads back as radius 100 and 0.005 as 200, while 0 gives radius 0, not
    // infinity. Kinds are 2 for a line, 3 for an arc and 4 for a spiral; a line reports turn 0
    // although it was built with 1.
    double r1, r2, length;
  } expected[] = {{2, 0, 0, 0, 100}, {4, 1, 0, 100, 40}, {3, 1, 100, 100, 30}, {4, 1, 100, 200, 20}};
  for (int node = 1; node <= 4; ++node) {
    SRNC_Segment segment{};
    ASSERT_EQ(SRNC_GetSegmentSarnic(sarnic, node, &segment), 0) << node;
    const Expected& e = expected[node - 1];
    EXPECT_EQ(segment.kind, e.kind) << node;
    EXPECT_EQ(segment.turn, e.turn) << node;
    EXPECT_NEAR(segment.startRadius, e.r1, 1e-9) << node;
    EXPECT_NEAR(segment.endRadius, e.r2, 1e-9) << node;
    EXPECT_NEAR(segment.length, e.length, 1e-9) << node;
    double x, y;
    ASSERT_EQ(GM_SarnicNode(sarnic, node + 1, &x, &y, nullptr, nullptr, nullptr, nullptr), 0);
    // Segment n runs from node n to node n + 1, and its end must be that node's coordinates to the
    // last bit.
    EXPECT_EQ(segment.endX, x);
    EXPECT_EQ(segment.endY, y);
  }
  // Four segments have five nodes. Node 5 exists but starts no segment, which the call reports as
  // 1.
  SRNC_Segment segment{};
  EXPECT_EQ(SRNC_GetSegmentSarnic(sarnic, 5, &segment), 1) << "the last node leaves nothing";
  const double a[2] = {1, 2}, b[2] = {4, 6};
  EXPECT_EQ(GEO_DistanceLine(a, b), 5);
  GM_DeleteSarnic(sarnic);
}

// ---- profiles --------------------------------------------------------------------------------

TEST_F(Profiles, GradesAndCurvesByHand) {
  // Intersection at 100 (50.0), grades +2 % and -1 %, a curve of length 60 or of radius 2000.
  const double curves[][7] = {{60, 0, 0, 0, 0, 0, 0}, {2000, 0, 0, 0, 0, 0, 0}};
  // Code 3 reads the first value as the curve's length, code 5 as its radius. Both describe the
  // same curve, 2000 * 0.03 = 60, from 70 to 130, so one table of results serves for both.
  const int codes[] = {3, 5};
  for (int c = 0; c < 2; ++c) {
    // A vertical is length and elevation in turn. It is made anew for each code, so that the two
    // curves do not end up on one record.
    const int record = MakeVertical({0, 48, 100, 50, 300, 48});
    ASSERT_EQ(GM_PlineAddCurveCp(record, 2, codes[c], curves[c]), 0);
    struct Case {
      double length, elevation, grade;
      int index;
    } cases[] = {{0, 48, 0.02, 1},     {50, 49, 0.02, 1},        {70, 49.4, 0.02, 1},   {100, 49.775, 0.005, 2},
                 {110, 49.8, 0, 2},   {130, 49.7, -0.01, 2},    {300, 48, -0.01, 2}};
    // At 100 the curve is 30 long so far: 49.4 + 0.02 * 30 - 0.03 * 900 / 120 = 49.775. The
    // summit, grade 0, is at 110. The index is still 1 at the curve's start and 2 from the later
    // places on.
    for (const Case& k : cases) {
      double elevation = 0, grade = 0;
      int index = 0;
      ASSERT_EQ(GM_ComputeGradeVal(record, k.length, &index, &elevation, &grade), 0) << k.length;
      EXPECT_NEAR(elevation, k.elevation, 1e-12) << k.length << " code " << codes[c];
      EXPECT_NEAR(grade, k.grade, 1e-12) << k.length;
      EXPECT_EQ(index, k.index) << k.length;
    }
    // Outside the grade points the call succeeds and puts GM_NULL in the elevation, so callers
    // must look at the value and not just at the result.
    double elevation = 0;
    ASSERT_EQ(GM_ComputeGradeVal(record, 300.5, nullptr, &elevation, nullptr), 0);
    EXPECT_EQ(elevation, GM_NULL) << "past the last grade point";
    ASSERT_EQ(GM_ComputeGradeVal(record, -1, nullptr, &elevation, nullptr), 0);
    EXPECT_EQ(elevation, GM_NULL);
  }
}

TEST_F(Profiles, ACurveBetweenClosePointsTakesEffectShortened) {
  // Grade points 40 apart, each with a curve of 60: both are shortened to 40 and meet at 120.
  const int record = MakeVertical({0, 100, 100, 102, 140, 101, 300, 103});
  const double sixty[7] = {60, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(GM_PlineAddCurveCp(record, 2, 3, sixty), 0);
  ASSERT_EQ(GM_PlineAddCurveCp(record, 3, 3, sixty), 0);
  const double g1 = 0.02, g2 = -0.025, g3 = 2.0 / 160;
  // Elevation on a curve, with u counted from its start: the incoming tangent's elevation there,
  // its grade times u, and the change of grade spread over the length 2 * half.
  auto parabola = [](double s, double pvi, double z, double half, double a, double b) {
    const double u = s - (pvi - half);
    return z - a * half + a * u + (b - a) * u * u / (4 * half);
  };
  // The places are the start, middle and end of the curves and both sides of their joint. At 120
  // both parabolas give 101.5, so either may be used there.
  for (double s : {80.0, 95.0, 119.9, 120.0, 125.0, 160.0}) {
    double elevation = 0;
    ASSERT_EQ(GM_ComputeGradeVal(record, s, nullptr, &elevation, nullptr), 0);
    const double expected = s <= 120 ? parabola(s, 100, 102, 20, g1, g2) : parabola(s, 140, 101, 20, g2, g3);
    EXPECT_NEAR(elevation, expected, 1e-12) << s;
  }
  double elevation = 0;
  ASSERT_EQ(GM_ComputeGradeVal(record, 170, nullptr, &elevation, nullptr), 0);
  EXPECT_NEAR(elevation, 101 + g3 * 30, 1e-12) << "back on the tangent";
  EXPECT_EQ(GM_ComputeGradeVal(record + 1, 10, nullptr, &elevation, nullptr), GM_E_NOT_FOUND);
}

TEST_F(Stations, TwoThreadsCallingAtOnce) {
  const int alignment = SaveAlignment("MIXED", 2000, 5000, 35, 0, Mixed());
  ASSERT_GE(alignment, 0);
  SetEquations(alignment, {{300, 350}});
  // Each thread counts failures in an integer of its own, so the counters need no lock, and the
  // total is checked on the main thread.
  auto work = [alignment](int seed, int& failures) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> lengths(0, 1000);
    for (int i = 0; i < 300; ++i) {
      double station = 0, back = 0, offset = 0;
      int zone = 0;
      const double length = lengths(random);
      // The equation shifts stations by 50, which can round the last bit of a length, so the round
      // trip is held to a relative 1e-12 and not to equality.
      if (GM_LengthToStationHal(length, alignment, &station, &zone) != 0 ||
          GM_StationToLengthHal(station, zone, alignment, &back) != 0 || std::fabs(back - length) > 1e-12 * length)
        ++failures;
      // The result is not looked at; the call is there to run alongside the conversions of the
      // other thread.
      GM_LocatePointSarnicHal(2100, 5100, alignment, &offset, &station, &zone);
    }
  };
  int a = 0, b = 0;
  std::thread one(work, 1, std::ref(a)), two(work, 2, std::ref(b));
  // Both threads must be joined before the counters are read, since they write to them through
  // references.
  one.join();
  two.join();
  EXPECT_EQ(a + b, 0);
}

}  // namespace
}  // namespace marvek::designengine::testing
