// The program-wide GNSS state: its values at start, the correction-mode names, the tolerance
// classes and solution indexes of the connection states, the precision criteria of a solution,
// the check of the site's calibration against the solution, and when GNSS site work may start.

#include "app/gnss/GnssState.h"

#include <gmock/gmock.h>

#include <cstring>

#include "app/foundation/settings/AllSitesSettings.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The state is program-wide, so it is reset before a test, which then does not depend on the one
// before, and after it, so that nothing set here reaches later tests.
class GnssStateTest : public ::testing::Test {
 protected:
  GnssStateTest() { ResetGnssState(); }
  ~GnssStateTest() override { ResetGnssState(); }
};

TEST_F(GnssStateTest, StartsAsARoverWithCorrectionsAndNoReceiver) {
  // Both functions read one value; 5 is the mode named "RTK" in the table of names below.
  EXPECT_EQ(GpsConnectionState(), 5);
  EXPECT_EQ(GnssCorrectionMode(), 5);
  EXPECT_EQ(GnssReceiver(), nullptr);
  EXPECT_FALSE(IsGnssReceiverReady());
  EXPECT_FALSE(IsGpsUsingNmea());
  EXPECT_FALSE(GpsRoverFlag());
  EXPECT_FALSE(IsGnssStateReady());
  EXPECT_FALSE(GpsDeliversGridPositions());
  EXPECT_EQ(InstrumentKind(), 0);
  EXPECT_EQ(GnssConnectionSettings(), nullptr);

  // The receiver's flags count only with a receiver.
  SetGpsUsingNmea(true);
  MarkGpsRoverConnection(true);
  EXPECT_FALSE(IsGpsUsingNmea());
  EXPECT_FALSE(GpsRoverFlag());
  // An int is enough, as only the presence of a receiver is asked for here. The fixture's reset
  // drops the pointer, which would otherwise outlive this local.
  int receiver = 0;
  SetGnssReceiver(&receiver);  // a new receiver forgets both
  EXPECT_TRUE(IsGnssReceiverReady());
  EXPECT_FALSE(IsGpsUsingNmea());
  SetGpsUsingNmea(true);
  MarkGpsRoverConnection(true);
  EXPECT_TRUE(IsGpsUsingNmea());
  EXPECT_TRUE(GpsRoverFlag());
}

TEST_F(GnssStateTest, TheStateRecordAndTheSettingsBlock) {
  MarkGnssStateReady();
  EXPECT_TRUE(IsGnssStateReady());
  // Both flags are needed for grid positions; one alone does not do.
  SetGpsGridPositionFlags(true, false);
  EXPECT_FALSE(GpsDeliversGridPositions());
  SetGpsGridPositionFlags(true, true);
  EXPECT_TRUE(GpsDeliversGridPositions());

  // The module owns the block: creating it hands out the pointer that GnssConnectionSettings
  // repeats, and after the free neither may be used. A new block has to be zero in every byte.
  GNSS_CONNECTION_SETTINGS* block = CreateGnssConnectionState();
  ASSERT_NE(block, nullptr);
  const GNSS_CONNECTION_SETTINGS zero{};
  EXPECT_EQ(std::memcmp(block->bytes, zero.bytes, sizeof(zero.bytes)), 0);
  EXPECT_EQ(GnssConnectionSettings(), block);
  FreeGnssConnectionState();
  EXPECT_EQ(GnssConnectionSettings(), nullptr);
}

TEST_F(GnssStateTest, CorrectionModesAreNamedAndUnknownOutsideTheirRange) {
  // The table starts with mode -1, so a name stands at mode + 1: mode 2 is entry 3, "SBAS". The
  // first and last entries are the modes just outside the range 0 to 12.
  const char* names[] = {"Unknown",    "ArVELO HP", "ArVELO XP", "SBAS",
                         "RTCM DGPS",  "RTK Float", "RTK",       "ArVELO VBS",
                         "NMEA",       "Kesto RTK", "Kesto RTK with precise vertical",
                         "NMEA SBAS",  "NMEA Autonomous", "RTCM DGPS", "Unknown"};
  for (int mode = -1; mode <= 13; ++mode) EXPECT_EQ(GetCorrectionModeName(mode).ToUtf8(), names[mode + 1]) << mode;
  SetGnssCorrectionMode(10);
  EXPECT_EQ(GpsConnectionState(), 10);  // one value
  EXPECT_EQ(GetGnssCorrectionSourceText().ToUtf8(), "NMEA SBAS");
  EXPECT_EQ(GnssReceiverModel(), -1);  // nobody to ask
}

TEST_F(GnssStateTest, ConnectionStatesGiveTheirToleranceClassesAndSolutionIndexes) {
  // Both tables are indexed by the state. States of the same kind agree in both: 2 and 10, the
  // SBAS ones, have class 9 and index 5, and 3 and 12, both "RTCM DGPS", have class 7 and index 6.
  const int classes[] = {6, 6, 9, 7, 4, 1, 8, 10, 3, 2, 9, 10, 7};
  const int indexes[] = {2, 3, 5, 6, 1, 0, 4, 0, 8, 9, 5, 7, 6};
  for (int state = 0; state <= 12; ++state) {
    SetGpsConnectionState(state);
    EXPECT_EQ(GetGpsToleranceClass(), classes[state]) << state;
    EXPECT_EQ(SolutionIndexFromState(state), indexes[state]) << state;
  }
  // Outside the range both answers are 0. No state has class 0, but index 0 is also that of states
  // 5 and 7, so an index of 0 does not by itself mean an unknown state.
  for (int state : {-1, 13}) {
    SetGpsConnectionState(state);
    EXPECT_EQ(GetGpsToleranceClass(), 0) << state;
    EXPECT_EQ(SolutionIndexFromState(state), 0) << state;
  }
}

TEST_F(GnssStateTest, EachSolutionTakesItsPairOfAccuracyLimits) {
  auto& gps = gAllSites.GPS;
  // The fixture resets the GNSS state but not gAllSites, so the limits are saved here and put back
  // by hand. The checks in between are EXPECTs, which go on after a failure and so reach the
  // restore.
  const auto saved = gps;
  // All ten limits differ, so a pair taken from the wrong solution, or horizontal and vertical
  // swapped, cannot pass.
  gps.HorzAccuracy = 0.02, gps.VertAccuracy = 0.03;
  gps.LowAccuracyRTKHorzAccuracy = 0.2, gps.LowAccuracyRTKVertAccuracy = 0.3;
  gps.ArveloHorzAccuracy = 0.4, gps.ArveloVertAccuracy = 0.6;
  gps.WAASHorzAccuracy = 1.0, gps.WAASVertAccuracy = 1.5;
  gps.LocationGpsHorzAccuracy = 5.0, gps.LocationGpsVertAccuracy = 7.5;
  struct Case {
    int index;
    bool low;
    double horizontal, vertical;
  };
  // The flag moves index 0 from the fine pair to the low-accuracy RTK pair. Index 1 takes the low
  // pair even without the flag, and index 4 keeps the ArVELO pair in spite of it.
  const Case cases[] = {
      {0, false, 0.02, 0.03}, {0, true, 0.2, 0.3}, {8, false, 0.02, 0.03}, {9, true, 0.2, 0.3},
      {1, false, 0.2, 0.3},   {2, false, 0.4, 0.6}, {4, true, 0.4, 0.6},   {5, false, 1.0, 1.5},
      {6, false, 1.0, 1.5},   {7, false, 5.0, 7.5},
  };
  for (const Case& c : cases) {
    ApplySolutionPrecision(c.index, c.low);
    EXPECT_EQ(CurrentGnssPrecisionCriteria().horizontal, c.horizontal) << c.index << " " << c.low;
    EXPECT_EQ(CurrentGnssPrecisionCriteria().vertical, c.vertical) << c.index << " " << c.low;
  }
  gps = saved;
}

class FakeSite : public GnssSiteQueries {
 public:
  bool IsSiteOpen() override { return open; }
  bool IsSiteCalibrated() override { return calibrated; }
  bool IsUncalibratedWorkAllowed() override { return uncalibratedAllowed; }
  int SiteLevel() override { return level; }
  int SiteCalibrationClass() override { return calibrationClass; }
  // The defaults describe a site on which work may start, so a test changes just the one field
  // whose refusal it wants to see.
  bool open = true, calibrated = true, uncalibratedAllowed = false;
  int level = 5;
  int calibrationClass = 0;
};

class GnssSiteTest : public marvek::testing::UiTest {
 protected:
  GnssSiteTest() {
    ResetGnssState();
    m_previous = SetGnssSiteQueries(&site);
  }
  ~GnssSiteTest() override {
    // The queries are taken out before the member site is destroyed, so the module is not left
    // with a pointer to it.
    SetGnssSiteQueries(m_previous);
    ResetGnssState();
  }
  marvek::testing::ScopedLanguageFile texts;
  marvek::RecordingAppServices services;
  // Declared after services, which it installs, and so destroyed before it.
  marvek::ScopedAppServices m_installed{services};
  FakeSite site;

 private:
  GnssSiteQueries* m_previous = nullptr;
};

TEST_F(GnssSiteTest, SiteWorkStartsOnlyOnAnOpenCalibratedSiteOutsideTheRtkStates) {
  // The reset leaves state 5, one of the refused ones; without this change the refusals below
  // would pass for the wrong reason.
  SetGpsConnectionState(0);
  EXPECT_TRUE(CanStartGpsSiteWork());
  struct Case {
    const char* what;
    void (*change)(FakeSite&);
  };
  const Case refusals[] = {
      {"no site", [](FakeSite& s) { s.open = false; }},
      {"not calibrated", [](FakeSite& s) { s.calibrated = false; }},
      {"level 6", [](FakeSite& s) { s.level = 6; }},
  };
  for (const Case& c : refusals) {
    // Each change is undone from a copy, so every refusal is tested on its own.
    FakeSite saved = site;
    c.change(site);
    EXPECT_FALSE(CanStartGpsSiteWork()) << c.what;
    site = saved;
  }
  // The permission makes up for the missing calibration. Both settings stay for the loop below,
  // where the state alone decides.
  site.calibrated = false;
  site.uncalibratedAllowed = true;
  EXPECT_TRUE(CanStartGpsSiteWork());
  for (int state = 0; state <= 12; ++state) {
    SetGpsConnectionState(state);
    // These are the RTK states by their names: RTK Float, RTK and the two of Kesto RTK.
    const bool refused = state == 4 || state == 5 || state == 8 || state == 9;
    EXPECT_EQ(CanStartGpsSiteWork(), !refused) << state;
  }
}

TEST_F(GnssSiteTest, ASiteCalibratedForAnotherSolutionIsReported) {
  // True means that a mismatch was reported. A calibration class of 0 and the state's own class 9
  // pass without a message; class 1, that of state 5, does not match and gives one message that
  // names both solutions.
  SetGpsConnectionState(2);  // SBAS: class 9
  site.calibrationClass = 0;
  EXPECT_FALSE(CheckSitePrecisionForSolution());
  site.calibrationClass = 9;
  EXPECT_FALSE(CheckSitePrecisionForSolution());
  EXPECT_TRUE(services.messages().empty());
  site.calibrationClass = 1;  // RTK
  EXPECT_TRUE(CheckSitePrecisionForSolution());
  ASSERT_EQ(services.messages().size(), 1u);
  EXPECT_THAT(services.messages()[0].text.ToUtf8(), HasSubstr("calibrated with RTK positions"));
  EXPECT_THAT(services.messages()[0].text.ToUtf8(), HasSubstr("now delivers SBAS positions"));
}

}  // namespace
