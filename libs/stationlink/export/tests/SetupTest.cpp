// Instrument set-up through the exports against the simulated instrument: the atmospheric
// correction of both platforms, the collimation checks of older and newer instruments, the
// station record as label lines, the circle, refusals, and the set-up values read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "libs/stationlink/TsConnection.h"
#include "libs/stationlink/export/Library.h"
#include "libs/stationlink/export/Stationlink.h"
#include "libs/stationlink/export/tests/InstrumentFixture.h"
#include "libs/stationlink/tests/LinkTestSupport.h"

namespace stationlink {
namespace {

// Scene texts give the simulated instrument known errors, labels and limits, and the tests check
// what the exports compute from them, send and read back. An older instrument leaves the
// collimation arithmetic to the library, which gathers pointings between start and finish; a newer
// one runs its own procedure, driven by CAL requests. Both follow the same order: start, pointings
// in two faces, finish, then store or cancel. Calls that wait run while the test clock is driven,
// so time-outs of many seconds can be measured. Angles are in radians, though labels and some
// limits are in gon.
constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The largest collimation or tilt-axis error an older instrument takes.
constexpr double kLimit = kPi / 1000;
// Fast turns, so that scripted pointings take little of the test clock.
constexpr const char* kOlder = "profile 0\nspeed 50\ncollimation 0.0001 0.0002 0.0003 0.0004 0.0005\n";
// Differs from the older scene in the profile alone. The five collimation numbers read back as
// horizontal, vertical and tilt-axis error, then the tracker's horizontal and vertical error.
constexpr const char* kNewer = "profile 3\nspeed 50\ncollimation 0.0001 0.0002 0.0003 0.0004 0.0005\n";

// Adds the steps that the collimation and circle tests share: turning to a direction, taking a
// pointing there and reading the three stored errors.
class Setup : public InstrumentTest {
 public:
  // Turns the instrument to a pointing (a vertical reading past pi is face 2) and waits.
  void Point(TS_HCONNECTION c, double ha, double va) {
    bool turned = false;
    // With true as its last argument the call waits for the turn to end, so it runs while the test
    // clock is being moved on.
    DriveClockUntilDone(m_clock, [&] { turned = TsSetPosition(c, ha, va, true); });
    // A failed ASSERT returns from this helper alone; the calling test carries on with its next
    // step.
    ASSERT_TRUE(turned) << ha << " " << va;
  }
  // Points and takes a collimation pointing of that face; its answer.
  bool Pointing(TS_HCONNECTION c, int face, double ha, double va) {
    // The face only chooses which export is called and is not compared with the vertical angle.
    // The caller must pass a matching reading, or a deliberate mismatch as the flat-sight test
    // does with 285 gon and face 1.
    Point(c, ha, va);
    return face == 1 ? TsMeasureCollimationC1(c) : TsMeasureCollimationC2(c);
  }
  // The instrument's three current errors (horizontal, vertical, tilt axis).
  std::vector<double> Errors(TS_HCONNECTION c) {
    double h = 0, v = 0, t = 0;
    // EXPECT is used because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(TsGetCurrentCollimationErrorH(c, &h));
    EXPECT_TRUE(TsGetCurrentCollimationErrorV(c, &v));
    EXPECT_TRUE(TsGetCurrentTiltAxisError(c, &t));
    return {h, v, t};
  }
};

INSTANTIATE_TEST_SUITE_P(Links, Setup, ::testing::Values(true), LinkName);

// --- Atmosphere ---

TEST_P(Setup, PpmFormulasOfBothPlatforms) {
  struct Case {
    double temperature, pressure;
    double older, newer;  // newer with c = 293.9313, the simulator's default
  };
  // At -273.14 C the absolute temperature is 0.01 K, and dividing by it drives the result to
  // almost minus 8 million. From -273.15 C downwards, and for input that is not finite, the answer
  // is 0.
  const Case cases[] = {
      {20, 1013.25, -0.5480515094661769, 0},
      {0, 1013.25, -20.64148380010988, -20.053303769401396},
      {-10, 900, 2.335533726011761, 2.8778264377920664},
      {35, 1050, 3.341572935258739, 3.8818564897584906},
      {-273.14, 1000, -7939326.122007222, -7923469.975452871},
      {-273.15, 1000, 0, 0},
      {-300, 1000, 0, 0},
      {kNaN, 1000, 0, 0},
      {20, kNaN, 0, 0},
      {std::numeric_limits<double>::infinity(), 1000, 0, 0},
  };
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "newer" : "older");
    TS_HCONNECTION c = Connect(newer ? "profile 3\n" : "profile 0\n");
    for (const Case& row : cases) {
      SCOPED_TRACE(testing::Message() << row.temperature << " C, " << row.pressure << " mbar");
      // The tolerance is absolute. Near 7.9 million neighbouring doubles lie about 9e-10 apart, so
      // the 1e-9 used further down would leave hardly one step for rounding.
      EXPECT_NEAR(TsCalculatePPM(c, row.temperature, row.pressure), newer ? row.newer : row.older, 1e-6);
    }
    TsDestroyDLL();
  }
  // The instrument's own reference value.
  TS_HCONNECTION c = Connect("profile 3\nppmref 280\n");
  // The newer result is proportional to the reference value: the table's 2.87783 for the same air,
  // times 280 / 293.9313, gives 2.74143.
  EXPECT_NEAR(TsCalculatePPM(c, -10, 900), 2.7414276825291495, 1e-9);
}

TEST_P(Setup, PpmAndPressureReachTheInstrument) {
  TS_HCONNECTION c = Connect("profile 0\n");
  EXPECT_TRUE(TsSetPPM(c, -12));
  EXPECT_EQ(m_sim->Value("PPM"), std::vector<std::string>{"-12"});
  EXPECT_EQ(TsGetPressure(c), 1013.25);
}

// --- Collimation of an older instrument ---

struct FacePointing {
  int face;
  // Readings as the instrument shows them in that face, so a face-2 vertical angle lies past pi.
  double ha, va;
};

struct CollimationCase {
  const char* name;
  // 0 checks the horizontal and vertical collimation, 1 the tilt axis; type 2, the tracker check,
  // has its own test.
  int type;
  std::vector<FacePointing> pointings;
  bool finishes;
  int error;           // the last error after the finish (0: none set)
  // Errors that the check does not measure are returned with their old value, so a type 0 row ends
  // with 3e-4. Unused when the finish is refused.
  double expected[3];  // the finish's three results
};

TEST_P(Setup, OlderCollimationResultsFromKnownSums) {
  // Old errors 0.0001, 0.0002 (collimation) and 0.0003 (tilt axis). A face-2 reading of the same
  // direction is the face-1 reading + pi and 2 pi - the face-1 vertical reading; the differences
  // below are the errors the pointings show.
  const double h = 1.0, f = 1e-4;
  const double steep = 0.5;  // a steep sight for the tilt axis: tan(z) of the last pointing
  // The horizontal half-difference that brings the tilt axis exactly to the limit. The new error
  // is the old 3e-4 plus tan(steep) times that half-difference, solved here for the latter: about
  // 0.00284 / 0.5463 = 0.0052.
  const double tiltF = (kLimit - 3e-4) / std::tan(steep);
  // In the first row the horizontal readings differ by pi + 2f, so half the excess is f; it is
  // scaled by the sine of the last vertical angle, 1.5004 when brought back to face 1. The
  // vertical readings fall 4e-4 short of 2 pi, and half of that is added to the old 2e-4. The
  // limit applies to the new total and not to the measured part, hence the old error is subtracted
  // in the rows 1e-9 either side of it.
  const std::vector<CollimationCase> cases = {
      {"type 0, one pointing a face", 0,
       {{1, h, 1.5}, {2, h + kPi + 2 * f, 2 * kPi - 1.5 - 4e-4}},
       true, 0, {1e-4 + std::sin(1.5004) * f, 2e-4 + 2e-4, 3e-4}},
      {"type 0, two pointings a face (means)", 0,
       {{1, h - 0.1, kPi / 2}, {1, h + 0.1, kPi / 2}, {2, h + kPi + 2 * f - 0.1, 3 * kPi / 2},
        {2, h + kPi + 2 * f + 0.1, 3 * kPi / 2 - 2e-4}},
       true, 0, {1e-4 + std::cos(2e-4) * f, 2e-4 + 1e-4 / 2, 3e-4}},
      {"type 0, just below the limit", 0,
       {{1, h, kPi / 2}, {2, h + kPi + 2 * (kLimit - 1e-4 - 1e-9), 3 * kPi / 2}},
       true, 0, {kLimit - 1e-9, 2e-4, 3e-4}},
      {"type 0, just past the limit", 0,
       {{1, h, kPi / 2}, {2, h + kPi + 2 * (kLimit - 1e-4 + 1e-9), 3 * kPi / 2}},
       false, kErrCollimationTooLarge, {}},
      {"type 0, vertical just past the limit", 0,
       {{1, h, kPi / 2}, {2, h + kPi, 3 * kPi / 2 - 2 * (kLimit - 2e-4 + 1e-9)}},
       false, kErrCollimationTooLarge, {}},
      {"type 1, steep sights", 1,
       {{1, h, steep}, {2, h + kPi + 2 * f, 2 * kPi - steep}},
       true, 0, {1e-4, 2e-4, 3e-4 + std::tan(steep) * f}},
      {"type 1, just below the limit", 1,
       {{1, h, steep}, {2, h + kPi + 2 * (tiltF - 1e-9), 2 * kPi - steep}},
       true, 0, {1e-4, 2e-4, 3e-4 + std::tan(steep) * (tiltF - 1e-9)}},
      {"type 1, just past the limit", 1,
       {{1, h, steep}, {2, h + kPi + 2 * (tiltF + 1e-9), 2 * kPi - steep}},
       false, kErrTiltAxisTooLarge, {}},
      {"unequal counts", 0, {{1, h, kPi / 2}, {1, h, kPi / 2}, {2, h + kPi, 3 * kPi / 2}}, false, 0, {}},
      {"no pointings", 0, {}, false, 0, {}},
      {"no pointings, tilt axis", 1, {}, false, 0, {}},
  };
  TS_HCONNECTION c = Connect(kOlder);
  // One connection serves all the rows, since none of them stores its result and the old errors
  // therefore stay the same.
  for (const CollimationCase& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(TsStartCollimation(c, row.type));
    for (const FacePointing& p : row.pointings) ASSERT_TRUE(Pointing(c, p.face, p.ha, p.va));
    // Clears the code left by an earlier row or step. Otherwise an expected 0, as with unequal
    // counts, would say nothing about the finish itself.
    ConnectionOf(c)->SetLastError(0);
    // 7 is far from any possible result, so it shows whether a refused finish left its outputs
    // alone.
    double results[3] = {7, 7, 7};
    EXPECT_EQ(TsFinishCollimation(c, &results[0], &results[1], &results[2]), row.finishes);
    EXPECT_EQ(TsGetLastError(c), row.error);
    // Tight enough to tell which vertical angle scales the horizontal error. In the row of means,
    // cos(2e-4) from the last pointing and cos(1e-4) from the mean give results 1.5e-12 apart.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(results[i], row.finishes ? row.expected[i] : 7, 1e-12) << i;
    // A refused finish leaves the check open, so cancelling still answers true. It also drops the
    // pointings before the next row starts.
    EXPECT_TRUE(TsCancelCollimationProcess(c));
  }
  EXPECT_EQ(Errors(c), (std::vector<double>{1e-4, 2e-4, 3e-4})) << "nothing written";
}

// The tilt-axis result depends on the tangent of the vertical angle, so sights near the horizon
// are turned down at the pointing itself, not at the finish.
TEST_P(Setup, TiltAxisPointingsTooFlatAreRefused) {
  struct Case {
    const char* name;
    double va;
    bool refused;
  };
  // 200 gon are pi. The refused bands run from 85 to 115 and from 285 to 315 gon, ends included.
  // The last four rows lie 1e-9 rad outside a band, with minus at 85 and 285 and plus at 115 and
  // 315, and are taken.
  const Case cases[] = {
      {"85 gon", 85 * kPi / 200, true},
      {"115 gon", 115 * kPi / 200, true},
      {"285 gon", 285 * kPi / 200, true},
      {"315 gon", 315 * kPi / 200, true},
      {"level, face 1", kPi / 2, true},
      {"level, face 2", 3 * kPi / 2, true},
      {"just above 85 gon", 85 * kPi / 200 - 1e-9, false},
      {"just below 115 gon", 115 * kPi / 200 + 1e-9, false},
      {"just above 285 gon", 285 * kPi / 200 - 1e-9, false},
      {"just below 315 gon", 315 * kPi / 200 + 1e-9, false},
  };
  TS_HCONNECTION c = Connect(kOlder);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(TsStartCollimation(c, 1));
    ConnectionOf(c)->SetLastError(0);
    EXPECT_EQ(Pointing(c, 1, 1.0, row.va), !row.refused);
    EXPECT_EQ(TsGetLastError(c), row.refused ? kErrPointingOutOfRange : 0);
    // A refused pointing is not counted: with one steep face-2 pointing the counts are equal only
    // when it was counted.
    ASSERT_TRUE(Pointing(c, 2, 1.0 + kPi, 2 * kPi - 0.5));
    double a, b, t;
    // After a refusal there are no face-1 pointings against one in face 2, and unequal counts make
    // the finish fail.
    EXPECT_EQ(TsFinishCollimation(c, &a, &b, &t), !row.refused);
    EXPECT_TRUE(TsCancelCollimationProcess(c));
    // The horizontal and vertical check takes any sight.
    ASSERT_TRUE(TsStartCollimation(c, 0));
    EXPECT_TRUE(Pointing(c, 1, 1.0, row.va));
    EXPECT_TRUE(TsCancelCollimationProcess(c));
  }
}

// Follows a check through its whole life: every step is refused before a start, a store is refused
// before a finish, and both store and cancel end the check.
TEST_P(Setup, OlderCollimationStoredOrCancelled) {
  TS_HCONNECTION c = Connect(kOlder);
  const double f = 1e-4;
  // Not started: every step answers false.
  double a = 0, b = 0, t = 0;
  EXPECT_FALSE(TsMeasureCollimationC1(c));
  EXPECT_FALSE(TsMeasureCollimationC2(c));
  EXPECT_FALSE(TsFinishCollimation(c, &a, &b, &t));
  EXPECT_FALSE(TsStoreCollimationResults(c));
  EXPECT_FALSE(TsCancelCollimationProcess(c));
  // On an older instrument a pointing reads the angles with ANG, so a count of zero shows that the
  // refused measurements never got that far. It must be taken before the first real pointing.
  EXPECT_EQ(Sent("ANG"), 0);

  // Cancelling comes first because storing changes the instrument's errors, and the results
  // expected in both rounds build on the old 1e-4 and 2e-4.
  for (bool store : {false, true}) {
    SCOPED_TRACE(store ? "stored" : "cancelled");
    ASSERT_TRUE(TsStartCollimation(c, 0));
    EXPECT_FALSE(TsStoreCollimationResults(c)) << "nothing held before a finish";
    ASSERT_TRUE(Pointing(c, 1, 1.0, kPi / 2));
    ASSERT_TRUE(Pointing(c, 2, 1.0 + kPi + 2 * f, 3 * kPi / 2 - 2e-4));
    ASSERT_TRUE(TsFinishCollimation(c, &a, &b, &t));
    EXPECT_NEAR(a, 1e-4 + std::cos(2e-4) * f, 1e-12);
    // The vertical readings add up to 2 pi - 2e-4; half the gap, 1e-4, is added to the old 2e-4.
    EXPECT_NEAR(b, 3e-4, 1e-12);
    if (store) {
      EXPECT_TRUE(TsStoreCollimationResults(c));
      EXPECT_EQ(Sent("WCOLL"), 1);
      const std::vector<double> errors = Errors(c);
      // Compared exactly: the stored value must survive the way to the instrument and back without
      // losing a digit. The tilt axis keeps its old value.
      EXPECT_EQ(errors[0], a);
      EXPECT_EQ(errors[1], b);
      EXPECT_EQ(errors[2], 3e-4);
    } else {
      EXPECT_TRUE(TsCancelCollimationProcess(c));
      EXPECT_EQ(Errors(c), (std::vector<double>{1e-4, 2e-4, 3e-4}));
    }
    EXPECT_FALSE(TsStoreCollimationResults(c)) << "the check ended";
    EXPECT_FALSE(TsCancelCollimationProcess(c));
  }
  // A tilt-axis check writes only the tilt axis.
  ASSERT_TRUE(TsStartCollimation(c, 1));
  ASSERT_TRUE(Pointing(c, 1, 1.0, 0.5));
  ASSERT_TRUE(Pointing(c, 2, 1.0 + kPi + 2 * f, 2 * kPi - 0.5));
  ASSERT_TRUE(TsFinishCollimation(c, &a, &b, &t));
  ASSERT_TRUE(TsStoreCollimationResults(c));
  // The tilt axis has a write command of its own. The value written is 3e-4 + tan(0.5) * 1e-4,
  // about 3.546e-4.
  EXPECT_EQ(Sent("WTILT"), 1);
  double tilt = 0;
  EXPECT_TRUE(TsGetCurrentTiltAxisError(c, &tilt));
  EXPECT_NEAR(tilt, 3e-4 + std::tan(0.5) * f, 1e-12);
  EXPECT_FALSE(TsStartCollimation(c, 3));
  EXPECT_EQ(TsGetLastError(c), kErrBadArguments);
}

// Type 2 needs no pointings from the caller. The start returns when the instrument has finished
// its own check, and the library has nothing to compute or write afterwards.
TEST_P(Setup, OlderTrackerCheckRunsOnTheInstrument) {
  TS_HCONNECTION c = Connect(kOlder);
  bool started = false;
  const std::uint64_t took = DriveClockUntilDone(m_clock, [&] { started = TsStartCollimation(c, 2); });
  EXPECT_TRUE(started);
  EXPECT_GE(took, 20000u) << "the instrument's check takes 20 s";
  double h = 0, v = 0;
  EXPECT_TRUE(TsGetTrackerCollimationErrorH(c, &h));
  EXPECT_TRUE(TsGetTrackerCollimationErrorV(c, &v));
  EXPECT_EQ(h, 4e-4);
  EXPECT_EQ(v, 5e-4);
  double a = 0, b = 0, t = 0;
  // The first two outputs now carry the tracker's errors, the fourth and fifth number of the
  // scene, while the third is still the tilt axis.
  EXPECT_TRUE(TsFinishCollimation(c, &a, &b, &t)) << "its values come from the instrument";
  EXPECT_EQ(a, 4e-4);
  EXPECT_EQ(b, 5e-4);
  EXPECT_EQ(t, 3e-4);
  EXPECT_TRUE(TsStoreCollimationResults(c));
  // Storing answers true and ends the check, but sends no write command, as the values are already
  // in the instrument.
  EXPECT_EQ(Sent("WCOLL") + Sent("WTILT"), 0);
  // Refused by the instrument: its code.
  m_sim->RefuseCommand("TRKCHK", kErrCheckFailed);
  EXPECT_FALSE(TsStartCollimation(c, 2));
  EXPECT_EQ(TsGetLastError(c), kErrCheckFailed);
}

// --- Collimation of a newer instrument ---

TEST_P(Setup, NewerCollimationDrivesTheInstrumentsProcedure) {
  TS_HCONNECTION c = Connect(kNewer);
  ASSERT_TRUE(TsStartCollimation(c, 0));
  EXPECT_TRUE(TsMeasureCollimationC1(c));
  EXPECT_TRUE(TsMeasureCollimationC2(c));
  double a = 0, b = 0, t = 0;
  ASSERT_TRUE(TsFinishCollimation(c, &a, &b, &t));
  // These are the errors from the scene, fetched with CAL,RESULT; nothing is computed from the two
  // pointings here.
  EXPECT_EQ((std::vector<double>{a, b, t}), (std::vector<double>{1e-4, 2e-4, 3e-4}));
  // The tilt axis goes on within the same procedure: its start sends nothing.
  ASSERT_TRUE(TsStartCollimation(c, 1));
  EXPECT_TRUE(TsMeasureCollimationC1(c));
  EXPECT_TRUE(TsMeasureCollimationC2(c));
  EXPECT_TRUE(TsStoreCollimationResults(c));
  const std::vector<std::string> sent = Requests();
  // Guards the line below: stepping back seven places in a shorter vector would be undefined.
  ASSERT_GE(sent.size(), 7u);
  const std::vector<std::string> cal(sent.end() - 7, sent.end());
  // Seven requests for eight calls, because the second start is silent. Connecting sends requests
  // of its own, so only the tail is compared.
  EXPECT_EQ(cal, (std::vector<std::string>{"CAL,START,0", "CAL,POINT", "CAL,POINT", "CAL,RESULT", "CAL,POINT",
                                           "CAL,POINT", "CAL,STORE"}));
  // The instrument measures by itself at CAL,POINT, so the library asks for no angles.
  EXPECT_EQ(Sent("ANG"), 0);
  // Cancelled.
  ASSERT_TRUE(TsStartCollimation(c, 2));
  EXPECT_TRUE(TsCancelCollimationProcess(c));
  EXPECT_EQ(Requests().back(), "CAL,CANCEL");
  EXPECT_FALSE(TsCancelCollimationProcess(c));
}

// Each step has its own waiting time: 20 s for a start, 30 s for a pointing or a finish.
TEST_P(Setup, NewerCollimationTimeOuts) {
  struct Case {
    const char* name;
    std::function<bool(TS_HCONNECTION)> step;
    std::uint64_t waitMs;
  };
  const Case cases[] = {
      {"start", [](TS_HCONNECTION c) { return TsStartCollimation(c, 0); }, 20000},
      {"pointing", [](TS_HCONNECTION c) { return TsMeasureCollimationC2(c); }, 30000},
      {"finish", [](TS_HCONNECTION c) { double a, b, t; return TsFinishCollimation(c, &a, &b, &t); }, 30000},
  };
  TS_HCONNECTION c = Connect(kNewer);
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Lifts the silence left by the previous row, so that the start which prepares the step gets
    // its answer. The -1 set afterwards means that no answer comes at all.
    m_sim->DelayAnswers("CAL", 0);
    ASSERT_TRUE(TsStartCollimation(c, 0));
    m_sim->DelayAnswers("CAL", -1);
    bool result = true;
    const std::uint64_t took = DriveClockUntilDone(m_clock, [&] { result = row.step(c); });
    EXPECT_FALSE(result);
    EXPECT_EQ(TsGetLastError(c), kErrNoAnswer);
    EXPECT_GE(took, row.waitMs);
    // The upper bound shows that the step gives up after one waiting time and does not wait
    // through a second.
    EXPECT_LT(took, row.waitMs + 1000);
  }
}

// --- The station record ---

CStationDatabase Record(const char16_t* station, double n, double e, double z, const char16_t* backsight, double bn,
                        double be, double bz, double circle, double height, double distance, double scale) {
  CStationDatabase record{};
  // The extra unit copies the terminating null. The length is not compared with the array, so
  // names given here must fit the field.
  std::char_traits<char16_t>::copy(record.stationName, station, std::char_traits<char16_t>::length(station) + 1);
  std::char_traits<char16_t>::copy(record.backsightName, backsight, std::char_traits<char16_t>::length(backsight) + 1);
  record.stationNorth = n, record.stationEast = e, record.stationElevation = z;
  record.backsightNorth = bn, record.backsightEast = be, record.backsightElevation = bz;
  record.backsightCircle = circle, record.instrumentHeight = height, record.backsightDistance = distance;
  record.scaleFactor = scale;
  return record;
}

TEST_P(Setup, StationRecordAsLabelLines) {
  // Marks a value as unknown. It is distinct from 0, which is a real value and is written.
  const double null = kNullValue;
  // Label 102 is read before anything is written and then written back unchanged, ahead of the
  // station's own labels.
  const std::vector<std::string> head = {"RG,102", "RG,7", "WG,102=123.4567"};
  struct Case {
    const char* name;
    CStationDatabase record;
    std::vector<std::string> labels;  // after the head
  };
  // Null values and empty names produce no line, so the third record skips label 45 but still
  // writes a circle of 0 as label 48. Numbers carry five decimals: 99.123456 becomes 99.12346. The
  // circle goes out in gon, pi / 2 as 100.00000, and a comma in a name is escaped by its
  // hexadecimal code as \2C.
  const std::vector<Case> cases = {
      {"full record",
       Record(u"Stn, A", 5000, 1000, 100.25, u"BS 1", 5100, 1000.5, 99.123456, kPi / 2, 1.5, 100.0012, 1.000012),
       {"WG,40=Stn\\2C A", "WG,41=5000.00000", "WG,42=1000.00000", "WG,43=100.25000", "WG,44=BS 1",
        "WG,45=5100.00000", "WG,46=1000.50000", "WG,47=99.12346", "WG,48=100.00000", "WG,50=1.50000",
        "WG,51=100.00120", "WG,52=7", "WG,55=1.00001"}},
      {"station and backsight unknown",
       Record(u"", null, null, null, u"", null, null, null, null, null, null, 1.0), {"WG,52=7", "WG,55=1.00000"}},
      {"a backsight coordinate null",
       Record(u"S", 10, 20, 30, u"B", null, 25, 30, 0, null, null, 1.0),
       {"WG,40=S", "WG,41=10.00000", "WG,42=20.00000", "WG,43=30.00000", "WG,44=B", "WG,46=25.00000",
        "WG,47=30.00000", "WG,48=0.00000", "WG,52=7", "WG,55=1.00000"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    TS_HCONNECTION c = Connect("profile 1\nlabel 102 123.4567\n");
    // Connecting has already sent requests; only those after this mark belong to the station
    // record.
    const std::size_t before = Requests().size();
    EXPECT_TRUE(TsWriteStationInfo(c, row.record));
    const std::vector<std::string> all = Requests();
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), row.labels.begin(), row.labels.end());
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), expected);
    EXPECT_EQ(m_sim->Label(102), "123.4567") << "read and written back";
    TsDestroyDLL();
  }
  TS_HCONNECTION c = Connect("profile 1\n");
  EXPECT_TRUE(TsWriteStationInfo(c, cases[0].record));
  // The simulator undoes the escape, so the label holds the name with its plain comma.
  EXPECT_EQ(m_sim->Label(40), "Stn, A");
  EXPECT_EQ(m_sim->Label(48), "100.00000");
  // This scene sets no label 102, and the value read and written back is then 0.0000.
  EXPECT_EQ(m_sim->Label(102), "0.0000");
  TsDestroyDLL();
  // A newer instrument: false and nothing sent.
  c = Connect("profile 3\n");
  const std::size_t before = Requests().size();
  EXPECT_FALSE(TsWriteStationInfo(c, cases[0].record));
  EXPECT_EQ(TsGetLastError(c), kErrNotSupported);
  EXPECT_EQ(Requests().size(), before);
}

// The first request, a label read, is refused. The call must end there with the instrument's code
// and must not write part of a record.
TEST_P(Setup, StationRecordStopsAtTheFirstRefusal) {
  TS_HCONNECTION c = Connect("profile 0\n");
  m_sim->RefuseCommand("RG", kErrBusy);
  EXPECT_FALSE(TsWriteStationInfo(c, Record(u"S", 1, 2, 3, u"", kNullValue, kNullValue, kNullValue, kNullValue,
                                            kNullValue, kNullValue, 1)));
  EXPECT_EQ(TsGetLastError(c), kErrBusy);
  EXPECT_EQ(Sent("WG"), 0);
}

// --- Circle and horizontal-angle adjustment ---

TEST_P(Setup, SetCircleInBothForms) {
  TS_HCONNECTION c = Connect("speed 50\n");
  Point(c, 1.0, kPi / 2);
  // The present pointing.
  ASSERT_TRUE(TsSetCircle(c, 2.0, kNullValue));
  double ha = 0, va = 0;
  m_sim->Pointing(&ha, &va);
  // With a null second argument the present direction gets the new reading, whatever it read
  // before.
  EXPECT_NEAR(ha, 2.0, 1e-12);
  // The direction that read 1.5 reads 0.5: every reading moves by -1.
  ASSERT_TRUE(TsSetCircle(c, 0.5, 1.5));
  m_sim->Pointing(&ha, &va);
  // The shift is 0.5 - 1.5 = -1, and the present reading of 2.0 follows it to 1.0 although the
  // telescope did not move.
  EXPECT_NEAR(ha, 1.0, 1e-12);
  // Also in face 2.
  Point(c, 1.0 + kPi, 3 * kPi / 2);
  ASSERT_TRUE(TsSetCircle(c, 0.25, kNullValue));
  m_sim->Pointing(&ha, &va);
  EXPECT_NEAR(ha, 0.25, 1e-12);
  // Only the second argument may be null; without a new reading there is nothing to set.
  EXPECT_FALSE(TsSetCircle(c, kNullValue, 1.0));
  EXPECT_EQ(TsGetLastError(c), kErrBadArguments);
  // The adjustment is read back and moves the readings with it.
  ASSERT_TRUE(TsSetCurrentHAAdjust(c, 0.01));
  EXPECT_EQ(TsGetCurrentHAAdjust(c), 0.01);
  m_sim->Pointing(&ha, &va);
  // The reading of 0.25 moves by the adjustment of 0.01, with no turn in between.
  EXPECT_NEAR(ha, 0.26, 1e-12);
}

// --- Refusals ---

TEST_P(Setup, Refusals) {
  struct Case {
    const char* name;
    const char* scene;
    // Applied after connecting, so the refusal meets the tested call and not the requests that
    // open the connection.
    std::function<void(CTsSimulator&)> fault;
    std::function<bool(TS_HCONNECTION)> call;
    int error;
  };
  // The radio rows end in the same error whether the setting is out of range or the instrument
  // reports busy, so the original code is replaced there. The compensator's code is passed on as
  // it came. A tilt of 0.01 makes the compensator fail to start, and the two INIT rows tell a
  // failed driver link from a missing driver.
  const std::vector<Case> cases = {
      {"radio settings out of range", "profile 0\n", [](CTsSimulator&) {},
       [](TS_HCONNECTION c) { return TsSetInstrumentRadioSettings(c, 120, 1); }, kErrRadioRefused},
      {"radio settings refused otherwise", "profile 0\n", [](CTsSimulator& s) { s.RefuseCommand("RADIO", kErrBusy); },
       [](TS_HCONNECTION c) { return TsSetInstrumentRadioSettings(c, 5, 1); }, kErrRadioRefused},
      {"compensator out of level", "profile 0\ntilt 0.01 0\n", [](CTsSimulator&) {},
       [](TS_HCONNECTION c) { return TsDisableCompensator(c) && TsInitializeCompensator(c); }, kErrOutOfLevel},
      {"compensator fault", "profile 0\n", [](CTsSimulator& s) { s.RefuseCommand("SET", kErrCompensator); },
       [](TS_HCONNECTION c) { return TsInitializeCompensator(c); }, kErrCompensator},
      {"initialisation refused: driver link", "profile 3\n", [](CTsSimulator& s) { s.RefuseCommand("INIT", 19); },
       [](TS_HCONNECTION c) { return TsInitializeInstrument(c, 1, 2); }, kErrDriverLink},
      {"initialisation refused: no driver", "profile 3\n", [](CTsSimulator& s) { s.RefuseCommand("INIT", 20); },
       [](TS_HCONNECTION c) { return TsInitializeInstrument(c, 1, 2); }, kErrDriverMissing},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    TS_HCONNECTION c = Connect(row.scene);
    row.fault(*m_sim);
    EXPECT_FALSE(row.call(c));
    EXPECT_EQ(TsGetLastError(c), row.error);
    TsDestroyDLL();
  }
  // Initialisation never answered: 15 at the request time-out.
  TS_HCONNECTION c = Connect("profile 0\n");
  m_sim->DelayAnswers("INIT", -1);
  bool result = true;
  const std::uint64_t took = DriveClockUntilDone(m_clock, [&] { result = TsInitializeInstrument(c, 1, 2); });
  EXPECT_FALSE(result);
  EXPECT_EQ(TsGetLastError(c), kErrNoAnswer);
  // A lower bound only: the call must not give up before the request time-out has passed.
  EXPECT_GE(took, kRequestTimeoutMs);
}

// --- Set-up values ---

TEST_P(Setup, SetupValuesReachTheInstrumentAndReadBack) {
  TS_HCONNECTION c = Connect("profile 0\nbattery 57 1\n");
  EXPECT_TRUE(TsInitializeInstrument(c, 3, 7));
  EXPECT_TRUE(TsSetInstrumentRadioSettings(c, 4, 9));
  EXPECT_TRUE(TsTurnOnInternalRadio(c));
  EXPECT_TRUE(TsPowerOffInstrument(c, true));
  EXPECT_TRUE(TsSetExternalBatteryLimit(c, 110, 115, 120));
  EXPECT_EQ(m_sim->Value("EXTBAT"), (std::vector<std::string>{"110", "115", "120"}));
  const std::vector<std::string> sent = Requests();
  // Looks for each line anywhere among the requests, so the order in which they were sent is not
  // checked.
  for (const char* line : {"INIT,3,7", "RADIO,4,9", "RADIOON", "POWEROFF,1"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;

  bool external = false;
  int level = 0;
  EXPECT_TRUE(TsGetBatteryLevel(c, &external, &level));
  EXPECT_TRUE(external);
  EXPECT_EQ(level, 57);

  // 7 is neither of the two states, so the 1 that follows must have been written by the call. The
  // status then goes from 1 to 0 and back as the compensator is switched off and started again.
  int status = 7;
  EXPECT_TRUE(TsGetCompensatorStatus(c, &status));
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(TsDisableCompensator(c));
  EXPECT_TRUE(TsGetCompensatorStatus(c, &status));
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(TsInitializeCompensator(c));
  EXPECT_TRUE(TsGetCompensatorStatus(c, &status));
  EXPECT_EQ(status, 1);

  bool tolby = true;
  EXPECT_TRUE(TsIsInternalRadioTolby(c, &tolby));
  EXPECT_FALSE(tolby);
  tolby = true;
  EXPECT_TRUE(TsIsRemoteRadioTolby(c, &tolby));
  EXPECT_FALSE(tolby) << "the output set";

  // Prefilled so that a valid flag of 0 proves the structure was written even though an older
  // instrument has no accuracy to report.
  ANGLEACCURACY angle{7, 7, 7};
  EDMACCURACY edm{7, 7, 7, 7};
  EXPECT_TRUE(TsGetAngleAccuracy(c, &angle));
  EXPECT_TRUE(TsGetEDMAccuracy(c, &edm));
  EXPECT_EQ(angle.valid, 0) << "older instruments report none";
  EXPECT_EQ(edm.valid, 0);
  TsDestroyDLL();

  c = Connect("profile 3\nnoise 2e-5 0.002 1.5\n");
  EXPECT_TRUE(TsGetAngleAccuracy(c, &angle));
  EXPECT_TRUE(TsGetEDMAccuracy(c, &edm));
  EXPECT_EQ(angle.valid, 1);
  // The scene's noise line supplies the three figures in order: the angle's sigma, then the
  // constant and the ppm part of the distance.
  EXPECT_EQ(angle.sigma, 2e-5);
  EXPECT_EQ(edm.valid, 1);
  EXPECT_EQ(edm.constant, 0.002);
  EXPECT_EQ(edm.ppm, 1.5);
  tolby = true;
  EXPECT_FALSE(TsIsInternalRadioTolby(c, &tolby)) << "newer instruments answer false";
  EXPECT_TRUE(tolby) << "untouched";
  // The false answer comes from the library itself; the instrument was never asked.
  EXPECT_EQ(Sent("GET,TOLBY"), 0);
  // Unanswered: false and the output untouched.
  m_sim->DelayAnswers("GET", -1);
  tolby = true;
  bool result = true;
  // No answer will come, so the call returns only once the driven clock has passed its time-out.
  DriveClockUntilDone(m_clock, [&] { result = TsIsRemoteRadioTolby(c, &tolby); });
  EXPECT_FALSE(result);
  EXPECT_TRUE(tolby);
}

}  // namespace
}  // namespace stationlink
