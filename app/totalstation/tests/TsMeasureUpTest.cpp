// The machine measure-up framework: the picture's selection and pair checks, the target of a
// point, the page's saved and restored instrument state, the wizard's record (never written
// after a failed first read or a cancelled procedure) and the transfer's outcomes.

#include "app/totalstation/TsMeasureUp.h"

#include <gmock/gmock.h>

#include <cmath>
#include <deque>

#include "app/totalstation/tests/TsDialogTestSupport.h"

namespace {

using ::testing::ElementsAre;
using tstest::Text;
using Driver = marvek::ui::DialogDriver;

// A reduced shot that puts its point at (x, y, z) of the instrument's local frame.
TSOBSERVATION ShotTo(double x, double y, double z) {
  TSOBSERVATION shot;
  // The angle runs from the x axis towards y. ShotTo(3, 4, 1) gives about 0.927 rad, 5 across and
  // 1 up.
  shot.dHorzAngle = std::atan2(y, x);
  shot.dHorzDist = std::hypot(x, y);
  shot.dVertDist = z;
  return shot;
}

// Lives in the fixture and not in the instrument, so the counts survive a transfer that releases
// the connection.
struct Told {
  SCRATCHPADDATA record{};
  bool readable = true, writeAccepted = true, startupAccepted = true;
  int reads = 0, writes = 0;
  std::vector<int> startupModes;
};

// Serves the scratchpad record from Told and can refuse the read, the write or the start-up mode
// separately.
class MeasureUpInstrument : public tstest::RecordingInstrument {
 public:
  explicit MeasureUpInstrument(Told* told) : RecordingInstrument(3), m_told(*told) { capabilities[11] = true; }
  bool GetScratchpadData(SCRATCHPADDATA* record) override {
    // Counted before the refusal, so failed reads are included; writes below counts accepted ones
    // only.
    ++m_told.reads;
    if (!m_told.readable) return false;
    *record = m_told.record;
    return true;
  }
  bool SendScratchpadData(SCRATCHPADDATA* record) override {
    if (!m_told.writeAccepted) return false;
    ++m_told.writes;
    m_told.record = *record;
    return true;
  }
  bool SetStartupMode(int mode) override {
    m_told.startupModes.push_back(mode);
    return m_told.startupAccepted;
  }

 private:
  Told& m_told;
};

class TsMeasureUpTest : public tstest::SettingsDialogTest {
 protected:
  MeasureUpInstrument* Make() { return tstest::MakeCurrentInstrument<MeasureUpInstrument>(&told); }
  Told told;
};

// The reach is ten pixels inclusive: a tap at 110 selects the point at 100, one at 111 does not.
TEST_F(TsMeasureUpTest, ATapWithinTenPixelsSelectsTheFirstPoint) {
  CFSMeasureUpCtrl control;
  control.AddPoint(100, 100, false);
  control.AddPoint(106, 100, false);
  // The first point is out of reach, so the search has to go on to the second instead of giving
  // up.
  EXPECT_TRUE(control.SelectAt(POINT{111, 100})) << "11 pixels from the first, 5 from the second";
  EXPECT_EQ(control.Selected(), 1);
  CFSMeasureUpCtrl other;
  other.AddPoint(100, 100, false);
  EXPECT_FALSE(other.SelectAt(POINT{111, 100}));
  EXPECT_EQ(other.Selected(), -1);
  EXPECT_TRUE(other.SelectAt(POINT{110, 100}));
  EXPECT_EQ(other.Selected(), 0);
  CFSMeasureUpCtrl both;
  both.AddPoint(100, 100, false);
  both.AddPoint(104, 100, false);
  // Both points are 2 pixels away, so only their order in the list can decide.
  EXPECT_TRUE(both.SelectAt(POINT{102, 100}));
  EXPECT_EQ(both.Selected(), 0) << "the earlier in the list";
}

// Two measured points must lie at least 0.2 m apart and two targets must not share an id. The id
// rule is for targets only, since reflectorless points all carry -1.
TEST_F(TsMeasureUpTest, PairsByDistanceAndTargetId) {
  struct Case {
    const char* what;
    double apart;
    bool firstById, secondById;
    int firstId, secondId;
    unsigned text;  // 0: passes
  } const cases[] = {
      {"0.2 m passes", 0.2, false, false, -1, -1, 0},
      {"0.19 m fails", 0.19, false, false, -1, -1, 15378},
      {"reflectorless points share -1", 1.0, false, false, -1, -1, 0},
      {"two targets of one id", 1.0, true, true, 9, 9, 15377},
      {"two targets of two ids", 1.0, true, true, 9, 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFSMeasureUpCtrl control;
    control.AddPoint(10, 10, c.firstById);
    control.AddPoint(50, 10, c.secondById);
    ASSERT_TRUE(control.SelectAt(POINT{10, 10}));
    control.StoreMeasurement(c.firstId, ShotTo(3.0, 4.0, 1.0));
    // Storing a measurement ends the selection, so the second point has to be selected before its
    // own shot is stored.
    ASSERT_TRUE(control.SelectAt(POINT{50, 10}));
    // The offset (0.6, 0.8) has length 1, so the second point lies exactly c.apart from the first
    // at the same height.
    control.StoreMeasurement(c.secondId, ShotTo(3.0 + c.apart * 0.6, 4.0 + c.apart * 0.8, 1.0));
    CString message;
    EXPECT_EQ(control.CheckPairs(message), c.text == 0);
    if (c.text) {
      EXPECT_EQ(message, Text(c.text));
      // Flagging a pair does not discard its shots: the points are no longer all ok but still
      // count as measured.
      EXPECT_FALSE(control.AllOk()) << "both flagged";
    }
    EXPECT_TRUE(control.AllMeasured());
  }
}

// Id 0 means that the shot brings no id: the 12 stored first stays, while the new shot is taken.
TEST_F(TsMeasureUpTest, AnIdOfZeroLeavesThePointsId) {
  CFSMeasureUpCtrl control;
  control.AddPoint(10, 10, true);
  ASSERT_TRUE(control.SelectAt(POINT{10, 10}));
  control.StoreMeasurement(12, ShotTo(1, 1, 0));
  ASSERT_TRUE(control.SelectAt(POINT{10, 10}));
  control.StoreMeasurement(0, ShotTo(1, 2, 0));
  EXPECT_EQ(control.Points()[0].targetId, 12);
  EXPECT_EQ(control.Selected(), -1);
}

TEST_F(TsMeasureUpTest, TheDistanceToASegment) {
  const CLocation a(0, 0, 0), b(10, 0, 0);
  // The nearest point of the segment is (5, 0, 0), which leaves 3 and 4 across it and so 5.
  EXPECT_DOUBLE_EQ(DistanceToSegment3D(CLocation(5, 3, 4), a, b), 5.0);
  // The nearest point is the end a, 3 and 4 away, so 5; the endless line through a and b would
  // give 4.
  EXPECT_DOUBLE_EQ(DistanceToSegment3D(CLocation(-3, 4, 0), a, b), 5.0) << "beyond an end";
  EXPECT_DOUBLE_EQ(DistanceToSegment3D(CLocation(5, 3, 4), a, a), 0.0) << "a point segment";
}

// Type 8 is measured without a reflector and yields -1 at once. Type 11 has its id scanned for:
// the channel found, 14, is returned and sent to the instrument, and type, mode, manual-shot mode
// and servo change with it.
TEST_F(TsMeasureUpTest, TheTargetOfAPoint) {
  tstest::RecordingInstrument* station = Connect(3);
  station->scannedChannel = 14;
  gAllSites.TotalStation.PrismType = 8;
  gAllSites.TotalStation.PrismMode = 2;
  EXPECT_EQ(SelectMeasureUpTarget(8), -1);
  EXPECT_EQ(gAllSites.TotalStation.PrismMode, 2) << "already reflectorless: nothing changed";
  EXPECT_EQ(SelectMeasureUpTarget(11), 14);
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 11);
  EXPECT_EQ(gAllSites.TotalStation.PrismMode, 4);
  EXPECT_EQ(CTsManager::ManualShotEdmMode(), 1);
  EXPECT_THAT(station->commands, ::testing::Contains("target 14 4"));
  EXPECT_TRUE(station->IsServoOn());
  // The scan now never gets an answer, so the same request has to end with -1 instead of a
  // channel.
  station->scansUntilAnswer = -1;
  EXPECT_EQ(SelectMeasureUpTarget(11), -1) << "no id found";
}

// A page with one reflectorless point at (40, 40). The point is added when the page is shown, so
// tests can select it only from inside the driver's step.
class TestPage : public CFSMeasureUpDlg {
 public:
  using CFSMeasureUpDlg::CFSMeasureUpDlg;

 protected:
  void DefinePoints() override { m_control.AddPoint(40, 40, false); }
};

// The page switches the instrument to reflectorless while it is open and has to undo that,
// together with whatever the measuring changed, when it closes, even by Escape.
TEST_F(TsMeasureUpTest, APageLeavesTheInstrumentAsItFoundIt) {
  tstest::RecordingInstrument* station = Connect(3);
  gAllSites.TotalStation.PrismType = 2;
  gAllSites.TotalStation.PrismMode = 1;
  gAllSites.TotalStation.PrismId = 5;
  CTsManager::SetManualShotEdmMode(0);
  station->SetServoMode(true);
  // Reflectorless is off beforehand, so finding it on inside the page shows that the page did it.
  station->SetDRMode(false, false, false);
  CFSMeasureUpWizard wizard;
  TestPage page(wizard, 0);
  driver.Then([&](Driver& d) {
    EXPECT_TRUE(station->GetDRMode()) << "reflectorless while the page shows";
    // Changes the type, the mode and the manual-shot mode while the page is open, so that there is
    // something to restore.
    SelectMeasureUpTarget(11);
    d.Press(VK_ESCAPE);
  });
  RunDialog(page);
  EXPECT_EQ(gAllSites.TotalStation.PrismType, 2);
  EXPECT_EQ(gAllSites.TotalStation.PrismMode, 1);
  EXPECT_EQ(gAllSites.TotalStation.PrismId, 5);
  EXPECT_EQ(CTsManager::ManualShotEdmMode(), 0);
  EXPECT_TRUE(station->IsServoOn());
  EXPECT_FALSE(station->GetDRMode());
}

// The two refusals have their own messages: 15374 for a point not yet measured, 15375 for one that
// is measured but flagged. The third check passes and adds no text.
TEST_F(TsMeasureUpTest, NextNeedsEveryPointMeasuredAndNoneFlagged) {
  Connect(3);
  CFSMeasureUpWizard wizard;
  TestPage page(wizard, 0);
  driver.Then([&](Driver& d) {
    EXPECT_FALSE(page.CheckComplete());
    ASSERT_TRUE(page.m_control.SelectAt(POINT{40, 40}));
    page.m_control.StoreMeasurement(-1, ShotTo(1, 1, 1));
    // Flags the point by hand, because a single point has no partner that a pair check could fail
    // on.
    page.m_control.Points()[0].ok = false;
    EXPECT_FALSE(page.CheckComplete());
    page.m_control.SetAllOk();
    EXPECT_TRUE(page.CheckComplete());
    d.Press(VK_ESCAPE);
  });
  RunDialog(page);
  EXPECT_THAT(Texts(), ElementsAre(Text(15374), Text(15375)));
}

// A wizard whose procedures end as the test says, without pages.
class ScriptedWizard : public CFSMeasureUpWizard {
 public:
  // One entry is taken from procedures for each choice and one from results for each procedure
  // run, so the lists need not be equally long.
  std::deque<int> procedures;
  std::deque<INT_PTR> results;
  int ChooseProcedure() override {
    // An empty script answers -1, which ends the measure-up.
    if (procedures.empty()) return -1;
    const int next = procedures.front();
    procedures.pop_front();
    return next;
  }
  // When ChooseProcedure returns this id, the wizard goes to the transfer and no procedure is run.
  int GetTransferId() override { return 9; }

 protected:
  INT_PTR RunProcedure() override {
    // A result must be left here, since front() on an empty deque is undefined; a test supplies at
    // least one for each procedure it expects to run.
    const INT_PTR result = results.front();
    results.pop_front();
    // Changed even when the procedure is cancelled, so a record written after a cancel would be
    // noticed.
    m_record.platformPresent = 1;
    return result;
  }
};

// Procedure 1 is cancelled and not written, 2 completes and is written, and 9 is the transfer,
// which ends the run with 3 still waiting.
TEST_F(TsMeasureUpTest, TheRecordIsWrittenAfterEachCompletedProcedureOnly) {
  Make();
  ScriptedWizard wizard;
  wizard.procedures = {1, 2, 9, 3};
  wizard.results = {IDCANCEL, IDOK, IDOK};
  EXPECT_EQ(wizard.DoModal(), -1);
  EXPECT_EQ(told.reads, 1) << "read once";
  EXPECT_EQ(told.writes, 1) << "the cancelled procedure and the transfer write nothing";
  EXPECT_EQ(told.record.platformPresent, 1);
  EXPECT_TRUE(wizard.procedures.size() == 1) << "the transfer ends the measure-up";
}

// Without a first read the wizard does not know what the instrument holds, and writing then would
// replace blocks already there. The unused result shows that it stopped before running procedure
// 1.
TEST_F(TsMeasureUpTest, AFailedFirstReadEndsTheMeasureUpBeforeAnyWrite) {
  told.readable = false;
  Make();
  ScriptedWizard wizard;
  wizard.procedures = {1};
  wizard.results = {IDOK};
  wizard.DoModal();
  EXPECT_EQ(told.writes, 0);
  EXPECT_EQ(wizard.results.size(), 1u) << "no procedure ran";
  EXPECT_THAT(Texts(), ElementsAre(CString(u"The instrument refused it.")));
}

// The steps run in a fixed order: the block is looked for, the record written, the start-up mode
// set, the connection released. A refused start-up mode still counts as transferred, since the
// record is already in the instrument, but the connection is kept.
TEST_F(TsMeasureUpTest, TheTransfersOutcomes) {
  struct Case {
    const char* what;
    bool block, write, startup;
    bool transferred, released;
    std::vector<unsigned> texts;
  } const cases[] = {
      {"no block", false, true, true, false, false, {15372}},
      {"a refused write", true, false, true, false, false, {7071}},
      {"a refused start-up mode", true, true, false, true, false, {7075, 6797}},
      {"handed over", true, true, true, true, true, {6797}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTsManager::Reset();
    app.Clear();
    // Assigned in place, since the instruments refer to this member; it also clears the start-up
    // modes of the case before.
    told = Told{};
    told.record.moldPresent = c.block ? 1 : 0;
    told.writeAccepted = c.write;
    told.startupAccepted = c.startup;
    // Not in the record the instrument holds, so finding 18 there later shows that the transfer
    // added the current atmosphere before writing.
    gAllSites.TotalStation.Temperature = 18.0;
    Make();
    EXPECT_EQ(TransferMeasureUp(), c.transferred);
    std::vector<CString> expected;
    for (unsigned id : c.texts) expected.push_back(Text(id));
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(CTsManager::CurrentConnection() == nullptr, c.released);
    if (c.block && c.write) {
      EXPECT_EQ(told.record.atmospherePresent, 1);
      EXPECT_EQ(told.record.temperature, 18.0);
      // Holds for the refused case too: the mode is noted when it is asked for, not when it is
      // accepted.
      EXPECT_THAT(told.startupModes, ElementsAre(2));
    }
  }
}

// The picture shows both states at once: one point measured as a target, the other unmeasured and
// selected.
TEST_F(TsMeasureUpTest, MeasureUpPageScreenshot) {
  marvek::ui::SetTestFontMode(false);
  Connect(3);
  CFSMeasureUpWizard wizard;
  TestPage page(wizard, 0);
  driver.Then([&](Driver& d) {
    page.m_control.AddPoint(120, 90, true);
    ASSERT_TRUE(page.m_control.SelectAt(POINT{120, 90}));
    page.m_control.StoreMeasurement(9, ShotTo(2, 3, 1));
    // Selected last, because storing the measurement has just ended the selection.
    page.m_control.SelectAt(POINT{40, 40});
    // Lets the page repaint before the picture is taken; otherwise it could still show the earlier
    // state.
    d.Pump();
    Screenshot(d, "ts-measure-up.png");
    d.Press(VK_ESCAPE);
  });
  RunDialog(page);
}

}  // namespace
