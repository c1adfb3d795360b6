// Staking a point side slope's catch point (single, dual and rail) and its hinge: what is stored,
// what the report and the work report say, and that a refused stake stores nothing and lowers
// the busy count.

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/modes/map/GlobalMap.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/stakeout/OffsetStakeDlgs.h"
#include "app/stakeout/PointSideSlopeDlg.h"
#include "app/stakeout/tests/StakeoutTestSupport.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/testing/UiTest.h"

namespace marvek::stakeout::testing {
namespace {

using marvek::ui::DialogDriver;

// Sends the work report to a file of the test. The path is read on each request, so it may be set
// after construction. The hooks are registered as a bare pointer and must be unregistered before
// this object goes.
class ReportFile : public marvek::sitedata::WorkReportHooks {
 public:
  CString ReportPath() override { return CString(path.string()); }
  std::filesystem::path path;
};

void ExpectGolden(const std::string& text, const char* name) {
  const std::filesystem::path golden = marvek::testing::SourceDir() / "app/stakeout/tests/data" / name;
  // With the variable set the golden file is overwritten and nothing is compared, so this check
  // cannot fail in such a run.
  if (std::getenv("MARVEK_UPDATE_GOLDEN")) {
    // Binary mode keeps the line endings exactly as the code under test wrote them.
    std::ofstream(golden, std::ios::binary) << text;
    return;
  }
  EXPECT_EQ(text, marvek::testing::ReadFile(golden)) << name;
}

// Null if the dialog on top is of another type, so callers assert before using it. The pointer is
// good while that dialog exists.
template <class Dialog>
Dialog* Active(DialogDriver& d) {
  return dynamic_cast<Dialog*>(CWnd::FromHandle(d.Dialog()));
}

// A fill slope of 0.5 running east from the hinge point H1 at 100 (cut 0.5 too).
class SideSlopeStakesTest : public marvek::testing::DialogTest {
 protected:
  SideSlopeStakesTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    ResetAllSitesSettings();
    ResetSiteSettings();
    ResetWorkOrderSettings();
    auto& s = gAllSites.Stakeout;
    s.DefaultVertStakingMethod = 0;
    s.HorzTolerance = 0.05;
    s.CatchPointMethod = 0;
    s.SingleStakeVerticalOffsetToNail = 0.0;
    s.DualStakeVerticalOffsetToNail = 0.0;
    s.DualStakeLateralOffset = 1.0;
    s.FillBatterRailInnerStakeOffset = s.FillBatterRailWidth = 1.0;
    s.TravelerLength = 1.0;
    CFSDocument& document = *site.document;
    EXPECT_TRUE(document.GetPointDatabase().AddPoint(
        document.NewPointRecord(CString(u"H1"), CString(), CLocation(0, 0, 100)), true, false));
    // The stored slope names its hinge by point number, so H1 has to be in the point database. A
    // value of 0.5 is a rise or fall of 0.5 for each 1 outward.
    auto& stored = gWorkOrder.Stakeout;
    stored.StakeoutCatchPt = u"H1";
    stored.StakeoutCatchPtCut = stored.StakeoutCatchPtFill = true;
    stored.StakeoutCatchPtCutVal = stored.StakeoutCatchPtFillVal = 0.5;
    report.path = marvek::testing::MakeTempSubdir("side-slope-stakes") / "Day1-Report.txt";
    marvek::sitedata::SetWorkReportHooks(&report);
    // Created last, once the settings, the hinge point and the report hooks are in place. Tests
    // that change the stored slope create a new dialog.
    dialog = std::make_unique<CFSPointSideSlopeDlg>();
  }
  ~SideSlopeStakesTest() override {
    // The dialog goes first, while the hooks and settings it worked with are still there. The
    // hooks are cleared next, because `report` is destroyed after this body and the registered
    // pointer would dangle.
    dialog.reset();
    marvek::sitedata::SetWorkReportHooks(nullptr);
    GetGlobalMap().UpdateCurrentPosition(CLocation(kNullValue, kNullValue), true, 0.0);
    GetGlobalMap().SetMapTargetPosition(CLocation(kNullValue, kNullValue));
    ResetWorkOrderSettings();
    ResetSiteSettings();
    ResetAllSitesSettings();
  }
  // Opens the dialog on the stored slope, feeds the position, runs `step`, then cancels.
  void Open(const CLocation& at, std::function<void(DialogDriver&)> step) {
    // This is the position a stake will measure. The one fed below drives the display and the
    // catch point, so a test can later move the two apart.
    services.position = at;
    // The first step confirms with Return what shows on opening, before a position is fed; the
    // later steps then meet the running slope dialog.
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });
    driver.Then([this, at, step](DialogDriver& d) {
      GetGlobalMap().UpdateCurrentPosition(at, true, 0.0);
      dialog->OnPositionChanged(nullptr, at, true);
      step(d);
    });
    driver.Then([this](DialogDriver&) { dialog->EndDialog(IDCANCEL); });
    RunDialog(*dialog);
  }
  // The n-th catch point stored (its design point).
  CPointRecord* CatchDesign(int n = 1) {
    return site.document->FindPoint(kPointsCatchPoints, CString(u"CatchPoint") + CString::FromUtf8(std::to_string(n)));
  }
  std::string WorkReport() const { return marvek::testing::ReadFile(report.path); }

  OpenSite site;
  FakeStakeoutServices services;
  ReportFile report;
  std::unique_ptr<CFSPointSideSlopeDlg> dialog;
};

TEST_F(SideSlopeStakesTest, TheNailOffsetLiftsThePointTheCatchPointIsFoundFrom) {
  struct Case {
    double nail;
    double catchX;      // where level ground through the (lifted) position meets the fill slope
    double stakeZ;      // the stake point's elevation after the stake
  } cases[] = {{0.2, 2.6, 98.0}, {0.0, 3.0, 98.5}};
  int stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nail);
    gAllSites.Stakeout.SingleStakeVerticalOffsetToNail = c.nail;
    dialog = std::make_unique<CFSPointSideSlopeDlg>();
    Open(CLocation(4, 1, 98.5), [&](DialogDriver& d) {
      ASSERT_TRUE(dialog->GetKeyBar()->IsOkKeyShown());
      // The step that confirms the report has to be queued before IDOK is sent, since the report
      // opens inside that SendMessage. The busy count is checked once the call is back.
      d.Then([&](DialogDriver& box) {
        // A position while the report is open changes nothing.
        dialog->OnPositionChanged(nullptr, CLocation(9, 9, 90), true);
        EXPECT_NE(dialog->m_catchPoint.x, 9.0);
        box.Press(VK_RETURN);
      });
      dialog->SendMessage(WM_COMMAND, IDOK, 0);
      EXPECT_EQ(dialog->m_busyCount, 0);
    });
    // The document is kept over both passes, so the second stake is stored as CatchPoint2 and the
    // golden files hold both stakes.
    CPointRecord* design = CatchDesign(++stored);
    ASSERT_NE(design, nullptr);
    EXPECT_NEAR(design->GetPosition().x, c.catchX, 1e-9);
    // After the stake the dialog's catch point carries the x that was staked, 4, while the stored
    // design point keeps the computed one.
    EXPECT_NEAR(dialog->m_catchPoint.x, 4.0, 1e-12);
    EXPECT_NEAR(dialog->m_catchPoint.z, c.stakeZ, 1e-9);
    EXPECT_NE(site.RecordFile().find("CatchPoint"), std::string::npos);
    // The slope value of 0.5 written as a percentage.
    EXPECT_NE(WorkReport().find("50.00%"), std::string::npos) << WorkReport();
  }
  // The record lines and the work report of both stakes as stored (MARVEK_UPDATE_GOLDEN=1 writes them).
  ExpectGolden(site.RecordFile(), "side-slope-catch-point-record.txt");
  ExpectGolden(WorkReport(), "side-slope-catch-point-report.txt");
}

TEST_F(SideSlopeStakesTest, ALiftedPointOnTheDisabledSideStoresNothingAndLowersTheBusyCount) {
  gWorkOrder.Stakeout.StakeoutCatchPtFill = false;  // the cut slope only
  dialog = std::make_unique<CFSPointSideSlopeDlg>();
  // At 101.5 the position is above the hinge, where the cut slope is in use and is met at x = 3,
  // so the dialog starts with a valid catch point.
  Open(CLocation(4, 1, 101.5), [&](DialogDriver&) {
    CStakeCatchPointReport stake;
    MEASURED_POSITION record;
    InitMeasuredPosition(record);
    // Below the hinge: where the fill slope would apply, which is not in use.
    EXPECT_FALSE(dialog->StakeCatchPointAndStore(stake, CLocation(4, 1, 99.0), record, dialog->m_slope.hinge,
                                                 dialog->HingeFeature(dialog->m_slope.hinge), kNullValue));
    // The failed stake must take back its raise of the busy count; if it stayed raised, the dialog
    // would ignore later positions.
    EXPECT_EQ(dialog->m_busyCount, 0);
    dialog->OnPositionChanged(nullptr, CLocation(5, 1, 101.5), true);
    // The slope runs east from the origin, so a catch point computed for the new position lies on
    // y = 0 even though the position is at y = 1.
    EXPECT_NEAR(dialog->m_catchPoint.y, 0.0, 1e-9) << "the dialog follows the operator again";
  });
  EXPECT_EQ(CatchDesign(), nullptr);
  EXPECT_EQ(site.RecordFile().find("CatchPoint"), std::string::npos);
}

TEST_F(SideSlopeStakesTest, ACancelledDualStakeLeavesTheCatchPointsEntryAConfirmedOneTheDualEntry) {
  gAllSites.Stakeout.CatchPointMethod = 1;
  for (bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    // Each pass starts without a report, so the text read below belongs to this pass alone.
    std::filesystem::remove(report.path);
    dialog = std::make_unique<CFSPointSideSlopeDlg>();
    bool navigationBars = false;
    Open(CLocation(4, 1, 98.5), [&](DialogDriver& d) {
      // Two steps wait in the order in which the dialogs open: the catch point's report, then the
      // dual stake dialog.
      d.Then([](DialogDriver& box) { box.Press(VK_RETURN); });  // the catch point's report
      d.Then([&, confirmed](DialogDriver& second) {
        CFSStakeoutDualStakeDlg* dual = Active<CFSStakeoutDualStakeDlg>(second);
        ASSERT_NE(dual, nullptr);
        dual->SecondToolbar().ShowEntry(4);
        const std::vector<int> offered = dual->FirstToolbar().GetMenuEntries();
        // Entry 1 of the first toolbar's menu is the one for the navigation bars.
        navigationBars = std::find(offered.begin(), offered.end(), 1) != offered.end();
        if (!confirmed) {
          second.Press(VK_ESCAPE);
          return;
        }
        second.Then([](DialogDriver& box) { box.Press(VK_RETURN); });  // the second stake's report
        dual->SendMessage(WM_COMMAND, IDOK, 0);
      });
      dialog->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(navigationBars) << "the point slope asks for the navigation bars";
    const std::string text = WorkReport();
    EXPECT_NE(text.find("50.00%"), std::string::npos) << text;
    // One comparison covers both passes: the line must be there when confirmed and absent when
    // cancelled. The slope percentage above is there either way, since the catch point's entry is
    // written before the second stake.
    EXPECT_EQ(text.find("Side slope distance") != std::string::npos, confirmed) << text;
  }
}

TEST_F(SideSlopeStakesTest, ARailStakeRunsTheInnerStakeFirstAndCancellingEitherStoresNothing) {
  gAllSites.Stakeout.CatchPointMethod = 2;
  // The start values differ, and the first is null, so a step that never ran cannot pass the
  // checks below.
  double innerDirection = kNullValue, handedDirection = 0.0;
  Open(CLocation(4, 1, 98.5), [&](DialogDriver& d) {
    d.Then([&](DialogDriver& first) {
      CFSStakeoutInnerRailDlg* inner = Active<CFSStakeoutInnerRailDlg>(first);
      ASSERT_NE(inner, nullptr);
      first.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
      // The step for the outer rail is queued from within the inner one, after the step that
      // confirms the inner stake's report, so the two are taken in that order.
      first.Then([&](DialogDriver& second) {
        CFSStakeoutOuterRailDlg* outer = Active<CFSStakeoutOuterRailDlg>(second);
        ASSERT_NE(outer, nullptr);
        // Read before Escape ends the dialog. It shows that the outer stake works with the
        // direction found by the inner one.
        handedDirection = outer->m_innerStakeDirection;
        second.Press(VK_ESCAPE);
      });
      inner->SendMessage(WM_COMMAND, IDOK, 0);
      innerDirection = inner->m_innerStakeDirection;
    });
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog->m_busyCount, 0);
  });
  EXPECT_TRUE(IsValidValue(innerDirection));
  EXPECT_DOUBLE_EQ(handedDirection, innerDirection);
  // The inner stake was confirmed and only the outer one cancelled, yet nothing is stored: the
  // catch point waits for both.
  EXPECT_EQ(CatchDesign(), nullptr);
  EXPECT_EQ(site.RecordFile().find("CatchPoint"), std::string::npos);
}

TEST_F(SideSlopeStakesTest, TheHingeIsStakedAgainstItsOwnPoint) {
  // The position is about 0.022 from the hinge, inside the horizontal tolerance of 0.05 set by the
  // fixture.
  Open(CLocation(0.02, 0.01, 100.3), [&](DialogDriver& d) {
    // Key 1 in the target menu chooses the hinge. The step for the report is queued after this
    // command returns, so the menu cannot use it up.
    d.Then([](DialogDriver& menu) { menu.Press('1'); });
    dialog->SendMessage(WM_COMMAND, kStakeTargetCommand, 0);
    d.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
  });
  CPointRecord* design = site.document->FindPoint(kPointsStakeDesign, CString(u"StakeDesign1"));
  ASSERT_NE(design, nullptr);
  // Exactly the hinge's own coordinate and not the measured 0.02. The design point is also stored
  // among the stake design points and not among the catch points.
  EXPECT_EQ(design->GetPosition().x, 0.0);
  EXPECT_NE(site.RecordFile().find("StakeDesign1"), std::string::npos);
  ExpectGolden(site.RecordFile(), "side-slope-hinge-record.txt");
  ExpectGolden(WorkReport(), "side-slope-hinge-report.txt");
}

TEST_F(SideSlopeStakesTest, AConfirmedRailStoresTheCatchPointWithTheRailEntry) {
  gAllSites.Stakeout.CatchPointMethod = 2;
  Open(CLocation(4, 1, 98.5), [&](DialogDriver& d) {
    d.Then([&](DialogDriver& first) {
      CFSStakeoutInnerRailDlg* inner = Active<CFSStakeoutInnerRailDlg>(first);
      ASSERT_NE(inner, nullptr);
      // Changed before OK, so the stake is measured here while the slope dialog keeps the catch
      // point found from (4, 1). The three positions fall by 0.5 for each 1 outward, parallel to
      // the fill slope and 0.5 above it.
      services.position = CLocation(5, 1, 98.0);  // the inner stake
      first.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
      first.Then([&](DialogDriver& second) {
        CFSStakeoutOuterRailDlg* outer = Active<CFSStakeoutOuterRailDlg>(second);
        ASSERT_NE(outer, nullptr);
        services.position = CLocation(6, 1, 97.5);  // the outer stake
        // The outer stake has its own report to confirm, again queued before the OK that opens it.
        second.Then([](DialogDriver& box) { box.Press(VK_RETURN); });
        outer->SendMessage(WM_COMMAND, IDOK, 0);
      });
      inner->SendMessage(WM_COMMAND, IDOK, 0);
    });
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog->m_busyCount, 0);
  });
  // With both stakes confirmed the catch point is stored, in contrast to the cancelled outer stake
  // above.
  ASSERT_NE(CatchDesign(), nullptr);
  ExpectGolden(site.RecordFile(), "side-slope-rail-record.txt");
  ExpectGolden(WorkReport(), "side-slope-rail-report.txt");
}

}  // namespace
}  // namespace marvek::stakeout::testing
