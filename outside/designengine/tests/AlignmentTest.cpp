// Vertical alignments held as polyline records, and the stores of named alignments.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "outside/designengine/DesignEngine.h"
#include "outside/designengine/tests/EngineTestSupport.h"

namespace marvek::designengine::testing {
namespace {

using VerticalAlignments = EngineTest;
using AlignmentStores = EngineTest;

// Grade points and curves the way the key-in list builds them: three points first, a curve set
// on the second, then points appended with their curves.
TEST_F(VerticalAlignments, GradePointsCurvesAndHeaderReadBack) {
  // The list holds station and elevation in turn, so this record starts with three points; the
  // indices below count from 1.
  const int record = MakeVertical({0.0, 100.0, 120.5, 102.41, 250.0, 98.7});
  const double parabola[7] = {80.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const double circle[7] = {1500.0, 40.0, 1.25, -2.5, 0.0, 0.0, 0.0};
  ASSERT_EQ(GM_PlineMoveCp(120.5, 102.41, record, 2), 0);
  ASSERT_EQ(GM_PlineAddCurveCp(record, 2, 3, parabola), 0);
  // Index 4 is one past the three points, which appends; 5 does the same once there are four.
  ASSERT_EQ(GM_PlineAddCp(400.25, 101.0, record, 4), 0);
  ASSERT_EQ(GM_PlineAddCurveCp(record, 4, 5, circle), 0);
  ASSERT_EQ(GM_PlineAddCp(520.0, 101.5, record, 5), 0);
  // Code 0 with no parameters is a valid way to set no curve: the point reads back as code 1, the
  // same as points that were never given one.
  ASSERT_EQ(GM_PlineAddCurveCp(record, 5, 0, nullptr), 0);
  // Inserting at 2 moves the later points up by one and their curves with them: the parabola set
  // on point 2 is read from point 3 below, the circle from 5.
  ASSERT_EQ(GM_PlineAddCp(60.0, 101.0, record, 2), 0) << "inserted before the second, stations still rising";

  struct Expected {
    double station, elevation;
    int code;
    const double* parameters;
  } expected[] = {{0.0, 100.0, 1, nullptr},     {60.0, 101.0, 1, nullptr},  {120.5, 102.41, 3, parabola},
                  {250.0, 98.7, 1, nullptr},    {400.25, 101.0, 5, circle}, {520.0, 101.5, 1, nullptr}};
  int count = 0;
  ASSERT_EQ(GM_GetRecInfo(record, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(count, 6);
  for (int i = 0; i < count; ++i) {
    double station = 0, elevation = 0, parameters[7] = {};
    int code = -1;
    ASSERT_EQ(GM_PlineGetCp(record, i + 1, &station, &elevation), 0);
    // Both curves read back as set because they fit. The parabola takes 40 either side of 120.5,
    // with 60.5 free before it; the circle, with a grade change of about 0.011, takes about 1500 *
    // 0.011 / 2 = 8 either side of 400.25, with 119.75 free after it.
    ASSERT_EQ(GM_PlineGetCurveCp(record, i + 1, &code, parameters), 0);
    EXPECT_NEAR(station, expected[i].station, 0.001) << i;
    EXPECT_NEAR(elevation, expected[i].elevation, 0.001) << i;
    EXPECT_EQ(code, expected[i].code) << i;
    for (int k = 0; expected[i].parameters != nullptr && k < 7; ++k)
      EXPECT_NEAR(parameters[k], expected[i].parameters[k], 0.001) << i << " " << k;
  }

  int kind = -1;
  double start = 0, second = 0;
  ASSERT_EQ(GM_PlineGetHeader(record, &kind, &start, &second), 0);
  EXPECT_EQ(kind, 1);
  // The start is set to 1000 although the first point is at station 0: the two are not held to
  // agree.
  ASSERT_EQ(GM_PlineSetHeader(record, kind, 1000.0, second), 0);
  ASSERT_EQ(GM_PlineGetHeader(record, &kind, &start, &second), 0);
  EXPECT_EQ(start, 1000.0);
  EXPECT_EQ(GM_PlineSetHeader(record, 0, 1000.0, second), GM_E_ARGUMENT) << "the kind stays";
}

// Curves that would overlap read shortened in proportion until they meet; a curve by radius
// reads the radius that gives its shortened length.
TEST_F(VerticalAlignments, CurvesThatDoNotFitReadShortenedInProportion) {
  const int record = MakeVertical({0, 100, 100, 102, 150, 101, 300, 104, 400, 100});
  // For code 3 the first parameter is a length, half of it on each side of the point; for code 5
  // it is a radius, whose length follows from the grades.
  const double long80[7] = {80}, radius[7] = {20000};
  ASSERT_EQ(GM_PlineAddCurveCp(record, 2, 3, long80), 0);
  ASSERT_EQ(GM_PlineAddCurveCp(record, 3, 3, long80), 0);
  ASSERT_EQ(GM_PlineAddCurveCp(record, 4, 5, radius), 0);
  // Each gap is shared by the lengths asked for, and a curve keeps the smaller of its two sides.
  // The curve at 100 thus reads 50 even though its neighbour at 150 shrinks further, to 9.375
  // either side: the room freed is not handed back.
  struct Case {
    int index, code;
    double parameter;
  } cases[] = {
      {2, 3, 50},  // 40 + 40 against a gap of 50: 25 each side
      // Grades 0.02, -0.02, 0.02, -0.04: the radius at 300 asks for 20000 * 0.06 / 2 = 600 m each
      // side. Between 150 and 300, 40 + 600 against 150: the curve at 150 keeps 40 * 150 / 640
      // (its narrower side), the one at 300 keeps 100, all the gap after it allows.
      {3, 3, 2 * 40 * 150.0 / 640},
      {4, 5, 20000 * (100.0 / 600.0)},
  };
  for (const Case& c : cases) {
    int code = 0;
    double parameters[7];
    ASSERT_EQ(GM_PlineGetCurveCp(record, c.index, &code, parameters), 0);
    EXPECT_EQ(code, c.code) << c.index;
    EXPECT_NEAR(parameters[0], c.parameter, 1e-9) << c.index;
  }

  // Drawn in the plane of station and elevation, the parabola at 300 runs from its start on the
  // grade before it to its end on the grade after it.
  int drawn = 0;
  double start = GM_NULL, end = 0;
  ASSERT_EQ(GM_ComputeSarnicRec(record, 1, 0.0, &start, &end, &drawn), 0);
  int nodes = 0;
  ASSERT_EQ(GM_SarnicHead(drawn, nullptr, nullptr, &nodes), 0);
  // The two end points give one node each and the three curved points 17 each, 53 in all.
  EXPECT_EQ(nodes, 2 + 3 * 17);
  bool meetsGradeBefore = false, meetsGradeAfter = false;
  for (int node = 1; node <= nodes; ++node) {
    double x = 0, y = 0;
    ASSERT_EQ(GM_SarnicNode(drawn, node, &x, &y, nullptr, nullptr, nullptr, nullptr), 0);
    // The curve at 300 keeps 100 either side, so it starts at station 200, where the grade of 0.02
    // gives 104 - 2 = 102, and ends at 400, which is the last point.
    meetsGradeBefore = meetsGradeBefore || (std::fabs(x - 200) < 1e-9 && std::fabs(y - 102) < 1e-9);
    meetsGradeAfter = meetsGradeAfter || (std::fabs(x - 400) < 1e-9 && std::fabs(y - 100) < 1e-9);
  }
  EXPECT_TRUE(meetsGradeBefore);
  EXPECT_TRUE(meetsGradeAfter);
}

TEST_F(VerticalAlignments, RefuseFallingStationsUnknownCurvesAndBadIndices) {
  const int record = MakeVertical({0.0, 100.0, 100.0, 101.0, 200.0, 102.0});
  const double parameters[7] = {50};
  // The calls run in order while this array is built, all on the same record, so the count of 3
  // checked afterwards covers them together.
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"station not above the one before", GM_PlineAddCp(100.0, 1.0, record, 3)},
      {"moved past its neighbour", GM_PlineMoveCp(250.0, 1.0, record, 2)},
      {"null elevation", GM_PlineAddCp(300.0, GM_NULL, record, 4)},
      {"index past the end", GM_PlineAddCp(300.0, 1.0, record, 5)},
      {"index 0", GM_PlineMoveCp(50.0, 1.0, record, 0)},
      {"curve code 4", GM_PlineAddCurveCp(record, 2, 4, parameters)},
      {"curve without parameters", GM_PlineAddCurveCp(record, 2, 3, nullptr)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, GM_E_ARGUMENT) << c.what;
  int count = 0;
  GM_GetRecInfo(record, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr);
  EXPECT_EQ(count, 3) << "nothing changed";

  const double plan[] = {0, 0, 10, 10};
  int planRecord = 0, unmade = 0;
  ASSERT_EQ(GM_NewPlineRec(0, 0, 2, plan, &planRecord), 0);
  EXPECT_EQ(GM_PlineAddCurveCp(planRecord, 1, 3, parameters), GM_E_ARGUMENT) << "curves belong to vertical alignments";
  const double falling[] = {10, 1, 5, 2};
  EXPECT_EQ(GM_NewPlineRec(0, 1, 2, falling, &unmade), GM_E_ARGUMENT);
  // One point cannot fall, so this refusal is for the count: a vertical alignment needs at least
  // two.
  EXPECT_EQ(GM_NewPlineRec(0, 1, 1, falling, &unmade), GM_E_ARGUMENT);
  // These pairs are accepted above with 0 as the second argument, so the 2 there is what gets them
  // refused.
  EXPECT_EQ(GM_NewPlineRec(0, 2, 2, plan, &unmade), GM_E_ARGUMENT);
}

TEST_F(AlignmentStores, SaveLookUpAndReplaceVerticalAlignments) {
  const int old = MakeNamedVertical("Main VA", {0, 100, 100, 101});
  int index = -1;
  ASSERT_EQ(GM_SaveVal(old, &index), 0);
  int found = -1, record = 0, first = 0, count = 0;
  ASSERT_EQ(GM_GetValIndex("Main VA", &found), 0);
  EXPECT_EQ(found, index);
  ASSERT_EQ(GM_GetVal(found, &record, &first, &count), 0);
  EXPECT_EQ(record, old);
  EXPECT_EQ(count, 2);

  // Replacing, as the key-in list does it: the new record takes the name, the alignment points at
  // it, and the old record is deleted.
  const int replacement = MakeNamedVertical("Main VA", {0, 100, 50, 103, 100, 101});
  int unsaved = -1;
  EXPECT_EQ(GM_SaveVal(replacement, &unsaved), GM_E_EXISTS) << "a name is stored once";
  // The order matters: deleting the old record first would remove the alignment with it, as the
  // end of this test shows, and its number would be lost. GM_EditVal accepts the name that
  // GM_SaveVal has just refused.
  ASSERT_EQ(GM_EditVal(found, replacement), 0);
  ASSERT_EQ(GM_DeleteRecs(1, &old), 0);
  ASSERT_EQ(GM_GetValIndex("Main VA", &found), 0);
  EXPECT_EQ(found, index) << "the alignment keeps its number";
  ASSERT_EQ(GM_GetVal(found, &record, &first, &count), 0);
  EXPECT_EQ(record, replacement);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(GM_ValidRec(old), GM_E_NOT_FOUND);

  // Deleting the record an alignment names removes the alignment.
  ASSERT_EQ(GM_DeleteRecs(1, &replacement), 0);
  EXPECT_EQ(GM_GetValIndex("Main VA", &found), GM_E_NOT_FOUND);
  EXPECT_EQ(GM_GetVal(index, &record, &first, &count), GM_E_NOT_FOUND);
}

TEST_F(AlignmentStores, HorizontalAlignmentsKeepTheirStartAndShortName) {
  const double plan[] = {1000, 2000, 1100, 2050, 1200, 2000};
  int record = 0;
  ASSERT_EQ(GM_NewPlineRec(0, 0, 3, plan, &record), 0);
  const std::string longName = "Centre line of the northern access road";
  ASSERT_EQ(GM_PutRecName(record, 81, longName.c_str()), 0);
  int index = -1;
  ASSERT_EQ(GM_SaveHal(record, 1500.0, &index), 0);

  int found = -1;
  // Look-up takes the full 39 characters, while GM_GetHal below returns only the first 16, "Centre
  // line of t", plus the terminator that name[17] leaves room for.
  ASSERT_EQ(GM_GetHalIndex(longName.c_str(), &found), 0);
  double start = 0;
  int state = -1, value = -1, stored = 0;
  char name[17];
  ASSERT_EQ(GM_GetHal(found, &start, &state, &value, &stored, name), 0);
  EXPECT_EQ(start, 1500.0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(value, found);
  EXPECT_EQ(stored, record);
  EXPECT_EQ(std::string(name), longName.substr(0, 16));
  EXPECT_EQ(GM_GetValIndex(longName.c_str(), &found), GM_E_NOT_FOUND) << "the stores are apart";

  // The record stays the same and only the start changes; 0.0 is a valid start, unlike GM_NULL,
  // which GM_SaveHal refuses below.
  ASSERT_EQ(GM_EditHal(index, record, 0.0), 0);
  ASSERT_EQ(GM_GetHal(index, &start, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(start, 0.0);

  // Each lambda is called on the spot, so the results are in before the loop compares them. The
  // point record answers GM_E_NOT_FOUND, where a polyline record of the wrong kind answers
  // GM_E_ARGUMENT.
  struct Case {
    const char* what;
    int result, expected;
  } cases[] = {
      {"unnamed record", [] {
         const double pairs[] = {0, 0, 1, 1};
         int r = 0, i = 0;
         GM_NewPlineRec(0, 0, 2, pairs, &r);
         return GM_SaveHal(r, 0.0, &i);
       }(), GM_E_ARGUMENT},
      {"vertical record in the horizontal store", [] {
         const int r = MakeNamedVertical("VA", {0, 1, 10, 2});
         int i = 0;
         return GM_SaveHal(r, 0.0, &i);
       }(), GM_E_ARGUMENT},
      {"point record", [] {
         const int r = MakePoint(0, 1, 1, 1);
         GM_PutRecName(r, 81, "P");
         int i = 0;
         return GM_SaveVal(r, &i);
       }(), GM_E_NOT_FOUND},
      {"null start", [record] {
         // This record is already stored under its name, yet the answer is the one for a bad
         // argument, not GM_E_EXISTS.
         int i = 0;
         return GM_SaveHal(record, GM_NULL, &i);
       }(), GM_E_ARGUMENT},
      {"no such alignment", GM_EditHal(12345, record, 0.0), GM_E_NOT_FOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

}  // namespace
}  // namespace marvek::designengine::testing
