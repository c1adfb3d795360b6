// The set-up record kept in the instrument: the simulated take-over, a refused adjustment or an
// invalid record leaving no set-up, and the follow-up that writes the set-up into the record only
// for an instrument with capability 26 and after a good read.

#include "app/totalstation/TsInstrumentRecord.h"

#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Angles.h"
#include "app/totalstation/TsDebugConnection.h"
#include "app/totalstation/TsManager.h"
#include "app/totalstation/TsStationSetup.h"
#include "app/totalstation/tests/TsTestSupport.h"
#include "libs/stationlink/export/Stationlink.h"
#include "platform/core/app/RecordingAppServices.h"
#include "platform/testing/UiTest.h"

namespace {

using ::testing::ElementsAre;

// An instrument (simulated or not) whose record and adjustment the test scripts.
class RecordInstrument : public TSDebugConnection {
 public:
  // The two literal trues go straight to the base class; kind picks the instrument model and with
  // it the capabilities the tests below depend on.
  RecordInstrument(int kind, bool simulated) : TSDebugConnection(kind, true, true), m_simulated(simulated) {}
  bool IsSimulated() override { return m_simulated; }
  // Each call is counted, a failing one included, so reads == 0 proves that no read was even
  // tried. A simulated instrument reports success but leaves the caller's record as it was handed
  // in: whatever the test then sees did not come from stored.
  bool GetScratchpadData(SCRATCHPADDATA* record) override {
    ++reads;
    if (!readable) return false;
    if (!m_simulated) *record = stored;
    return true;
  }
  // Keeps a copy per call, so the tests can check both how often a record was sent and what each
  // one held.
  bool SendScratchpadData(SCRATCHPADDATA* record) override {
    written.push_back(*record);
    return true;
  }
  // The refusal short-circuits: with acceptsAdjustment false the base class is not called and its
  // adjustment stays what it was.
  bool SetCurrentHAAdjust(double value) override {
    return acceptsAdjustment && TSDebugConnection::SetCurrentHAAdjust(value);
  }
  bool readable = true, acceptsAdjustment = true;
  int reads = 0;
  // Value-initialised, so valid starts at 0 and a test gets an invalid record until it sets the
  // field.
  SCRATCHPADDATA stored{};
  std::vector<SCRATCHPADDATA> written;

 private:
  bool m_simulated;
};

// The manager, the settings and the set-up screens are shared by the whole process, so they are
// reset before and after each test. use refers to app and must stay declared after it.
class TsInstrumentRecordTest : public marvek::testing::DialogTest {
 protected:
  TsInstrumentRecordTest() {
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  ~TsInstrumentRecordTest() override {
    // The screens hold lambdas that capture a test's locals by reference. Those locals are gone by
    // now, so the hooks must go too.
    SetTsSetupScreens({});
    CTsManager::Reset();
    ResetAllSitesSettings();
  }
  marvek::RecordingAppServices app;
  marvek::ScopedAppServices use{app};
};

TEST_F(TsInstrumentRecordTest, TheSimulatedInstrumentsSetUpIsTakenOver) {
  tstest::MakeCurrentInstrument<RecordInstrument>(4, true);
  // Anything but 0 will do here: the check for 0 further down then shows that the take-over
  // replaced the value.
  SetSetting(gAllSites.TsSetup.AdjustHA, 0.25);
  int checks = 0;
  SetTsSetupScreens({.runCheck = [&] { ++checks; }});
  // Queued before the call, because the question comes up while SetupFromInstrumentRecord runs.
  app.Answer(IDYES);
  ASSERT_TRUE(SetupFromInstrumentRecord());
  EXPECT_TRUE(CTsManager::IsStationOriented());
  EXPECT_EQ(CTsManager::StationName(), u"Instrument Pt");
  EXPECT_EQ(CTsManager::BacksightName(), u"Reference Pt");
  EXPECT_EQ(CTsManager::Station().y, 5000);
  EXPECT_EQ(CTsManager::Backsight().y, 5100);
  EXPECT_EQ(gAllSites.TsSetup.AdjustHA, 0) << "the record's adjustment, stored as the instrument keeps it";
  EXPECT_EQ(checks, 1);
  ASSERT_EQ(app.messages().size(), 1u);
  // Both texts belong to one message, joined by a line break, which is why a single answer is
  // enough.
  EXPECT_EQ(app.messages()[0].text, LoadResString(7300) + u"\n" + LoadResString(5988));
}

TEST_F(TsInstrumentRecordTest, NoSetUpFromARecordThatCannotBeUsed) {
  auto* instrument = tstest::MakeCurrentInstrument<RecordInstrument>(4, false);
  // stored is still all zeros, so the read succeeds and only valid == 0 stops the set-up.
  EXPECT_FALSE(SetupFromInstrumentRecord()) << "not valid";
  EXPECT_THAT(tstest::MessageTexts(app), ElementsAre(LoadResString(7299)));
  instrument->readable = false;
  EXPECT_FALSE(SetupFromInstrumentRecord()) << "not readable";

  instrument->readable = true;
  // From here on the record is readable and valid, with the reference 100 m north of the station,
  // so the refused adjustment is the one thing left that can fail.
  instrument->stored.valid = 1;
  instrument->stored.stationNorth = 10;
  instrument->stored.referenceNorth = 110;
  instrument->acceptsAdjustment = false;
  // Drops what the first two attempts recorded, so that the sound checked below belongs to the
  // third.
  app.Clear();
  EXPECT_FALSE(SetupFromInstrumentRecord());
  EXPECT_FALSE(CTsManager::IsStationOriented()) << "a refused adjustment leaves no set-up";
  EXPECT_THAT(app.sounds(), ElementsAre(0));
}

TEST_F(TsInstrumentRecordTest, TheFollowUpWritesTheSetUpIntoTheRecord) {
  auto* instrument = tstest::MakeCurrentInstrument<RecordInstrument>(3, false);  // capability 26
  ASSERT_TRUE(CTsManager::ApplyStationSetup(CLocation(1000, 2000, 50), CString(u"ST"), false, kNullValue,
                                            CString(u"BS"), CLocation(1000, 2100, 60)));
  CTsManager::SetInstrumentHeight(1.5);
  // Reaches the base class, as acceptsAdjustment is still true. The same 0.125 is expected in the
  // settings and in the written record.
  ASSERT_TRUE(instrument->SetCurrentHAAdjust(0.125));
  // Both start at values other than the expected ones, so the checks prove that
  // FinishInstrumentSetup assigns them.
  bool done = true;
  int choice = -1;
  FinishInstrumentSetup(false, done, choice);
  EXPECT_FALSE(done);
  EXPECT_EQ(choice, 0);
  EXPECT_EQ(gAllSites.TsSetup.AdjustHA, 0.125);
  ASSERT_EQ(instrument->written.size(), 1u);
  // Refers into written, which the next send may reallocate. The checks after a further
  // FinishInstrumentSetup therefore index the vector anew.
  const SCRATCHPADDATA& record = instrument->written[0];
  EXPECT_EQ(record.valid, 1);
  EXPECT_EQ(CString(record.stationName), u"ST");
  EXPECT_EQ(record.stationNorth, 2000);
  EXPECT_EQ(record.stationEast, 1000);
  EXPECT_EQ(record.instrumentHeight, 1.5);
  EXPECT_EQ(record.haAdjust, 0.125);
  EXPECT_EQ(CString(record.referenceName), u"BS");
  EXPECT_NEAR(record.referenceCircle, 0, 1e-12) << "the reference due north";
  // An angle up from the horizontal, not from the zenith: 10 m of rise over 100 m gives about
  // 0.0997 rad. The rise is the plain difference 60 - 50; the instrument height of 1.5 does not
  // enter it.
  EXPECT_NEAR(record.referenceVertical, std::atan2(10, 100), 1e-12);
  EXPECT_NEAR(record.referenceSlope, std::hypot(100, 10), 1e-9);

  // Without elevations: a level sight of the plan distance.
  ASSERT_TRUE(CTsManager::ApplyStationSetup(CLocation(1000, 2000), CString(u"ST"), false, kNullValue, CString(u"BS"),
                                            CLocation(1000, 2100)));
  FinishInstrumentSetup(false, done, choice);
  ASSERT_EQ(instrument->written.size(), 2u);
  EXPECT_EQ(instrument->written[1].referenceVertical, 0);
  EXPECT_EQ(instrument->written[1].referenceSlope, 100);

  // The count stays at 2, because the record is read first and sent back only if that worked.
  instrument->readable = false;
  FinishInstrumentSetup(false, done, choice);
  EXPECT_EQ(instrument->written.size(), 2u) << "a record that could not be read is not written";
}

TEST_F(TsInstrumentRecordTest, NoRecordForAnInstrumentWithoutCapability26AndTheMachineControlMenu) {
  auto* instrument = tstest::MakeCurrentInstrument<RecordInstrument>(1, false);  // capability 6, not 26
  ASSERT_TRUE(CTsManager::ApplyStationSetup(CLocation(0, 0, 0), CString(u"ST"), false, kNullValue, CString(u"BS"),
                                            CLocation(0, 100, 0)));
  int machineSetups = 0;
  // Counts the call and returns true in one expression, as the incremented counter is above 0.
  SetTsSetupScreens({.runMachineControl = [&] { return ++machineSetups > 0; }});
  // Queued first, since FinishInstrumentSetup does not return until its menu has been answered.
  driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });
  bool done = false;
  int choice = 0;
  FinishInstrumentSetup(true, done, choice);
  EXPECT_EQ(choice, 2);
  EXPECT_TRUE(done);
  EXPECT_EQ(machineSetups, 1);
  // Without the machine control menu no key press is needed, so none is queued for this call.
  FinishInstrumentSetup(false, done, choice);
  // Holds for both calls: the missing capability is noticed before the record is read, not merely
  // before it is written.
  EXPECT_EQ(instrument->reads, 0);
  EXPECT_TRUE(instrument->written.empty());
}

}  // namespace
