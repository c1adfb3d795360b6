// Readying the simulated instrument for each measuring method and for the scans, judged by the
// requests the instrument receives and by what the preparation reports.

#include "app/totalstation/TsMethodPreparation.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/MapPopup.h"
#include "app/totalstation/TsRoboticState.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "platform/core/app/RecordingAppServices.h"

namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// The measuring method is global and outlives an instrument, so it is reset on both sides of a
// test, inside the base fixture's set-up and tear-down.
class MethodPreparationTest : public tstest::InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    ResetMeasuringMethods();
  }
  void TearDown() override {
    ResetMeasuringMethods();
    ClearMapPopupMessage();
    InstrumentTest::TearDown();
  }

  // Prepares `method` on a fresh instrument of `scene`; the requests it sent go to `sent`.
  bool Prepare(const std::string& scene, int method, TsMethodPreparation& done, std::vector<std::string>& sent) {
    Connect(scene);
    SetMeasurementMode(method);
    // Counted after connecting and choosing the method, so that only the preparation's own
    // requests end up in `sent`.
    const std::size_t before = Requests().size();
    const bool prepared = PrepareTsForMethod(&done);
    const std::vector<std::string> all = Requests();
    // The bound keeps the start iterator inside the vector even if the log has become shorter than
    // the earlier count.
    sent.assign(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    return prepared;
  }
  // The changing requests among `sent` (reads left out).
  static std::vector<std::string> Changes(const std::vector<std::string>& sent) {
    std::vector<std::string> changes;
    for (const std::string& r : sent)
      if (r.rfind("GET", 0) != 0) changes.push_back(r);
    return changes;
  }
};

// One row of the table: the requests are looked up anywhere among those sent, so their order is
// not checked, and `done` holds the expected report.
struct PreparationCase {
  const char* what;
  std::string scene;
  int method;
  int prismType;
  bool prepared;
  std::vector<std::string> wanted;    // requests among those sent
  std::vector<std::string> unwanted;  // requests not sent
  TsMethodPreparation done;
};

TEST_F(MethodPreparationTest, EachMethodReadiesTheInstrumentAsItNeeds) {
  const std::string older = "profile 0\n", krx = "profile 1\n", newer = "profile 2\n";
  // drHandled, drSwitchedOn, servoSet, tracking
  const PreparationCase cases[] = {
      {"GNSS static", krx, 3, 1, false, {}, {}, {}},
      {"driving, older without the sensors", older, 4, 1, false, {}, {}, {}},
      {"walking without servos", older + "capability -3\n", 5, 1, false, {}, {}, {}},
      {"driving, sensor instrument", krx, 4, 1, true, {"SET,DR,0", "SET,SERVO,1", "SYNC,KWZ500,6,0"}, {"TRACK,1"},
       {true, false, true, true}},
      {"driving, newer platform", newer, 4, 1, true, {"SET,SERVO,1", "TRACK,1"}, {"SYNC,KWZ500,6,0"},
       {true, false, true, true}},
      {"walking, sensor instrument", krx, 5, 1, true, {"SYNC,LQM500,6,0"}, {}, {true, false, true, true}},
      {"walking, hand-held prism", krx, 5, 8, true, {"SET,SERVO,0"}, {"SET,SERVO,1"}, {true, false, true, true}},
      {"standing", krx, 6, 1, true, {"SET,LASER,0", "SET,DR,0", "SET,SERVO,1", "TRACK,1"}, {}, {true, false, false, false}},
      {"averaging, hand-held prism over the radio", older, 7, 8, true, {"SET,SERVO,0"}, {}, {true, false, false, false}},
      {"reflectorless, older", krx, 8, 1, true, {"SET,KNOB,0", "SET,DR,1", "SET,LASER,1", "SET,SERVO,0"}, {},
       {true, true, false, false}},
      {"reflectorless, newer", newer, 8, 1, true, {"SET,DR,1", "SET,SERVO,0"}, {}, {true, true, true, false}},
      {"reflectorless tracking", krx, 9, 1, true, {"SET,KNOB,1", "SET,DR,1"}, {}, {true, true, false, true}},
      {"target rate 3", krx, 6, 10, true, {"SET,KRXMODE,0", "SET,KRXRATE,3"}, {}, {true, false, false, false}},
      {"target rate 4", "profile 4\n", 6, 10, true, {"SET,KRXMODE,1", "SET,KRXRATE,4"}, {}, {true, false, false, false}},
      {"target rate 5", "profile 4\n", 6, 11, true, {"SET,KRXMODE,2", "SET,KRXRATE,5"}, {}, {true, false, false, false}},
  };
  for (const PreparationCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The prism type decides more than the servo: type 10 gets rate 3 on profile 1 but rate 4 on
    // profile 4, where type 11 gets rate 5.
    gAllSites.TotalStation.PrismType = c.prismType;
    TsMethodPreparation done;
    done.drHandled = done.tracking = true;  // cleared by a refusal too
    std::vector<std::string> sent;
    EXPECT_EQ(Prepare(c.scene, c.method, done, sent), c.prepared);
    // A refused method may still read from the instrument, but must leave its state alone.
    if (!c.prepared) { EXPECT_THAT(Changes(sent), IsEmpty()); }
    for (const std::string& r : c.wanted) EXPECT_THAT(sent, Contains(r));
    for (const std::string& r : c.unwanted) EXPECT_THAT(sent, Not(Contains(r)));
    // The report is not a copy of the requests. Standing sends SET,SERVO,1 and TRACK,1 yet reports
    // servoSet and tracking false, while driving with the sensor instrument reports tracking true
    // without TRACK,1.
    EXPECT_EQ(done.drHandled, c.done.drHandled);
    EXPECT_EQ(done.drSwitchedOn, c.done.drSwitchedOn);
    EXPECT_EQ(done.servoSet, c.done.servoSet);
    EXPECT_EQ(done.tracking, c.done.tracking);
  }
}

TEST_F(MethodPreparationTest, OverACableStandingServosOnlyThePrismTypesUpToThree) {
  for (const auto& [prismType, servo] : {std::pair{2, "SET,SERVO,1"}, std::pair{5, "SET,SERVO,0"}}) {
    Connect("profile 0\n", false);
    gAllSites.TotalStation.PrismType = prismType;
    SetMeasurementMode(6);
    // The rise is counted rather than the total, since connecting may already have sent the same
    // request.
    const long before = Sent(servo);
    EXPECT_TRUE(PrepareTsForMethod());
    EXPECT_EQ(Sent(servo), before + 1) << "prism type " << prismType;
  }
}

TEST_F(MethodPreparationTest, TheManualShotEdmModeFollowsTheMethod) {
  auto& settings = gAllSites.TotalStation;
  settings.StandingShotEdmMode = 2;
  settings.WalkingShotEdmMode = 0;
  settings.VehicleShotEdmMode = 2;
  settings.DRSingleShotEdmMode = 0;
  Connect("profile 1\n");
  // The first number is the method, the second the mode wanted. Methods 6, 5, 4 and 8 take the
  // standing, walking, vehicle and single-shot reflectorless settings; 7 gives 0 although the
  // standing setting is 2, and 9 gives 1, which none of the four settings holds.
  const std::pair<int, int> cases[] = {{7, 0}, {6, 2}, {5, 0}, {4, 2}, {8, 0}, {9, 1}};
  for (const auto& [method, mode] : cases) {
    // -1 is no expected mode, so a value left by the previous method cannot pass for a new one.
    CTsManager::SetManualShotEdmMode(-1);
    SetMeasurementMode(method);
    ASSERT_TRUE(PrepareTsForMethod());
    EXPECT_EQ(CTsManager::ManualShotEdmMode(), mode) << "method " << method;
  }
}

TEST_F(MethodPreparationTest, AChangedTargetRateForcesTheTrackingModeAgain) {
  Connect("profile 4\n");
  SetMeasurementMode(6);
  ASSERT_TRUE(PrepareTsForMethod());
  const long once = Sent("SET,EDM,1");
  ASSERT_TRUE(PrepareTsForMethod());
  EXPECT_EQ(Sent("SET,EDM,1"), once) << "the same rate: the mode in use is kept";
  // Method and instrument stay the same, and type 10 means rate 4 on this profile, so the
  // additional request can only come from the prism change.
  gAllSites.TotalStation.PrismType = 10;
  ASSERT_TRUE(PrepareTsForMethod());
  EXPECT_EQ(Sent("SET,EDM,1"), once + 1) << "a new rate: the mode is set again";
}

TEST_F(MethodPreparationTest, FieldWorkDisablesThePanelCommandsThatWouldUndoThePreparation) {
  struct Case {
    std::string scene;
    int method;
    // True means that the panel command is disabled. DR and servo follow what the preparation
    // reports as handled: for method 8 the servo command is locked on profile 2, where servoSet is
    // true, and left free on profile 1.
    bool search, dr, servo;
  } cases[] = {
      {"profile 2\n", 8, true, true, true},     // reflectorless switched on, servo set off
      {"profile 1\n", 8, true, true, false},    // an older instrument's servo is no method's setting
      {"profile 1\n", 5, false, true, true},    // walking: reflectorless off, servo on
      {"profile 1\n", 6, false, true, false},
      {"profile 1\n", 2, false, false, false},  // a GNSS method: nothing prepared
  };
  for (const Case& c : cases) {
    // Disabled commands are kept outside the instrument; without the reset the three locked by the
    // first row could still be locked in the later ones.
    ResetRoboticState();
    Connect(c.scene);
    SetMeasurementMode(c.method);
    PrepareTsForFieldWork();
    EXPECT_EQ(IsControlPanelCommandDisabled(kPanelSearchCommand), c.search) << "method " << c.method;
    EXPECT_EQ(IsControlPanelCommandDisabled(kPanelDrCommand), c.dr) << "method " << c.method;
    EXPECT_EQ(IsControlPanelCommandDisabled(kPanelServoCommand), c.servo) << "method " << c.method;
  }
  ResetRoboticState();
}

TEST_F(MethodPreparationTest, ReflectorlessModeIsTheInstrumentsOwnReport) {
  EXPECT_FALSE(IsTsInDrMode()) << "no instrument";
  TSConstLibConnection* connection = Connect("profile 1\n");
  EXPECT_FALSE(IsTsInDrMode());
  ASSERT_TRUE(connection->SetDRMode(true, false, true));
  EXPECT_TRUE(IsTsInDrMode());
}

TEST_F(MethodPreparationTest, ScanningWithoutATotalStationSaysSo) {
  marvek::RecordingAppServices app;
  // Application messages go to the recorder while this object lives, which lets the test read them
  // afterwards.
  marvek::ScopedAppServices use{app};
  EXPECT_FALSE(PrepareTsForScanning());
  EXPECT_THAT(tstest::MessageTexts(app), ::testing::ElementsAre(CString(u"This needs a connected total station.")));
}

TEST_F(MethodPreparationTest, ScanningPreparesTheInstrumentOnceUnderAWaitDialog) {
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
  Connect("profile 1\n");
  SetMeasurementMode(6);
  ASSERT_TRUE(PrepareTsForScanning());
  // Scanning replaces the standing method 6 by the reflectorless single shot, method 8, and leaves
  // it set for the second call below.
  EXPECT_EQ(MeasurementMode(), 8);
  EXPECT_EQ(Sent("SET,DR,1"), 1);
  // Marks the end of the first call's requests. The second call may read, but no changing request
  // may follow.
  const std::size_t requests = Requests().size();
  ASSERT_TRUE(PrepareTsForScanning());
  const std::vector<std::string> all = Requests();
  EXPECT_THAT(Changes({all.begin() + static_cast<long>(requests), all.end()}), IsEmpty())
      << "already reflectorless single shot";
  int waits = 0;
  for (const auto& event : app.events())
    if (event.kind == marvek::RecordingAppServices::Kind::WaitDialogOpen) {
      ++waits;
      EXPECT_EQ(event.text.ToUtf8(), "Preparing the total station...");
    }
  // One dialog after two calls: the second opened none.
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(app.messages().empty());
}

}  // namespace
