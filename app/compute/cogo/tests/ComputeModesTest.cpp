// The compute screens headless: the groups and their icons, the distance and area computations
// from taps, the switch between computations, and the volume between two surfaces from a picked
// boundary through its report into the work report.

#include "app/compute/cogo/ComputeModes.h"

#include <gmock/gmock.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/compute/cogo/ReportDialogs.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/gnss/PositionService.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeMessage.h"
#include "app/modes/pickers/tests/FakePickSource.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/ui/bars/EditBox.h"
#include "app/ui/controls/EditControls.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using ::testing::HasSubstr;
using ui::DialogDriver;
using namespace marvek::modes;

// Headless fixture for the compute screens. The constructor swaps three shared hooks (document
// services, pick source, work report) for the fixture's own objects, and the destructor puts the
// earlier ones back. A test queues steps on the driver and then calls RunDialog; the steps run in
// order while the dialog is open. Values needed after it closes go into locals, which start at the
// opposite of the expected result wherever a step that never ran could otherwise pass.
class ComputeModesTest : public marvek::testing::DialogTest {
 protected:
  ComputeModesTest() {
    ui::RegisterStandardControls();
    RegisterComputeModes();
    m_previousServices = SetDocumentServices(&surfaces);
    m_previousSource = SetPickSource(&source);
    m_previousReport = sitedata::SetWorkReportHooks(&report);
  }
  // The document is released while `surfaces` is still the installed service. Left to member
  // destruction, it would go only after this body, when the previous services are already back.
  ~ComputeModesTest() override {
    sitedata::SetWorkReportHooks(m_previousReport);
    SetPickSource(m_previousSource);
    document.reset();
    SetDocumentServices(m_previousServices);
    RemoveComputeModes();
  }
  // Null when the current mode is no composite or its inner mode has another type, so a non-null
  // result also proves which computation is active. Steps ask again after a switch instead of
  // keeping the old pointer.
  template <class Mode>
  static Mode* Inner(CFSModeDlg& dialog) {
    auto* group = dynamic_cast<CFSBaseCompositeMode*>(dialog.GetController()->CurrentMode());
    return group ? dynamic_cast<Mode*>(group->Inner()) : nullptr;
  }
  // The message carries the address of this call's own copy of the position, which is gone after
  // the return. A tap must therefore be sent, not posted.
  static void Tap(CFSModeDlg& dialog, CLocation world) {
    dialog.SendModeMessage(kModeCodeTap, reinterpret_cast<std::intptr_t>(&world));
  }
  // Posted, so that the running step finishes before the dialog handles IDCANCEL and RunDialog
  // returns.
  static void Cancel(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }
  // Writes a terrain model of 11 by 11 nodes at a spacing of 10, so it covers 0 to 100 both ways
  // with z = z0 + slope x, and loads it into the slot. A failed ASSERT leaves only this helper;
  // the calling test goes on.
  void Plane(SurfaceSlot slot, double z0, double slope, const char* name) {
    const auto path = marvek::testing::TempDir() / name;
    ASSERT_TRUE(WriteTinFile(path, tin_test::GridSurface({11, 11, 0, 0, 10, 10, z0, slope, 0}),
                             TinStoredOrder(gSite.Units.IsXNorthing)));
    ASSERT_TRUE(document->LoadSurfaceModel(PathToCString(path), slot));
  }

  // Sends the work report to a file in the test's temporary folder. Tests that read the file
  // remove it first, so that text written earlier cannot satisfy their checks.
  class Report : public sitedata::WorkReportHooks {
   public:
    CString ReportPath() override { return PathToCString(path); }
    std::filesystem::path path = marvek::testing::TempDir() / "compute-report.txt";
  } report;
  // Declared before the document, so it is destroyed after it.
  SurfaceDocumentServices surfaces;
  std::unique_ptr<CFSDocument> document = std::make_unique<CFSDocument>();
  marvek::testing::FakePickSource source;

 private:
  DocumentServices* m_previousServices = nullptr;
  CPickSource* m_previousSource = nullptr;
  sitedata::WorkReportHooks* m_previousReport = nullptr;
};

TEST_F(ComputeModesTest, TheDistanceOfTwoPicksAndTheNamesOfFreePositions) {
  source.AddJobPoint(u"A", {100, 200, 10});
  source.AddJobPoint(u"B", {130, 240, 12});
  source.AddJobPoint(u"C", {100, 210, kNullValue});
  CFSComputeDistanceAndAreaModeDlg dialog;
  CFSComputeDistanceMode* mode = nullptr;
  bool distanceIconInverted = false;
  driver.Then([&](DialogDriver& d) {
    mode = Inner<CFSComputeDistanceMode>(dialog);
    ASSERT_NE(mode, nullptr);
    auto* group = dynamic_cast<CFSComputeDistanceAndAreaMode*>(dialog.GetController()->CurrentMode());
    ASSERT_NE(group, nullptr);
    // An icon's m_value is the number that kModeCodeRequestSwitch takes; the icon of the active
    // computation is drawn inverted.
    for (CFSModeIconButton* icon : group->OpBar().Icons())
      if (icon->m_value == 4156) distanceIconInverted = icon->m_inverted != FALSE;
    EXPECT_TRUE(group->OpBar().GetSafeHwnd() && group->OpBar().IsWindowVisible()) << "the icons are shown";
    Tap(dialog, {100, 200});
    Tap(dialog, {100.00001, 200});  // the first point again: ignored
    EXPECT_EQ(mode->Picks().size(), 1u);
    Tap(dialog, {130, 240});
    EXPECT_EQ(mode->m_firstName, CString(u"A"));
    EXPECT_EQ(mode->m_secondName, CString(u"B"));
    // From A (100, 200) to B (130, 240) the differences are 30 and 40, so the distance is 50. The
    // height goes from 10 to 12, and the grade is 2 / 50 = 0.04, a ratio and not a percentage.
    EXPECT_DOUBLE_EQ(mode->m_horizontal, 50.0);
    EXPECT_DOUBLE_EQ(mode->m_heightDifference, 2.0);
    EXPECT_DOUBLE_EQ(mode->m_grade, 0.04);
    EXPECT_TRUE(mode->ReportButton()->m_enabled);
    Tap(dialog, {100, 210});  // a third pick replaces the second: no elevation
    EXPECT_EQ(mode->Picks().size(), 2u);
    EXPECT_EQ(mode->m_secondName, CString(u"C"));
    EXPECT_DOUBLE_EQ(mode->m_horizontal, 10.0);
    // C has a null elevation, which makes the height difference and the grade null but leaves the
    // horizontal distance of 10 valid.
    EXPECT_FALSE(IsValidValue(mode->m_heightDifference));
    EXPECT_FALSE(IsValidValue(mode->m_grade));
    Tap(dialog, {500, 500});  // a free position
    // No job point lies here, so the name is built from the coordinates. Both are 500, so the
    // check holds whichever axis is shown as the northing.
    EXPECT_THAT(mode->m_secondName.ToUtf8(), HasSubstr("N "));
    EXPECT_THAT(mode->m_secondName.ToUtf8(), HasSubstr("500"));
    dialog.SendModeMessage(CFSComputeBaseMode::kCommandClear, 0);
    EXPECT_TRUE(mode->Picks().empty());
    EXPECT_FALSE(mode->ReportButton()->m_enabled);
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_TRUE(distanceIconInverted);
}

TEST_F(ComputeModesTest, AnIconSwitchesToTheAreaWhichClosesOnlyFromThreeCorners) {
  CFSComputeDistanceAndAreaModeDlg dialog;
  double area = 0, perimeter = 0;
  bool closeBefore = true, refusedBowTie = false;
  // The switch has a step of its own; the new inner mode is looked up in the next one.
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4158); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Inner<CFSComputeAreaMode>(dialog);
    ASSERT_NE(mode, nullptr);
    auto* group = dynamic_cast<CFSComputeDistanceAndAreaMode*>(dialog.GetController()->CurrentMode());
    for (CFSModeIconButton* icon : group->OpBar().Icons())
      EXPECT_EQ(icon->m_inverted != FALSE, icon->m_value == 4158) << icon->m_value;
    Tap(dialog, {0, 0});
    Tap(dialog, {20, 0});
    // Two corners so far: closing must still be locked.
    closeBefore = mode->CloseButton()->m_enabled != FALSE;
    Tap(dialog, {20, 10});
    Tap(dialog, {0, 10});
    EXPECT_TRUE(mode->CloseButton()->m_enabled);
    dialog.SendModeMessage(CFSComputeAreaMode::kCommandClose, 0);
    // The rectangle of 20 by 10 has the area 200 and the perimeter 2 x (20 + 10) = 60. Both are
    // copied out here because the clear below empties the boundary.
    area = mode->Area().GetArea();
    perimeter = mode->Area().GetPerimeter();
    EXPECT_FALSE(mode->CloseButton()->m_enabled);
    EXPECT_TRUE(mode->ReportButton()->m_enabled);
    dialog.SendModeMessage(CFSComputeBaseMode::kCommandClear, 0);
    // The same four corners in another order: the sides (0, 0)-(20, 10) and (20, 0)-(0, 10) cross
    // at (10, 5).
    Tap(dialog, {0, 0});
    Tap(dialog, {20, 10});
    Tap(dialog, {20, 0});
    Tap(dialog, {0, 10});
  });
  // Queued ahead of the step whose close command raises the message box; that command returns only
  // after the box is answered.
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([&](DialogDriver& d) {
    dialog.SendModeMessage(CFSComputeAreaMode::kCommandClose, 0);
    auto* mode = Inner<CFSComputeAreaMode>(dialog);
    // Stays false when the mode is not found, so the check after the dialog fails in that case
    // too.
    refusedBowTie = mode && !mode->Area().IsClosed();
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(closeBefore);
  EXPECT_DOUBLE_EQ(area, 200.0);
  EXPECT_DOUBLE_EQ(perimeter, 60.0);
  EXPECT_TRUE(refusedBowTie);
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("crosses itself"));
}

TEST_F(ComputeModesTest, TheVolumeBetweenSurfacesOfAPickedBoundaryGoesIntoTheWorkReport) {
  Plane(SurfaceSlot::kDesign, 10, 0.1, "design.gxr");
  Plane(SurfaceSlot::kSecondDesign, 8, 0.0, "second.gxr");
  std::filesystem::remove(report.path);
  CFSReviewDesignFeaturesModeDlg dialog;
  CString prompt, reportText;
  bool okBeforeClosing = true;
  driver.Then([&](DialogDriver&) {
    auto* initial = Inner<CFSComputeInitialMode>(dialog);
    ASSERT_NE(initial, nullptr);
    // This dialog opens without a computation: its first inner mode only shows the prompt.
    prompt = initial->ResultText();
    dialog.SendModeMessage(kModeCodeRequestSwitch, 4162);
  });
  driver.Then([&](DialogDriver&) {
    auto* mode = Inner<CFSComputeVolumeBetweenSurfacesMode>(dialog);
    ASSERT_NE(mode, nullptr);
    for (const CLocation& corner : {CLocation(10, 10), CLocation(90, 10), CLocation(90, 90), CLocation(10, 90)})
      Tap(dialog, corner);
    // The OK key follows the boundary: locked with four open corners, free once they are closed.
    okBeforeClosing = mode->KeyBar()->m_pOkKey->m_enabled != FALSE;
    dialog.SendModeMessage(CFSComputeAreaMode::kCommandClose, 0);
    EXPECT_TRUE(mode->KeyBar()->m_pOkKey->m_enabled);
    // Posted, because OK opens the modal report dialog. Sent, it would keep this step from
    // returning while the next step has to work in that report.
    dialog.PostMessage(kModeMessage, kModeCodeOk, 0);
  });
  // Here the driver's dialog is the report, no longer the compute screen.
  driver.Then([&](DialogDriver& d) {
    reportText = d.Text(CFSComputationReportDlg::kResultText);
    ::SetWindowText(d.Control(CFSComputationReportDlg::kNoteEdit), u"Pad volume");
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Inner<CFSComputeVolumeBetweenSurfacesMode>(dialog);
    EXPECT_TRUE(mode && mode->Area().GetVertices().empty()) << "the boundary is cleared after the report";
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(prompt, CString(u"Choose a computation on the left."));
  EXPECT_FALSE(okBeforeClosing);
  // The design lies 2 + 0.1 x above the second surface. Over 10 to 90 both ways that gives 6400 x
  // 2 + 0.1 x 80 x (90^2 - 10^2) / 2 = 44800. Only the leading digits are compared, which leaves
  // the number format open.
  EXPECT_THAT(reportText.ToUtf8(), HasSubstr("Cut: 44"));
  const std::string written = marvek::testing::ReadFile(report.path);
  EXPECT_THAT(written, HasSubstr("Pad volume"));
  EXPECT_THAT(written, HasSubstr("44"));
}

TEST_F(ComputeModesTest, TheAngleAtAVertexOfThreePicks) {
  CFSComputeDistanceAndAreaModeDlg dialog;
  std::vector<double> angles;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4157); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Inner<CFSComputeAngleMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // The picks in tap order; the vertex is the second one.
    struct Case {
      CLocation a, v, b;
    } const cases[] = {{{0, 0}, {10, 0}, {20, 0}},   // the vertex between: pi
                       {{0, 0}, {20, 0}, {10, 0}},   // the vertex outside: 0
                       {{10, 0}, {0, 0}, {0, 10}}};  // a right angle
    for (const Case& c : cases) {
      // From the second case on, three picks are already there, so this tap must drop them. The
      // count of 2 checked below proves that it did.
      Tap(dialog, c.a);  // a fourth pick starts a new angle
      Tap(dialog, c.v);
      // The vertex was the latest pick, so a repeated position is refused against earlier picks as
      // well, not just against the last one.
      Tap(dialog, CLocation(c.a.x + 0.00001, c.a.y));  // on the first pick: ignored
      EXPECT_EQ(mode->Picks().size(), 2u);
      Tap(dialog, c.b);
      angles.push_back(mode->m_angle);
    }
    EXPECT_TRUE(mode->ReportButton()->m_enabled);
    // Undo takes back the third pick; with two left there is no angle and nothing to report.
    dialog.SendModeMessage(CFSComputeBaseMode::kCommandUndo, 0);
    EXPECT_EQ(mode->Picks().size(), 2u);
    EXPECT_FALSE(IsValidValue(mode->m_angle));
    EXPECT_FALSE(mode->ReportButton()->m_enabled);
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // Must be an ASSERT: a step that broke off early leaves fewer angles, and the indexing below
  // would run past the end.
  ASSERT_EQ(angles.size(), 3u);
  EXPECT_DOUBLE_EQ(angles[0], 3.14159265358979323846);
  EXPECT_DOUBLE_EQ(angles[1], 0.0);
  EXPECT_DOUBLE_EQ(angles[2], 3.14159265358979323846 / 2);
}

TEST_F(ComputeModesTest, TotalsAlongAChainStayNullAfterAPointWithoutElevation) {
  source.AddJobPoint(u"P1", {0, 0, 10});
  source.AddJobPoint(u"P2", {30, 40, 12});
  source.AddJobPoint(u"P3", {30, 50, kNullValue});
  source.AddJobPoint(u"P4", {40, 50, 15});
  CFSComputeDistanceAndAreaModeDlg dialog;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4160); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Inner<CFSComputeTotalDistanceMode>(dialog);
    ASSERT_NE(mode, nullptr);
    Tap(dialog, {0, 0});
    Tap(dialog, {30, 40});
    EXPECT_DOUBLE_EQ(mode->m_totalHorizontal, 50.0);
    // The slope distance of a leg joins its horizontal length and height difference: the root of
    // 50^2 + 2^2, about 50.04.
    EXPECT_DOUBLE_EQ(mode->m_totalSlope, std::hypot(50.0, 2.0));
    EXPECT_DOUBLE_EQ(mode->m_totalHeight, 2.0);
    Tap(dialog, {30, 50});
    // P4 has an elevation again, but the legs to and from P3 have no height difference, so the
    // slope and height totals stay null. The horizontal total is 50 + 10 + 10 = 70.
    Tap(dialog, {40, 50});
    EXPECT_DOUBLE_EQ(mode->m_totalHorizontal, 70.0) << "the horizontal total goes on";
    EXPECT_FALSE(IsValidValue(mode->m_totalSlope));
    EXPECT_FALSE(IsValidValue(mode->m_totalHeight));
    // Three undos leave only P1. The height total returns from null to 0, so a null total does not
    // outlast the pick that caused it.
    for (int i = 0; i < 3; ++i) dialog.SendModeMessage(CFSComputeBaseMode::kCommandUndo, 0);
    EXPECT_EQ(mode->Picks().size(), 1u);
    EXPECT_EQ(mode->m_totalHorizontal, 0.0) << "one pick left shows zero totals";
    EXPECT_EQ(mode->m_totalHeight, 0.0);
    dialog.SendModeMessage(CFSComputeBaseMode::kCommandUndo, 0);
    EXPECT_TRUE(mode->Picks().empty());
    EXPECT_EQ(mode->m_totalHorizontal, 0.0);
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
}

TEST_F(ComputeModesTest, AnAreaTimesAThicknessKeyedInWithItsReport) {
  std::filesystem::remove(report.path);
  CFSReviewDesignFeaturesModeDlg dialog;
  CString reportText;
  bool reportWithBadText = true;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4163); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Inner<CFSComputeVolumeOfAreaThicknessMode>(dialog);
    ASSERT_NE(mode, nullptr);
    for (const CLocation& corner : {CLocation(0, 0), CLocation(20, 0), CLocation(20, 10), CLocation(0, 10)})
      Tap(dialog, corner);
    // Refused while the boundary is open: the phase stays 0. After the close the same command
    // leads to phase 1 and opens the thickness box.
    dialog.SendModeMessage(CFSComputeVolumeOfAreaThicknessMode::kCommandThickness, 0);
    EXPECT_EQ(mode->Phase(), 0) << "an open boundary has no thickness";
    dialog.SendModeMessage(CFSComputeAreaMode::kCommandClose, 0);
    dialog.SendModeMessage(CFSComputeVolumeOfAreaThicknessMode::kCommandThickness, 0);
    ASSERT_EQ(mode->Phase(), 1);
    ASSERT_TRUE(mode->ThicknessBox().IsEditing());
    ::SetWindowText(mode->ThicknessBox().Editor()->GetSafeHwnd(), u"-0.5");
    dialog.SendModeMessage(kModeCodeKey, VK_RETURN);
    EXPECT_DOUBLE_EQ(mode->Thickness(), -0.5);
    // The area is 20 x 10 = 200, and 200 x 0.5 = 100; the thickness itself keeps its sign.
    EXPECT_DOUBLE_EQ(mode->Volume(), 100.0) << "a negative thickness gives a positive volume";
    mode->ThicknessBox().BeginEdit(kBeginEditWithValue);
    ::SetWindowText(mode->ThicknessBox().Editor()->GetSafeHwnd(), u"abc");
  });
  // Answers the message box that the report command raises over the text "abc".
  driver.AnswerMessageBoxes({IDOK});
  driver.Then([&](DialogDriver&) {
    dialog.SendModeMessage(CFSComputeBaseMode::kCommandReport, 0);
  });
  driver.Then([&](DialogDriver&) {
    auto* mode = Inner<CFSComputeVolumeOfAreaThicknessMode>(dialog);
    // The report dialog would be the active window and hold this control; its absence shows that
    // the bad text kept the report from opening.
    reportWithBadText = ::GetDlgItem(::GetActiveWindow(), CFSComputationReportDlg::kResultText) != nullptr;
    ::SetWindowText(mode->ThicknessBox().Editor()->GetSafeHwnd(), u"0.25");
    // Posted, since this time the report opens. The 0.25 was never confirmed with Enter, so the
    // command itself has to take it from the open editor: 200 x 0.25 = 50.
    dialog.PostMessage(kModeMessage, CFSComputeBaseMode::kCommandReport, 0);
  });
  driver.Then([&](DialogDriver& d) {
    reportText = d.Text(CFSComputationReportDlg::kResultText);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Inner<CFSComputeVolumeOfAreaThicknessMode>(dialog);
    // After OK in the report the mode starts over, with phase 0 and no boundary.
    EXPECT_EQ(mode->Phase(), 0);
    EXPECT_TRUE(mode->Area().GetVertices().empty());
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(reportWithBadText);
  EXPECT_THAT(reportText.ToUtf8(), HasSubstr("Volume: 50"));
  EXPECT_THAT(marvek::testing::ReadFile(report.path), HasSubstr("50"));
}

TEST_F(ComputeModesTest, DownAndOutFromALineAndTheCurrentLineHandedOver) {
  // The current line outlives a dialog, so it is cleared before the test and again at the end; a
  // leftover line would fill in the start and the end.
  SetCurrentLine(nullptr);
  CFSComputeDistanceAndAreaModeDlg dialog;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4159); });
  driver.Then([&](DialogDriver&) {
    auto* mode = Inner<CFSComputeDownOutMode>(dialog);
    ASSERT_NE(mode, nullptr);
    // The pick target tells what the next tap sets: 0 the start, 1 the end, 2 the point.
    EXPECT_EQ(mode->PickTarget(), 0);
    Tap(dialog, {100, 200});
    EXPECT_EQ(mode->PickTarget(), 1);
    Tap(dialog, {100.00001, 200});  // the end on the start: back to the start
    EXPECT_EQ(mode->PickTarget(), 0);
    Tap(dialog, {100, 200});
    EXPECT_EQ(mode->PickTarget(), 2) << "the end is still valid";
    // Points the next tap at the end again, so that it can be replaced without a new start.
    dialog.SendModeMessage(CFSDownOutBar::kCommandEnd, 0);
    EXPECT_EQ(mode->PickTarget(), 1);
    Tap(dialog, {200, 200});
    EXPECT_EQ(mode->PickTarget(), 2);
    Tap(dialog, {130, 195});
    // The line runs from (100, 200) to (200, 200). The point (130, 195) lies 30 along it and 5
    // beside it; the sign of the offset is left open.
    EXPECT_DOUBLE_EQ(mode->m_down, 30.0);
    EXPECT_DOUBLE_EQ(std::fabs(mode->m_out), 5.0);
    EXPECT_TRUE(mode->ReportButton()->m_enabled);
    dialog.SendModeMessage(CFSDownOutBar::kCommandStart, 0);
    Tap(dialog, {110, 200});  // a new start: the point stays, the result follows
    // Measured from the new start, 130 - 110 = 20, without tapping the point again.
    EXPECT_DOUBLE_EQ(mode->m_down, 20.0);
    dialog.SendModeMessage(kModeCodeRequestSwitch, 4156);  // leaving hands the line over
  });
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4159); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Inner<CFSComputeDownOutMode>(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->PickTarget(), 2) << "the current line gives the start and the end";
    Tap(dialog, {150, 210});
    // 150 - 110 = 40 shows that the line was handed over with its changed start; from the first
    // start at 100 it would be 50.
    EXPECT_DOUBLE_EQ(mode->m_down, 40.0);
    EXPECT_DOUBLE_EQ(std::fabs(mode->m_out), 10.0);
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  SetCurrentLine(nullptr);
}

// The down-and-out bar holds the point list: the start, the end and the point are job points
// chosen from it, in the order of the pick target, with their names.
TEST_F(ComputeModesTest, DownAndOutTakesItsPointsFromThePointList) {
  SetCurrentLine(nullptr);
  CPointRecord* start = source.AddJobPoint(u"A", {100, 200, 10});
  CPointRecord* end = source.AddJobPoint(u"B", {200, 200, 12});
  CPointRecord* point = source.AddJobPoint(u"P", {130, 195, 11});
  // The fake list gives one of these for each point-list command, in this order.
  source.listAnswers = {start, end, point};
  CFSComputeDistanceAndAreaModeDlg dialog;
  driver.Then([&](DialogDriver&) { dialog.SendModeMessage(kModeCodeRequestSwitch, 4159); });
  driver.Then([&](DialogDriver& d) {
    auto* mode = Inner<CFSComputeDownOutMode>(dialog);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->Bar().ContainsItem(mode->PointListButton()));
    for (int i = 0; i < 3; ++i) dialog.SendModeMessage(CFSComputeBaseMode::kCommandPointList, 0);
    EXPECT_EQ(mode->m_startName, CString(u"A"));
    EXPECT_EQ(mode->m_endName, CString(u"B"));
    EXPECT_EQ(mode->m_pointName, CString(u"P"));
    EXPECT_DOUBLE_EQ(mode->m_down, 30.0);
    EXPECT_DOUBLE_EQ(std::fabs(mode->m_out), 5.0);
    EXPECT_TRUE(mode->ReportButton()->m_enabled);
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  SetCurrentLine(nullptr);
}

TEST_F(ComputeModesTest, ComputeScreensScreenshot) {
  // Switched back on at the end. The checks in between are EXPECTs, which do not leave the test,
  // so a failed one cannot skip that.
  ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const std::filesystem::path folder = dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
  source.AddJobPoint(u"A", {100, 200, 10});
  source.AddJobPoint(u"B", {130, 240, 12});
  {
    // The inner block destroys this dialog before the next one is created.
    CFSReviewDesignFeaturesModeDlg dialog;
    driver.Then([&](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(folder / "compute-review-design-features.png"));
      Cancel(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  }
  CFSComputeDistanceAndAreaModeDlg dialog;
  driver.Then([&](DialogDriver& d) {
    Tap(dialog, {100, 200});
    Tap(dialog, {130, 240});
    // Lets pending messages, painting among them, be handled before the picture is taken.
    d.Pump();
    EXPECT_TRUE(d.Screenshot(folder / "compute-distance.png"));
    Cancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  ui::SetTestFontMode(true);
}

}  // namespace
}  // namespace marvek::compute::testing
