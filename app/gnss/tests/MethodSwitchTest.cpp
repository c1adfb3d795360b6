// Switching the measuring method: the driving-mode message of the map on entering and leaving
// the driving methods, and the receiver's 1 Hz standing output asked by the marker file, against
// the receiver library's simulator behind a pseudo-terminal.

#include "app/gnss/MethodSwitch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/foundation/files/PathHelpers.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/gnss/GnssAnswers.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/modes/map/MapPopup.h"
#include "libs/roverlink/export/Roverlink.h"
#include "platform/testing/LanguageTexts.h"

namespace {

class MethodSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGnssState();
    ResetMeasuringMethods();
    ClearMapPopupMessage();
  }
  void TearDown() override {
    ClearMapPopupMessage();
    ResetMeasuringMethods();
    ResetGnssState();
  }

  marvek::testing::ScopedLanguageFile texts;
};

struct PopupCase {
  int from;
  bool shownBefore;  // the driving message shows before the switch
  int to;
  bool shownAfter;
};

TEST_F(MethodSwitchTest, TheDrivingMessageShowsOnEnteringTheDrivingMethodsAndGoesOnLeavingThem) {
  const PopupCase cases[] = {
      {0, false, 2, true},   // GNSS standing to driving
      {6, false, 4, true},   // total-station standing to driving
      {2, true, 4, true},    // driving to driving keeps it
      {2, false, 4, false},  // ... and does not bring back a message tapped away
      {4, true, 6, false},   // leaving the driving methods clears it
      {2, true, 0, false},
      {1, false, 5, false},  // walking is no driving method
  };
  for (const PopupCase& c : cases) {
    SetMeasurementMode(c.from);
    ClearMapPopupMessage();
    if (c.shownBefore) ShowPersistentPopup17();
    SetGnssMeasureMethod(c.to);
    EXPECT_EQ(MeasurementMode(), c.to);
    EXPECT_EQ(IsPersistentPopup17Shown(), c.shownAfter) << c.from << " to " << c.to;
    if (c.shownAfter) { EXPECT_EQ(GetMapPopupText().ToUtf8(), "Driving mode. Tap here to hide this message."); }
  }
}

TEST_F(MethodSwitchTest, LeavingTheDrivingMethodsLeavesAnotherMessageStanding) {
  SetMeasurementMode(2);
  ShowMapPopup(u"Base station lost");
  SetGnssMeasureMethod(0);
  EXPECT_EQ(GetMapPopupText().ToUtf8(), "Base station lost");
}

TEST_F(MethodSwitchTest, TheMethodTakesItsHeightSlot) {
  SetGnssMeasureMethod(4);
  EXPECT_EQ(CurrentHeightSlot(), 6);
  SetGnssMeasureMethod(0);
  EXPECT_EQ(CurrentHeightSlot(), 2);
}

// A receiver connected for each test, and the marker file beside the program while asked for.
class StandingOutputTest : public MethodSwitchTest {
 protected:
  void SetUp() override {
    MethodSwitchTest::SetUp();
    ResetSiteSettings();
    ASSERT_NO_FATAL_FAILURE(rover.Connect(7));
    ASSERT_EQ(rtkGetPositionDataRate(rover.receiver, &m_ownRate), 1);
    ASSERT_NE(m_ownRate, 1000) << "the simulated receiver starts faster than 1 Hz";
  }
  void TearDown() override {
    std::remove(MarkerPath().c_str());
    MethodSwitchTest::TearDown();
  }
  static std::string MarkerPath() { return (GetExeFolder() + kStanding1HzMarkerFile).ToUtf8(); }
  void PlaceMarker() { std::ofstream(MarkerPath()) << "on"; }
  int Rate() {
    int period = 0;
    EXPECT_EQ(rtkGetPositionDataRate(rover.receiver, &period), 1);
    return period;
  }

  PtyRover rover;
  int m_ownRate = 0;
};

TEST_F(StandingOutputTest, WithTheMarkerStandingSetsOneHertzAndAnyOtherMethodRestoresTheRate) {
  PlaceMarker();
  SetGnssMeasureMethod(1);
  EXPECT_EQ(Rate(), m_ownRate) << "not standing: the receiver's own rate";
  SetGnssMeasureMethod(0);
  EXPECT_EQ(Rate(), 1000);
  SetGnssMeasureMethod(6);
  EXPECT_EQ(Rate(), m_ownRate);
}

TEST_F(StandingOutputTest, TheCalibrationsStandingOccupationSwitchesAlike) {
  PlaceMarker();
  marvek::gnss::GnssCalibrationSource calibration;
  calibration.SetMeasurementMode(0);
  EXPECT_EQ(Rate(), 1000);
  calibration.SetMeasurementMode(3);
  EXPECT_EQ(Rate(), m_ownRate);
}

TEST_F(StandingOutputTest, WithoutTheMarkerOrOverNmeaTheRateStays) {
  SetGnssMeasureMethod(0);
  EXPECT_EQ(Rate(), m_ownRate) << "no marker file";
  PlaceMarker();
  SetGpsUsingNmea(true);
  SetGnssMeasureMethod(0);
  EXPECT_EQ(Rate(), m_ownRate) << "a receiver delivering NMEA";
}

}  // namespace
