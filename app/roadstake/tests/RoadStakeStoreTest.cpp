// The store key of a road feature: the report against the design, the staked point with the
// feature's name as its code, the record line and the work report's section; a cancelled report
// or a feature missing stores nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/values/Angles.h"
#include "app/modes/map/GlobalMap.h"
#include "app/roadstake/RoadwayStakeoutDlg.h"
#include "app/roadstake/tests/RoadStakeTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/stakeout/RoadStakeReports.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

using marvek::ui::DialogDriver;
using namespace marvek::roadstake::testing;

// The tests stake road features, a surface and a catch point through a stakeout dialog on the
// hand-built TestRoad, then look at what reached the point lists, the record file and the work
// report. StoreDlg answers the dialog's questions itself and copies what the stake report would
// have shown, while ReportFile sends the work report to a temporary file. The fixture installs
// settings, alignment and report hook before a test and takes them down after it. A dialog needs
// its stake kind, then its feature settings, then the move to a station before anything can be
// staked.
class StoreDlg : public CFSStakeoutRoadwayDlg {
 public:
  bool RoadHasCrossSections() override { return true; }
  bool RunStationChoice(double&, double&, CLocation&) override { return false; }
  // The report belongs to the caller, so its values are copied during the call. Afterwards the
  // tests only compare shown with null and never read through it.
  bool ConfirmReport(CStakeReport& report, UINT caption) override {
    captions.push_back(caption);
    // The cast gives null for a report of another kind. Then only the caption is recorded and the
    // copied values stay as they were.
    shown = dynamic_cast<CStakeRoadFeatureReport*>(&report);
    if (shown) {
      station = shown->DesignStation();
      offset = shown->DesignOffset();
      feature = shown->GetFeatureName();
      designElevation = shown->DesignElevation();
      markElevation = shown->Marks().elevation;
    }
    return confirm;
  }
  bool confirm = true;
  std::vector<UINT> captions;
  const CStakeRoadFeatureReport* shown = nullptr;
  // Starting from kNullValue keeps a value that no report supplied apart from a real station,
  // offset or elevation.
  double station = kNullValue, offset = kNullValue, designElevation = kNullValue, markElevation = kNullValue;
  CString feature;
};

// A line of the work report's road feature section: "<label>\t<value>".
std::string FeatureLine(const char* label, const std::string& value) {
  // The section name in front and the line end behind make a search match one whole line, so
  // neither the same label in another section nor a longer value can pass for it.
  return std::string("Road feature staked\t") + label + "\t" + value + "\r\n";
}

class ReportFile : public marvek::sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return CString(path.string()); }
  std::filesystem::path path;
};

// The road member installs itself as the current road when it is constructed, so it is already in
// force when the constructor body creates the alignment. The destructor body runs while all
// members still exist, and the settings keeper puts the work order values back after it.
class RoadStakeStoreTest : public marvek::testing::DialogTest {
 protected:
  RoadStakeStoreTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    // The reset comes first, otherwise it would wipe the stakeout values set below.
    ResetAllSitesSettings();
    gAllSites.Stakeout.IntervalMode = 0;
    gAllSites.Stakeout.DefaultVertStakingMethod = 0;
    gAllSites.Stakeout.HorzTolerance = 0.05;
    gAllSites.Stakeout.DefaultAutoAdvanceOption = 0;
    CreateRoadingAlignment();
    // TestRoad lists no stations of its own here, so without this flag it would return no
    // cross-section at station 100.
    road.everyStation = true;
    report.path = marvek::testing::MakeTempSubdir("road-feature-stakes") / "Day1-Report.txt";
    marvek::sitedata::SetWorkReportHooks(&report);
  }
  ~RoadStakeStoreTest() override {
    // The hook is a raw pointer to the report member and has to be withdrawn before that member is
    // destroyed.
    marvek::sitedata::SetWorkReportHooks(nullptr);
    ReleaseRoadingAlignment();
    // The map is global, so a target left in it would carry over into the next test.
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetAllSitesSettings();
  }
  // With feature false the settings record exists but holds no feature node, which is the missing
  // feature case. Station 100 lies at x = 900 + 100 = 1000 on the centre line y = 2000.
  std::unique_ptr<StoreDlg> Dialog(bool feature) {
    auto dialog = std::make_unique<StoreDlg>();
    dialog->SetStakeKind(kStakeRoadFeature);
    dialog->m_featureSettings = new CStakeoutFeatureSettingItems;
    // The section's own node 5 has no name, so a stored EPR-2 can only come from this node in the
    // feature settings.
    if (feature) {
      // A node feature with its horizontal "Define Segment", as the feature mode accepts one.
      dialog->m_featureSettings->featureNode = Node(5, 2, 10.04, u"EPR-2");
      dialog->m_featureSettings->firstProjection =
          Segment(u"Define Segment", {Node(-1, 1, 10.04), Node(-2, 3, 10.04)});
    }
    dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
    return dialog;
  }
  CPointRecord* Stored() { return site.document->FindPoint(kPointsStakeDesign, CString(u"StakeDesign1")); }
  std::string WorkReport() const { return marvek::testing::ReadFile(report.path); }

  marvek::stakeout::testing::OpenSite site;
  SettingsKeeper settings;
  TestRoad road;
  ReportFile report;
};

TEST_F(RoadStakeStoreTest, AStakedFeatureIsStoredWithItsNameReportedAndLogged) {
  auto dialog = Dialog(true);
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  const CLocation measured(1000.02, 2002.01, 10.54);
  EXPECT_TRUE(dialog->StakeRoadFeature(record, measured)) << "stored; no further station chosen";
  ASSERT_NE(dialog->shown, nullptr);
  EXPECT_EQ(dialog->feature, CString(u"EPR-2"));
  EXPECT_NEAR(dialog->station, 100, 1e-9) << "the target station";
  EXPECT_NEAR(dialog->offset, 2, 1e-9) << "the design's offset from the alignment";
  CPointRecord* point = Stored();
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->GetPosition().x, 1000, 1e-9) << "the design position";
  EXPECT_NEAR(point->GetPosition().y, 2002, 1e-9);
  EXPECT_NEAR(point->GetPosition().z, 10.04, 1e-9);
  EXPECT_EQ(CString(point->GetName()), CString(u"EPR-2")) << "the feature's name as its code";
  EXPECT_NE(site.RecordFile().find("StakeDesign1"), std::string::npos) << site.RecordFile();
  EXPECT_NE(WorkReport().find("EPR-2"), std::string::npos) << WorkReport();
  // Whatever raises the busy count while storing has to lower it again by the time the call
  // returns.
  EXPECT_EQ(dialog->m_busyCount, 0);
}

// The work report's section names the feature and gives its design and mark elevations as the
// stake report showed them (the ground half a metre above the design, the cut mark on the stake
// a tenth above the ground).
TEST_F(RoadStakeStoreTest, TheWorkReportGivesTheDesignAndMarkElevationsTheStakeReportShowed) {
  struct Case {
    const char16_t* name;
    const char* reported;
  };
  // With these limits the mark belongs at 10.64. That is the ground at 10.54 plus the minimum mark
  // height of 0.1, and it also lies 0.6 above the design, six whole intervals of 0.1.
  gAllSites.Stakeout.DefaultMinWorkingStakeLength = 1.0;
  gAllSites.Stakeout.DefaultMinStakeMarkHeight = 0.1;
  gAllSites.Stakeout.DefaultMinTopOfStakeSpacing = 0.1;
  gAllSites.Stakeout.DefaultCutFillInterval = 0.1;
  for (const Case c : {Case{u"EPR-2", "EPR-2"}, Case{u"", "---"}}) {
    SCOPED_TRACE(c.reported);
    // Both cases give the same elevations, so lines left from the first would satisfy the searches
    // of the second.
    std::filesystem::remove(report.path);
    auto dialog = Dialog(true);
    dialog->m_featureSettings->featureNode = Node(5, 2, 10.04, c.name);
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    ASSERT_TRUE(dialog->StakeRoadFeature(record, CLocation(1000.02, 2002.01, 10.54)));
    EXPECT_NEAR(dialog->designElevation, 10.04, 1e-9);
    EXPECT_NEAR(dialog->markElevation, 10.64, 1e-9);
    const std::string text = WorkReport();
    EXPECT_NE(text.find(FeatureLine("Feature", c.reported)), std::string::npos) << text;
    EXPECT_NE(text.find(FeatureLine("Design elevation", "10.040 m")), std::string::npos) << text;
    EXPECT_NE(text.find(FeatureLine("Mark elevation", "10.640 m")), std::string::npos) << text;
  }
}

TEST_F(RoadStakeStoreTest, ACancelledReportOrAMissingFeatureStoresNothing) {
  // The first pair has a feature but a refused report, the second a willing operator but no
  // feature. Both share one document, so a point stored by either pass would show.
  for (const auto& [feature, confirm] : {std::pair{true, false}, std::pair{false, true}}) {
    auto dialog = Dialog(feature);
    dialog->confirm = confirm;
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    EXPECT_FALSE(dialog->StakeRoadFeature(record, CLocation(1000.02, 2002.01, 10.54))) << feature << confirm;
    EXPECT_EQ(Stored(), nullptr);
    // The name is searched without its number, so a point stored under any count would be found.
    EXPECT_EQ(site.RecordFile().find("StakeDesign"), std::string::npos);
    EXPECT_EQ(WorkReport().find("EPR-2"), std::string::npos);
  }
}

// A feature vertical offset puts the mark at the design raised by it; a mark that needs a cut or
// fill step of its own besides, or lies off the working stake, conflicts with the offset (6733)
// and nothing is stored.
TEST_F(RoadStakeStoreTest, AFeatureVerticalOffsetStoresOnlyAMarkThatFitsTheWorkingStake) {
  // The raised design is 10.04 + 0.2 = 10.24. Over ground at 9.74 it stands 0.5 up the stake and
  // fits; at 10.54 it is 0.3 below the ground, and at 10.19 only 0.05 above it, less than the
  // minimum mark height of 0.1. With method 2 there is no mark to fit, so the same ground at 10.54
  // is accepted.
  gAllSites.Stakeout.DefaultMinWorkingStakeLength = 1.0;
  gAllSites.Stakeout.DefaultMinStakeMarkHeight = 0.1;
  gAllSites.Stakeout.DefaultMinTopOfStakeSpacing = 0.1;
  gAllSites.Stakeout.DefaultCutFillInterval = 0.1;
  const struct {
    const char* what;
    double verticalOffset;
    int method;
    double ground;  // the design is at 10.04
    bool stored;
  } cases[] = {
      {"no offset, a cut mark", 0, 0, 10.54, true},
      {"offset 0.2, the mark 0.5 above the ground", 0.2, 0, 9.74, true},
      {"offset 0.2, the raised design below the ground", 0.2, 0, 10.54, false},
      {"offset 0.2, the mark 0.05 above the ground", 0.2, 0, 10.19, false},
      {"offset 0.2, marks off", 0.2, 2, 10.54, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gWorkOrder.Roadway.StakeFeatureVOffset = c.verticalOffset;
    gAllSites.Stakeout.DefaultVertStakingMethod = c.method;
    auto dialog = Dialog(true);
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    const std::size_t messagesBefore = driver.messageBoxTexts().size();
    // The cases share one document and its points add up, so each case compares the count before
    // and after. Looking up StakeDesign1 would keep finding the point of the first case.
    CPointArray before, after;
    site.document->CollectPoints(kPointsStakeDesign, before);
    // An answer is queued only where a refusal has to raise a message.
    if (!c.stored) driver.AnswerMessageBoxes({IDOK});
    EXPECT_EQ(dialog->StakeRoadFeature(record, CLocation(1000.02, 2002.01, c.ground)), c.stored);
    EXPECT_EQ(dialog->shown != nullptr, c.stored) << "the report shown only for a mark that fits";
    site.document->CollectPoints(kPointsStakeDesign, after);
    EXPECT_EQ(after.GetSize(), before.GetSize() + (c.stored ? 1 : 0));
    if (!c.stored) {
      ASSERT_EQ(driver.messageBoxTexts().size(), messagesBefore + 1);
      EXPECT_NE(driver.messageBoxTexts().back().ToUtf8().find("too low"), std::string::npos);
    }
  }
}

// A dual projection's second feature has its own mark: one that conflicts with the feature offset
// refuses the store with its own message.
TEST_F(RoadStakeStoreTest, TheSecondFeaturesMarkMustTakeTheFeatureOffsetAsWell) {
  gAllSites.Stakeout.DefaultMinWorkingStakeLength = 1.0;
  gAllSites.Stakeout.DefaultMinStakeMarkHeight = 0.1;
  gAllSites.Stakeout.DefaultMinTopOfStakeSpacing = 0.1;
  gAllSites.Stakeout.DefaultCutFillInterval = 0.1;
  // The first feature's mark at 10.04 + 0.2 = 10.24 is 0.5 above the ground at 9.74 and fits, so
  // the refusal can only be due to the second feature.
  gWorkOrder.Roadway.StakeFeatureVOffset = 0.2;
  auto dialog = Dialog(true);
  // The second projection level at 9.60: its mark at 9.80, only 0.06 above the ground.
  dialog->m_featureSettings->projectionType = kProjectDual;
  // The level segment spans offsets 1 to 3, so it gives 9.60 at the feature's offset of 2.
  dialog->m_featureSettings->secondProjection = Segment(u"Second Segment", {Node(-3, 1, 9.60), Node(-4, 3, 9.60)});
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(dialog->StakeRoadFeature(record, CLocation(1000.02, 2002.01, 9.74)));
  EXPECT_EQ(Stored(), nullptr);
  ASSERT_FALSE(driver.messageBoxTexts().empty());
  EXPECT_NE(driver.messageBoxTexts().back().ToUtf8().find("second feature"), std::string::npos)
      << driver.messageBoxTexts().back().ToUtf8();
}

TEST_F(RoadStakeStoreTest, TheSurfaceInIntervalModeReportsItsOwnStationAndStoresThePoint) {
  // This replaces the interval mode set by the fixture and has to precede the dialog and its move.
  gAllSites.Stakeout.IntervalMode = 1;
  auto dialog = std::make_unique<StoreDlg>();
  dialog->SetStakeKind(kStakeRoadSurface);
  dialog->MoveToStation(100, 1.0, CLocation(1000, 2000), kNullValue);
  dialog->m_reference.offset = 1.0;
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  dialog->StakeRoadSurface(record, CLocation(1000.01, 2001.0, 10.5));
  // Comparing the whole list also proves that the report was shown exactly once.
  EXPECT_EQ(dialog->captions, (std::vector<UINT>{6748}));
  CPointRecord* point = Stored();
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->GetPosition().x, 1000, 1e-9);
  EXPECT_NEAR(point->GetPosition().y, 2001, 1e-9) << "at the target offset";
  EXPECT_NE(site.RecordFile().find("StakeDesign1"), std::string::npos);
}

TEST_F(RoadStakeStoreTest, ACatchPointOnTheChosenTieIsStoredReportedAndLogged) {
  gAllSites.Stakeout.CatchPointMethod = 0;
  gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = 0.0;
  auto dialog = std::make_unique<StoreDlg>();
  dialog->SetStakeKind(kStakeBatterRail);
  dialog->MoveToStation(100, 0.0, CLocation(1000, 2000), kNullValue);
  // The right tie: a cut from the road's edge (4, 10) up to (7, 11).
  dialog->m_tie = dialog->m_crossSection->GetTies()[1];
  // At offset 5.5 the slope is at 10.5, so the measured point lies 0.3 above it. The stored catch
  // point therefore has to differ from the measured position in offset.
  const CLocation measured(1000.0, 2005.5, 10.8);
  GetGlobalMap().UpdateCurrentPosition(measured, true, 0.0);
  dialog->UpdateFromPosition(measured);
  // The key press is queued beforehand, because the store call does not return until its report
  // has been closed.
  driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the report confirmed
  MEASURED_POSITION record;
  InitMeasuredPosition(record);
  dialog->StakeAndStoreRoad(measured, record);
  EXPECT_TRUE(driver.finished());
  // Catch points have a list and a name series of their own, apart from the design points.
  CPointRecord* point = site.document->FindPoint(kPointsCatchPoints, CString(u"CatchPoint1"));
  ASSERT_NE(point, nullptr);
  // Where the 1:3 slope from (4, 10) reaches the measured elevation 10.8: 6.4 m off the centre.
  EXPECT_NEAR(point->GetPosition().x, 1000, 1e-9);
  EXPECT_NEAR(point->GetPosition().y, 2006.4, 1e-9);
  EXPECT_NEAR(point->GetPosition().z, 10.8, 1e-9);
  EXPECT_NE(site.RecordFile().find("CatchPoint1"), std::string::npos) << site.RecordFile();
  EXPECT_FALSE(WorkReport().empty());
  EXPECT_EQ(dialog->m_busyCount, 0);
  // The current position set in the global map above is cleared, since the fixture resets only the
  // target.
  GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
}

}  // namespace
