// Positions for the measuring steps: the acquisition with each connect-menu answer, the age of a
// GNSS fix on the test clock (of the simulation and of the receiver simulator's reports over a
// pseudo-terminal), a total-station shot and the check form that never measures; the
// receiver's readiness check with the main window's message; both method tests over total
// stations of each capability; the sub-grade suffix; the target-lost pop-up; the record file's
// measuring context; the end of continuous recording; the surface offset asked once; the
// calibration's measuring reaching the acquisition through its GNSS source.

#include "app/gnss/Acquisition.h"

#include <gmock/gmock.h>

#include <optional>

#include "app/coordsys/calibration/CalibrationGnss.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsStore.h"
#include "app/geometry/planes/Offsets.h"
#include "app/shell/menus/FunctionRunner.h"
#include "libs/stationlink/sim/tests/SimClient.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"

#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Units.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/GnssAnswers.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/ui/dialogs/MessageDlg.h"
#include "platform/core/lang/LanguageFile.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::gnss::AcquirePosition;

// A total station as the tests want it.
class FakeTotalStation : public marvek::gnss::GnssTsServices {
 public:
  bool IsConnected() override { return connected; }
  // Counts the shot and leaves recognisable values, 0.5 as the angle and (10, 20, 30) as the grid
  // position, so a test can tell this shot's result from what it passed in.
  bool MeasureShot(MEASURED_POSITION& measured, CLocation& grid) override {
    ++shots;
    measured.tsObservation.dHorzAngle = 0.5;
    grid = CLocation(10, 20, 30);
    return true;
  }
  // Succeeds just when connectable is set. IsConnected answers the same from then on, so a later
  // acquisition finds the instrument without connecting again.
  bool StartConnection() override {
    ++connects;
    connected = connectable;
    return connected;
  }
  bool IsServoCapable() override { return servo; }
  bool IsTargetLocked() override { return locked; }
  // Answers for capability 6 alone; asking for another number gives false whatever the flags say.
  bool HasCapability(int capability) override { return capability == 6 && capability6; }
  bool IsNewerPlatform() override { return newer; }
  bool IsReflectorlessCapable() override { return reflectorless; }

  bool connected = false, connectable = false, servo = false, locked = false, capability6 = false, newer = false,
       reflectorless = false;
  int shots = 0, connects = 0;
};

// Keeps the posted message numbers in order instead of delivering them, so a test can check both
// that a message was sent and that none was.
class RecordingDocumentServices : public marvek::DocumentServices {
 public:
  void PostMainWindowMessage(unsigned message) override { posted.push_back(message); }
  std::vector<unsigned> posted;
};

// Starts each test from reset GNSS state, with its own total station and document services in
// place of those installed before. The previous pointers are kept and put back in the destructor,
// because both replacements are members and end with the fixture; a pointer left installed would
// dangle in the next test.
class AcquisitionTest : public marvek::testing::DialogTest {
 protected:
  AcquisitionTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetGnssState();
    TheGpsPositionService().Reset();
    m_previousTs = marvek::gnss::SetGnssTsServices(&ts);
    m_previousDocument = marvek::SetDocumentServices(&document);
  }
  ~AcquisitionTest() override {
    marvek::SetDocumentServices(m_previousDocument);
    marvek::gnss::SetGnssTsServices(m_previousTs);
    TheGpsPositionService().Reset();
    ResetGnssState();
  }
  // The simulated receiver with a fix taken now.
  static void FixNow() {
    SimulatedReceiver& simulation = TheGpsPositionService().Simulation();
    simulation.SetActive(true);
    simulation.SetPosition(CLocation(100, 200, 10));
    // The step source's 5 comes out as the solution type of the fix, which the tests compare with.
    simulation.SetStepSource([] { return 5; });
    // The tick takes the simulated position over as the current fix, so its age counts from the
    // clock's time here.
    TheGpsPositionService().Tick();
  }

  FakeTotalStation ts;
  RecordingDocumentServices document;
  MEASURED_POSITION measured;
  // Starts as null so that coordinates found here later must have been written by an acquisition.
  CLocation grid{kNullValue, kNullValue};

 private:
  marvek::gnss::GnssTsServices* m_previousTs = nullptr;
  marvek::DocumentServices* m_previousDocument = nullptr;
};

// Walks through the answers of the connect menu in one sequence, so the state left by one step is
// the start of the next. The fourth argument of AcquirePosition is false for the check form and
// true for a real measurement; the fifth, when true, keeps the menu from opening.
TEST_F(AcquisitionTest, WithoutASourceTheConnectMenuDecides) {
  // Cancelled: no source.
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });
  EXPECT_FALSE(AcquirePosition(measured, grid, nullptr, false, false, true));
  // The receiver chosen: no receiver is remembered, so none connects.
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('1'); });
  EXPECT_FALSE(AcquirePosition(measured, grid, nullptr, false, false, true));
  // The failed connection leaves the instrument kind at 0, the receiver; choosing the total
  // station below turns it to 1.
  EXPECT_EQ(InstrumentKind(), 0);
  // The total station chosen and connected: the check form is satisfied without measuring.
  ts.connectable = true;
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });
  EXPECT_TRUE(AcquirePosition(measured, grid, nullptr, false, false, true));
  EXPECT_EQ(InstrumentKind(), 1);
  EXPECT_EQ(ts.connects, 1);
  EXPECT_EQ(ts.shots, 0);
  for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
  // The kind already chosen: no menu when nothing is connected.
  ts.connected = false;
  // No driver step is queued for this call, since it has to fail without opening a dialog.
  EXPECT_FALSE(AcquirePosition(measured, grid, nullptr, false, true, true));
}

// Pins the limit as strict: a fix 9999 ms old still counts, one of exactly 10000 ms does not.
TEST_F(AcquisitionTest, AGnssFixCountsWhileYoungerThanTenSeconds) {
  EXPECT_FALSE(AcquirePosition(measured, grid, nullptr, true, true, true));  // no fix
  struct Case {
    unsigned ageMs;
    bool fresh;
  };
  for (const Case c : {Case{9999, true}, Case{10000, false}, Case{10001, false}}) {
    SCOPED_TRACE(c.ageMs);
    // A new fix in each round starts the age at zero again; otherwise the advances would add up
    // and the second case would be tested at 19999 ms.
    FixNow();
    clock.Advance(c.ageMs);
    // Cleared so that the 100 expected below has to come from this round and not from an earlier
    // one.
    grid = CLocation(kNullValue, kNullValue);
    EXPECT_EQ(AcquirePosition(measured, grid, nullptr, true, true, true), c.fresh);
    if (c.fresh) {
      EXPECT_EQ(grid.x, 100);
      EXPECT_EQ(measured.rtkPosition.solutionType, 5);
      EXPECT_EQ(marvek::gnss::LastMeasuredGridPosition().y, 200);
    }
  }
}

// Repeats the age limit with a fix that arrives as a receiver's report instead of from the
// simulation. Two clocks are in play: connecting and disconnecting run on the system clock, while
// the age of the fix is counted on the test clock.
TEST_F(AcquisitionTest, AReceiverFixCountsWhileYoungerThanTenSecondsOnTheTestClock) {
  // Held in an optional so that the test can end it at a chosen moment, while the system clock is
  // in force.
  std::optional<PtyRover> rover(std::in_place);
  {
    // The library waits for the receiver in real time.
    marvek::ScopedClock real(marvek::SystemClock());
    // A fatal failure inside Connect would end just that helper; the wrapper makes it end this
    // test as well.
    ASSERT_NO_FATAL_FAILURE(rover->Connect(7));
  }
  EXPECT_FALSE(AcquirePosition(measured, grid, nullptr, true, true, true));  // no fix yet
  struct Case {
    unsigned ageMs;
    bool fresh;
  };
  std::uint32_t gpsMs = 302400500;
  for (const Case c : {Case{9999, true}, Case{10000, false}, Case{10001, false}}) {
    SCOPED_TRACE(c.ageMs);
    // Every report carries its own time, 302401500 in the first round, so the comparison below
    // proves that the acquired fix is this round's report.
    gpsMs += 1000;
    ASSERT_TRUE(rover->SendReport(gpsMs, 0.8, 0.15, 420.0));
    TheGpsPositionService().Tick();  // the fix arrives now on the test clock
    clock.Advance(c.ageMs);
    EXPECT_EQ(AcquirePosition(measured, grid, nullptr, true, true, true), c.fresh);
    if (c.fresh) {
      EXPECT_EQ(measured.rtkPosition.gpsMilliseconds, static_cast<int32_t>(gpsMs));
      EXPECT_NEAR(measured.rtkPosition.latitude, 0.8, 1e-9);
    }
  }
  marvek::ScopedClock real(marvek::SystemClock());
  // Ended by hand because locals are destroyed in reverse order: the scoped system clock would be
  // gone before the optional's own destructor took the rover down.
  rover.reset();
}

TEST_F(AcquisitionTest, ATotalStationShotIsTheMeasuredPositionAndTheCheckFormTakesNone) {
  // With the kind set and the instrument connected there is no menu, so no driver step is needed.
  // The check form must leave the count at 0 and the measuring form must raise it to 1.
  SetInstrumentKind(1);
  ts.connected = true;
  EXPECT_TRUE(AcquirePosition(measured, grid, nullptr, false, false, true));
  EXPECT_EQ(ts.shots, 0);
  EXPECT_TRUE(AcquirePosition(measured, grid, nullptr, true, false, true));
  EXPECT_EQ(ts.shots, 1);
  EXPECT_EQ(grid.y, 20);
  EXPECT_EQ(measured.tsObservation.dHorzAngle, 0.5);
}

// With the total station the instrument in use its positions are ready without a receiver; with
// the total station gone the receiver is asked again.
TEST_F(AcquisitionTest, TheConnectedTotalStationInUseIsReadyWithoutAReceiver) {
  SetInstrumentKind(1);
  ts.connected = true;
  EXPECT_TRUE(marvek::gnss::CheckGpsReadyToMeasure());
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  ts.connected = false;
  // The answer is queued before the call because the message box runs inside it and needs a reply
  // to return.
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::gnss::CheckGpsReadyToMeasure());
  EXPECT_EQ(driver.messageBoxTexts(), std::vector<CString>{LoadResString(5184)});
}

// Separates the two ways of not being ready. With no fix at all the message box 5184 appears and
// nothing is posted; with a fix exactly 10000 ms old message 0x800F goes to the main window. The
// single posted element also proves that the successful check in between posted nothing.
TEST_F(AcquisitionTest, TheReceiverIsReadyOnlyWithAFreshFix) {
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(marvek::gnss::CheckGpsReadyToMeasure());
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(5184));
  EXPECT_TRUE(document.posted.empty());

  FixNow();
  EXPECT_TRUE(marvek::gnss::CheckGpsReadyToMeasure());
  clock.Advance(10000);
  EXPECT_FALSE(marvek::gnss::CheckGpsReadyToMeasure());
  EXPECT_THAT(document.posted, ::testing::ElementsAre(0x800Fu));
}

TEST_F(AcquisitionTest, APointCheckWithoutACoordinateSystemSaysSo) {
  driver.AnswerMessageBoxes({IDOK});
  marvek::gnss::CheckGpsPointPosition();  // the recording document has no projection
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(5768));
}

// Reads each string by position, the character at index n being the answer for method n. From
// "manual" to "servo" index 5 turns to 1, so servo capability brings method 5. Reflectorless
// capability brings 8 and 9, of which 9 drops out in stakeout or with the flag set. Methods 0 to 3
// stay supported beside a connected total station but are available just without one.
TEST_F(AcquisitionTest, MeasuringMethodsFollowTheInstrumentsCapabilities) {
  struct Instrument {
    const char* name;
    bool connected, servo, capability6, newer, reflectorless;
    // Methods 0 to 9: supported outside stakeout, in stakeout; available with the flag clear, set.
    const char* supported;
    const char* supportedInStakeout;
    const char* available;
    const char* availableWithFlag;
  };
  // In the last row capability 6 is absent and the newer platform set, yet method 4 is there as in
  // the robotic row: either of the two, together with servo, is enough for it.
  const Instrument instruments[] = {
      {"none", false, false, false, false, false, "1111111111", "1111111110", "1111000000", "1111000000"},
      {"manual", true, false, false, false, false, "1111001100", "1111001100", "0000001100", "0000001100"},
      {"reflectorless", true, false, false, false, true, "1111001111", "1111001110", "0000001111", "0000001110"},
      {"servo", true, true, false, false, false, "1111011100", "1111011100", "0000011100", "0000011100"},
      {"robotic", true, true, true, false, true, "1111111111", "1111111110", "0000111111", "0000111110"},
      {"newer robotic", true, true, false, true, true, "1111111111", "1111111110", "0000111111", "0000111110"},
  };
  for (const Instrument& i : instruments) {
    SCOPED_TRACE(i.name);
    // All five properties are set for each row, so none is carried over from the instrument
    // before.
    ts.connected = i.connected;
    ts.servo = i.servo;
    ts.capability6 = i.capability6;
    ts.newer = i.newer;
    ts.reflectorless = i.reflectorless;
    for (int method = 0; method <= 9; ++method) {
      EXPECT_EQ(marvek::gnss::IsMeasureMethodSupported(method, false), i.supported[method] == '1') << method;
      EXPECT_EQ(marvek::gnss::IsMeasureMethodSupported(method, true), i.supportedInStakeout[method] == '1') << method;
      EXPECT_EQ(marvek::gnss::IsMeasureMethodAvailable(method, false), i.available[method] == '1') << method;
      EXPECT_EQ(marvek::gnss::IsMeasureMethodAvailable(method, true), i.availableWithFlag[method] == '1') << method;
    }
  }
}

// The instrument of a simulated kind as total-station operation reports it: servo capability 3,
// reflectorless 4, the newer platform 11.
class SimulatedKindTotalStation : public marvek::gnss::GnssTsServices {
 public:
  // The profile is copied into a member because the caller passes part of a temporary scene, which
  // is gone once the construction is complete.
  explicit SimulatedKindTotalStation(const stationlink::TsProfile& profile) : m_profile(profile) {}
  bool IsConnected() override { return true; }
  bool IsServoCapable() override { return HasCapability(3); }
  bool HasCapability(int capability) override { return m_profile.capabilities.count(capability) != 0; }
  bool IsNewerPlatform() override { return HasCapability(11); }
  bool IsReflectorlessCapable() override { return HasCapability(4); }

 private:
  stationlink::TsProfile m_profile;
};

// Runs the same four questions over the simulator's own profiles, so the capabilities come from
// each kind's profile instead of flags set by the test. Kind 0 lacks method 4, and "servo-only"
// lacks 4 and 5, which shows that the configuration changes the answers within one kind.
TEST_F(AcquisitionTest, MeasuringMethodsOfEachSimulatedInstrumentKind) {
  struct Kind {
    int kind;
    const char* configuration;  // kinds 3 and 4 come as "robotic", "tenacor" or "servo-only"
    // Methods 0 to 9: supported outside stakeout, in stakeout; available with the flag clear, set.
    const char* supported;
    const char* supportedInStakeout;
    const char* available;
    const char* availableWithFlag;
  };
  const Kind kinds[] = {
      {0, "robotic", "1111011111", "1111011110", "0000011111", "0000011110"},  // older, no capability 6
      {1, "robotic", "1111111111", "1111111110", "0000111111", "0000111110"},  // capability 6
      {2, "robotic", "1111111111", "1111111110", "0000111111", "0000111110"},
      {3, "robotic", "1111111111", "1111111110", "0000111111", "0000111110"},
      {3, "tenacor", "1111111111", "1111111110", "0000111111", "0000111110"},
      {3, "servo-only", "1111001111", "1111001110", "0000001111", "0000001110"},  // no servo capability
      {4, "robotic", "1111111111", "1111111110", "0000111111", "0000111110"},
      {5, "robotic", "1111111111", "1111111110", "0000111111", "0000111110"},
  };
  // Shared by the simulated kinds and the unconnected case at the end. It uses EXPECT, so one
  // wrong method does not hide the others and the caller still reaches its restoring step.
  auto check = [](const char* supported, const char* inStakeout, const char* available, const char* withFlag) {
    for (int method = 0; method <= 9; ++method) {
      EXPECT_EQ(marvek::gnss::IsMeasureMethodSupported(method, false), supported[method] == '1') << method;
      EXPECT_EQ(marvek::gnss::IsMeasureMethodSupported(method, true), inStakeout[method] == '1') << method;
      EXPECT_EQ(marvek::gnss::IsMeasureMethodAvailable(method, false), available[method] == '1') << method;
      EXPECT_EQ(marvek::gnss::IsMeasureMethodAvailable(method, true), withFlag[method] == '1') << method;
    }
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(std::to_string(k.kind) + " " + k.configuration);
    SimulatedKindTotalStation instrument(
        stationlink::SceneOf("profile " + std::to_string(k.kind) + " " + k.configuration + "\n").profile);
    // The instrument lives for one round of the loop, so the previous services have to be back
    // before the round ends.
    marvek::gnss::GnssTsServices* previous = marvek::gnss::SetGnssTsServices(&instrument);
    check(k.supported, k.supportedInStakeout, k.available, k.availableWithFlag);
    marvek::gnss::SetGnssTsServices(previous);
  }
  SCOPED_TRACE("no connection");
  // The loop has put the fixture's total station back, so its flag decides here. Unconnected,
  // every method is supported outside stakeout but only 0 to 3 are available.
  ts.connected = false;
  check("1111111111", "1111111110", "1111000000", "1111000000");
}

// The site's distance unit for the suffix.
class TestUnits : public CUnitContext {
 public:
  int GetDistanceUnit() const override { return distance; }
  int distance = 0;
};

// Checks the number and the sign of the suffix apart. In unit 1 a subgrade of 0.25 becomes 0.25 /
// 0.3048 = 0.820, with three decimals. Direction 1 gives 0.25 a minus and direction 2 gives it a
// plus, while -0.25 with direction 0 gets a plus too. A subgrade of zero adds nothing to the name.
TEST(AppendSubgradeSuffix, TheSubgradeInDisplayUnitsWithItsDirection) {
  TestUnits units;
  SetCurrentUnitContext(&units);
  // The work order's settings are global, so both fields are kept here and put back at the end for
  // the tests that follow.
  const double subgradeBefore = gWorkOrder.Roadway.Subgrade;
  const int directionBefore = gWorkOrder.Roadway.OffsetDirection;
  struct Case {
    int unit;
    double subgrade;
    int direction;
    const char* expected;
  };
  for (const Case c : {Case{0, 0.0, 1, "N1"}, Case{0, 0.25, 1, "N1-0.250"}, Case{0, -0.25, 0, "N1+0.250"},
                       Case{0, 0.25, 2, "N1+0.250"}, Case{1, 0.25, 1, "N1-0.820"}, Case{1, -0.25, 0, "N1+0.820"}}) {
    units.distance = c.unit;
    gWorkOrder.Roadway.Subgrade = c.subgrade;
    gWorkOrder.Roadway.OffsetDirection = c.direction;
    EXPECT_EQ(marvek::gnss::AppendSubgradeSuffix(u"N1").ToUtf8(), c.expected) << c.subgrade << " " << c.unit;
  }
  gWorkOrder.Roadway.Subgrade = subgradeBefore;
  gWorkOrder.Roadway.OffsetDirection = directionBefore;
  // The context points to a local object and must be cleared before that object goes.
  SetCurrentUnitContext(nullptr);
}

// Records the map pop-up's messages.
class PopupHooks : public marvek::shell::ShellHooks {
 public:
  // Logs the text and the timeout as one entry and drops the callback, so nothing a pop-up would
  // start later runs in these tests.
  void ShowMapPopupMessage(const CString& text, int timeoutMs, std::function<void()>) override {
    log.push_back(text.ToUtf8() + " " + std::to_string(timeoutMs));
  }
  void ClearMapPopupMessage() override { log.push_back("clear"); }
  std::vector<std::string> log;
};

// Changes one condition at a time around the fourth case, the sole one that shows the pop-up:
// connected, servo, not locked and not suppressed. Changing any one of these gives "clear"
// instead.
TEST_F(AcquisitionTest, TheTargetLostPopUpShowsForAServoInstrumentWithoutLock) {
  PopupHooks hooks;
  marvek::shell::ScopedShellHooks useHooks(hooks);
  const std::string shown = LoadResString(5808).ToUtf8() + " -1";
  struct Case {
    bool connected, servo, locked, suppressed;
    bool shows;
  };
  for (const Case c : {Case{false, true, false, false, false}, Case{true, false, false, false, false},
                       Case{true, true, true, false, false}, Case{true, true, false, false, true},
                       Case{true, true, false, true, false}}) {
    ts.connected = c.connected;
    ts.servo = c.servo;
    ts.locked = c.locked;
    marvek::gnss::SuppressTargetLostPopup(c.suppressed);
    hooks.log.clear();
    marvek::gnss::UpdateTargetLostPopup();
    // The log must hold exactly one entry, so an update that shows the pop-up may not clear it
    // first. The shown entry ends in -1, the timeout passed.
    EXPECT_THAT(hooks.log, ::testing::ElementsAre(c.shows ? shown : "clear"));
  }
  // The suppression is kept outside the fixture and would otherwise reach into later tests.
  marvek::gnss::SuppressTargetLostPopup(false);
}

// Sets the flag through the shared function runner first, so the check proves that stopping
// cleared it and that it was not merely unset from the start.
TEST(StopContinuousRecording, ClearsTheRecordingFlagAndThePopUp) {
  PopupHooks hooks;
  marvek::shell::ScopedShellHooks useHooks(hooks);
  marvek::shell::CFSFunctionRunner& runner = marvek::shell::FunctionRunner();
  runner.SetContinuousRecording(true);
  marvek::gnss::StopContinuousRecording();
  EXPECT_FALSE(runner.IsContinuousRecording());
  EXPECT_THAT(hooks.log, ::testing::ElementsAre("clear"));
}

// An open work order with the surface offset dialog recorded; both are put back afterwards.
class AskSurfaceOffsetOnceTest : public ::testing::Test {
 protected:
  // Replaces the dialog by a function that logs its caption, label and cancel key as one text and
  // then answers from the members answer and cancel. A test steers it by setting those before the
  // call.
  AskSurfaceOffsetOnceTest() {
    m_savedValue = marvek::geometry::WorkOrderGradeOffsets().GetValue();
    m_previousDialog = marvek::gnss::SetSurfaceOffsetDialog(
        [this](CFSOffsets& offsets, CWnd*, int caption, int label, bool cancelKey) {
          asked.push_back(std::to_string(caption) + " " + std::to_string(label) + (cancelKey ? " cancel" : ""));
          if (cancel) {
            offsets.SetValue(99.0);  // typed, then cancelled
            return false;
          }
          offsets.SetValue(answer);
          return true;
        });
  }
  // The installed function captures this fixture, so the previous one has to return before the
  // fixture ends. The offset is shared state too and gets back the value read at the start.
  ~AskSurfaceOffsetOnceTest() override {
    CloseWorkOrderSettings();
    marvek::gnss::SetSurfaceOffsetDialog(std::move(m_previousDialog));
    marvek::geometry::WorkOrderGradeOffsets().SetValue(m_savedValue);
  }
  // Writes a work order file of its own and opens it. The path stays in a member so that a test
  // can read the file again and see what was stored. It returns void because ASSERT_TRUE needs
  // that.
  void Open(const std::string& text) {
    path = marvek::testing::MakeTempSubdir("grade") / "WorkOrder.ini";
    marvek::testing::WriteFile(path, text);
    ASSERT_TRUE(LoadWorkOrderSettings(CString(path.string())));
  }

  std::vector<std::string> asked;
  double answer = 0.15;
  bool cancel = false;
  std::filesystem::path path;

 private:
  double m_savedValue = 0;
  marvek::gnss::SurfaceOffsetDialog m_previousDialog;
};

TEST_F(AskSurfaceOffsetOnceTest, AskedWhileTheOffsetIsUnsetAndSavedUnderGrade) {
  Open("[Grade]\r\nHighTolerance=0.05\r\n");
  marvek::gnss::AskSurfaceOffsetOnce(nullptr);
  EXPECT_THAT(asked, ::testing::ElementsAre("6180 5663 cancel"));
  EXPECT_THAT(marvek::testing::ReadFile(path), ::testing::HasSubstr("SurfaceOffset=0.150000"));
  // Stored now: not asked again.
  answer = 0.3;
  // The answer is now 0.3, so a second question would show both in the count and in the offset,
  // which must still be 0.15.
  marvek::gnss::AskSurfaceOffsetOnce(nullptr);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_DOUBLE_EQ(marvek::geometry::WorkOrderGradeOffsets().GetValue(), 0.15);
}

// The question can be cancelled (its Cancel key, Esc): nothing is stored, the offset is as it
// was, the function asking stops, and the next one asks again.
TEST_F(AskSurfaceOffsetOnceTest, CancelledTheOffsetStaysUnsetAndIsAskedAgain) {
  Open("[Grade]\r\nHighTolerance=0.05\r\n");
  // A value unlike both the default answer and the 99.0 typed by the cancelled dialog, so the
  // check below tells a restored offset from one that was overwritten.
  marvek::geometry::WorkOrderGradeOffsets().SetValue(0.25);
  cancel = true;
  EXPECT_FALSE(marvek::gnss::AskSurfaceOffsetOnce(nullptr));
  EXPECT_DOUBLE_EQ(marvek::geometry::WorkOrderGradeOffsets().GetValue(), 0.25);
  EXPECT_THAT(marvek::testing::ReadFile(path), ::testing::Not(::testing::HasSubstr("SurfaceOffset")));
  cancel = false;
  // Asks again although the offset in memory is 0.25: the missing key in the file decides, not the
  // value held.
  EXPECT_TRUE(marvek::gnss::AskSurfaceOffsetOnce(nullptr));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_THAT(marvek::testing::ReadFile(path), ::testing::HasSubstr("SurfaceOffset=0.150000"));
}

TEST_F(AskSurfaceOffsetOnceTest, AStoredOffsetOrNoWorkOrderAsksNothing) {
  marvek::gnss::AskSurfaceOffsetOnce(nullptr);  // no work order open
  // A stored zero counts as an answer, so the presence of the key matters and not whether the
  // offset differs from zero.
  Open("[Grade]\r\nSurfaceOffset=0.000000\r\n");
  marvek::gnss::AskSurfaceOffsetOnce(nullptr);
  EXPECT_TRUE(asked.empty());
}

// Drives the calibration's interface with the real GNSS source behind it and checks that modes,
// height slot and position arrive in the shared GNSS state. The source is a local installed by
// pointer, so it is taken out again before the test ends.
TEST_F(AcquisitionTest, TheCalibrationMeasuresThroughItsGnssSource) {
  marvek::gnss::GnssCalibrationSource source;
  SetCalibrationGnss(&source);
  ResetMeasuringMethods();
  CalibrationGnss& gnss = TheCalibrationGnss();
  gnss.SetMeasurementMode(3);
  EXPECT_EQ(MeasurementMode(), 3);
  EXPECT_EQ(gnss.GetMeasurementMode(), 3);
  gnss.SetAntennaHeightSlot(2);
  EXPECT_EQ(CurrentHeightSlot(), 2);
  EXPECT_FALSE(gnss.IsUsingNmea());
  MEASURED_POSITION position;
  // The antenna prompt, then Done: without a receiver 5184.
  const auto done = [](marvek::ui::DialogDriver& d) {
    auto* prompt = dynamic_cast<CFSMessageDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(prompt, nullptr);
    ::PostMessage(d.Dialog(), WM_COMMAND, static_cast<WPARAM>(prompt->ButtonIdOfResult(6)), 0);
  };
  driver.Then([&](marvek::ui::DialogDriver& d) {
    // Queued inside the step, ahead of the key press, because the message box opens only once the
    // prompt has been answered.
    driver.AnswerMessageBoxes({IDOK});
    done(d);
  });
  EXPECT_FALSE(gnss.AcquirePosition(0, true, position));  // no fix
  EXPECT_EQ(driver.messageBoxTexts().back(), CString(marvek::LoadResText(5184).c_str()));
  FixNow();
  // Both limits are settings for all sites and stay at 1.0 until the reset at the end.
  gAllSites.GPS.HorzAccuracy = gAllSites.GPS.VertAccuracy = 1.0;
  driver.Then(done);
  ASSERT_TRUE(gnss.AcquirePosition(0, true, position));
  EXPECT_EQ(position.rtkPosition.solutionType, 5);
  EXPECT_EQ(gnss.LastMeasuredGridPosition().x, 100);
  EXPECT_EQ(gnss.LastMeasuredGridPosition().y, 200);
  ResetMeasuringMethods();
  SetCalibrationGnss(nullptr);
  ResetAllSitesSettings();
}

// The entry is held by reference, so the clearing is seen through it. All four fields are filled
// first; one that the clearing missed would keep its value and fail its check.
TEST(LastMeasureEntry, ClearingEmptiesBothNumbersAndTexts) {
  marvek::gnss::LastMeasureEntry& entry = marvek::gnss::LastMeasureEntryInUse();
  entry = {3, 4, u"P1", u"TOPO"};
  marvek::gnss::ClearLastMeasureEntry();
  EXPECT_EQ(entry.first, 0);
  EXPECT_EQ(entry.second, 0);
  EXPECT_TRUE(entry.name.IsEmpty());
  EXPECT_TRUE(entry.code.IsEmpty());
}

TEST(GnssRecordFileAnswers, TheMeasuringContextOfTheRecordFile) {
  ResetGnssState();
  ResetMeasuringMethods();
  marvek::gnss::GnssRecordFileAnswers answers;
  SetMeasurementMode(3);
  EXPECT_EQ(answers.MeasurementMethod(), 3);
  SetGnssCorrectionMode(5);
  // Compares with the shared function and not with a fixed text, so the test holds in any
  // language.
  EXPECT_EQ(answers.GnssCorrectionSourceText(), GetGnssCorrectionSourceText());
  RTK_POSITION position{};
  // North 0.03 and east 0.04 combine to the root of 0.0009 + 0.0016, which is 0.05 horizontally;
  // up passes through as 0.02. The sigmas are floats, hence the tolerance of 1e-6.
  position.sigmaNorth = 0.03f;
  position.sigmaEast = 0.04f;
  position.sigmaUp = 0.02f;
  double horizontal = 0, vertical = 0;
  answers.FallbackPrecisions(position, horizontal, vertical);
  EXPECT_NEAR(horizontal, 0.05, 1e-6);
  EXPECT_NEAR(vertical, 0.02, 1e-6);
  // A position whose sigmas are all zero has no precision to give: the horizontal result becomes
  // the record's null value, not a perfect 0. It also has to replace the 0.05 left in the
  // variable.
  answers.FallbackPrecisions(RTK_POSITION{}, horizontal, vertical);
  EXPECT_EQ(horizontal, CMeasureRecord::kNull);
  ResetMeasuringMethods();
  ResetGnssState();
}

}  // namespace
