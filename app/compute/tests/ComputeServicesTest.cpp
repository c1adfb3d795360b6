// The computations' answers for the layers below: each hook opens the real dialog while the
// services live, and is put back when they go.

#include "app/compute/ComputeServices.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "app/compute/planes/PlaneDialogs.h"
#include "app/compute/points/PointLists.h"
#include "app/compute/volumes/DeleteModes.h"
#include "app/compute/points/tests/PointTestSupport.h"
#include "app/coordsys/dialogs/CalibrationPointSelection.h"
#include "app/fieldwork/setup/InstrumentSetupMenus.h"
#include "app/modes/framework/ModeController.h"
#include "app/geometry/planes/Plane.h"
#include "app/modes/pickers/PickSource.h"
#include "app/sitewizards/DesignFlowHooks.h"
#include "app/sitewizards/PlaneDesigns.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/stakeout/StakeoutServices.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "app/ui/dialogs/Wizard.h"
#include "app/totalstation/TsStationSetup.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using ui::DialogDriver;

// Fixture for tests that open modal dialogs. A test queues its steps with driver.Then before the
// call that opens the dialog, since that call returns only once a step has closed it. Steps run in
// the order queued, one for each dialog or wizard page shown.
class ComputeServicesTest : public marvek::testing::DialogTest {
 protected:
  // Runs before each test body, so the control classes are registered before a dialog is built
  // from them.
  ComputeServicesTest() { ui::RegisterStandardControls(); }
  // A step that notes the template of the dialog open now and cancels it.
  DialogDriver::Step NoteAndCancel(UINT& templateId) {
    // The step runs after this function has returned, so it holds the caller's variable by
    // reference; that variable must live until the dialog has been shown. Cancel is posted, not
    // sent, so the step finishes before the dialog handles it.
    return [&templateId](DialogDriver& d) {
      // A window of another class leaves the id at the caller's 0, and the later comparison with
      // the expected template then fails.
      if (auto* dialog = dynamic_cast<CFSDialog*>(CWnd::FromHandle(d.Dialog()))) templateId = dialog->GetTemplateId();
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    };
  }

  OpenPointSite site;
};

TEST_F(ComputeServicesTest, EveryHookOpensItsDialogWhileTheServicesLive) {
  ASSERT_TRUE(site.opened);
  // The point has no elevation, the field that EditControlPoint is asked about further down.
  CPointRecord* point = site.AddControlPoint(u"C1", {1.0, 2.0, kNullValue});
  // Kept as a reference so that the check after the scope can compare addresses: the same object
  // must be back, not just one that behaves alike.
  auto& pickSourceBefore = modes::PickSourceInUse();
  {
    // The inner scope ends the services' life before the test does, so the checks below it see
    // what their destructor leaves behind.
    ComputeServices services;
    UINT entry = 0, calibration = 0, stakeoutList = 0, editor = 0, setup = 0;
    driver.Then(NoteAndCancel(entry));
    CLocation position(10.0, 20.0, 30.0);
    // The cancelled dialog reports false; the template id noted by the step is what proves that a
    // dialog opened at all.
    EXPECT_FALSE(modes::PickSourceInUse().EnterCoordinates(position));
    driver.Then(NoteAndCancel(calibration));
    TheCalibrationPointSource().EditControlPoints();
    driver.Then(NoteAndCancel(stakeoutList));
    EXPECT_EQ(shell::MenuServicesInUse().Run(shell::MenuOperation::EditStakeoutPoints, nullptr), 0);
    driver.Then(NoteAndCancel(editor));
    EXPECT_FALSE(stakeout::StakeoutServicesInUse().EditControlPoint(*point, CString(u"Elevation"), kPointsControl));
    // SetTsSetupScreens installs its argument and returns the set it replaces, so swapping in an
    // empty set is how the test gets at the installed one. The set goes back below, before the
    // services end.
    TsSetupScreens screens = SetTsSetupScreens({});
    ASSERT_TRUE(static_cast<bool>(screens.editControlPoints));
    driver.Then(NoteAndCancel(setup));
    EXPECT_FALSE(screens.editControlPoints());
    SetTsSetupScreens(std::move(screens));
    bool referencePoints = false;
    // This step checks the dialog's class instead of its template id, then cancels it like the
    // others.
    driver.Then([&referencePoints](DialogDriver& d) {
      referencePoints = dynamic_cast<CFSViewRefPointsModeDlg*>(CWnd::FromHandle(d.Dialog())) != nullptr;
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    fieldwork::ShowReferencePoints(nullptr);
    EXPECT_TRUE(referencePoints) << "the control points menu's reference points";
    EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no 'not available' notice";
    // Three of the hooks share one template, so each has its own variable: a hook that opened
    // nothing leaves its 0 and can't hide behind another's result.
    EXPECT_EQ(entry, CFSEnterCoordinateDlg::kTemplateId);
    EXPECT_EQ(calibration, CFSEditPointsBaseDlg::kTemplateId);
    EXPECT_EQ(stakeoutList, CFSEditPointsBaseDlg::kTemplateId);
    EXPECT_EQ(editor, CFSBaseControlPointDlg::kTemplateId);
    EXPECT_EQ(setup, CFSEditPointsBaseDlg::kTemplateId);
  }
  EXPECT_EQ(&modes::PickSourceInUse(), &pickSourceBefore);
  // The same swap reads the screens after the services have gone; the hook must be empty again.
  TsSetupScreens after = SetTsSetupScreens({});
  EXPECT_FALSE(static_cast<bool>(after.editControlPoints));
  SetTsSetupScreens(std::move(after));
}

// The wizard's page of the shown dialog (the dialog itself outside a wizard).
CWnd* ShownPage(DialogDriver& d) {
  CWnd* shown = CWnd::FromHandle(d.Dialog());
  // A page's commands have to be posted to the page's own window, so callers need the page and not
  // the wizard around it.
  if (auto* wizard = dynamic_cast<CFSWizard*>(shown)) return wizard->GetCurrentPage();
  return shown;
}

// Plane stakeout's three-point plane is defined in the plane wizard: the three points' page, its
// finish key leading on to the offset page (the plane page's offsets), whose OK keeps the plane in
// the work order; a change of kind on the plane page leaves the wizard as a cancel.
TEST_F(ComputeServicesTest, PlaneStakeoutDefinesAThreePointPlaneInThePlaneWizard) {
  ASSERT_TRUE(site.opened);
  ComputeServices services;
  FSThreePointPlane plane;
  // The three elevations differ, so the checks on b (11) and c (12) would notice points that were
  // swapped or dropped.
  plane.a = CLocation(0, 0, 10), plane.b = CLocation(10, 0, 11), plane.c = CLocation(0, 10, 12);
  bool planePage = false, offsetPage = false;
  // Both steps are queued before DefinePlane because the wizard stays open between its pages: the
  // finish command of the first page brings up the page that the second step answers.
  driver.Then([&](DialogDriver& d) {
    CWnd* page = ShownPage(d);
    planePage = dynamic_cast<FSDefineThreePointPlaneDlg*>(page) != nullptr;
    ::PostMessage(page->GetSafeHwnd(), WM_COMMAND, FSDefineThreePointPlaneDlg::kCmdFinish, 0);
  });
  driver.Then([&](DialogDriver& d) {
    offsetPage = dynamic_cast<FSDefineSurfaceOffsetDlg*>(ShownPage(d)) != nullptr;
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(stakeout::StakeoutServicesInUse().DefinePlane(plane, nullptr));
  EXPECT_TRUE(planePage);
  EXPECT_TRUE(offsetPage);
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no 'not available' notice";
  // Loaded into a fresh object, so the values checked come from the work order and not from the
  // plane passed in.
  FSThreePointPlane stored;
  EXPECT_TRUE(stored.LoadFromWorkOrder()) << "kept in the work order";
  EXPECT_DOUBLE_EQ(stored.b.z, 11.0);
  EXPECT_DOUBLE_EQ(stored.c.z, 12.0);

  // The second run leaves by the change of kind, which DefinePlane reports as false, just like a
  // cancel.
  driver.Then([](DialogDriver& d) {
    ::PostMessage(ShownPage(d)->GetSafeHwnd(), WM_COMMAND, FSDefineThreePointPlaneDlg::kCmdChangePlane, 0);
  });
  EXPECT_FALSE(stakeout::StakeoutServicesInUse().DefinePlane(plane, nullptr)) << "the kind is asked again";
}

TEST_F(ComputeServicesTest, TheDesignFlowsDefineALevelPlaneInItsDialog) {
  ASSERT_TRUE(site.opened);
  {
    ComputeServices services;
    FSLevelPlane plane;
    bool shown = false;
    driver.Then([&](DialogDriver& d) {
      shown = dynamic_cast<FSDefineLevelPlaneDlg*>(CWnd::FromHandle(d.Dialog())) != nullptr;
      ::SetWindowText(d.Control(FSDefineLevelPlaneDlg::kElevationEdit), u"87.25");
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(DefineLevelPlane(&plane));
    EXPECT_TRUE(shown);
    FSLevelPlane stored;
    EXPECT_TRUE(stored.LoadFromWorkOrder()) << "kept in the work order";
    EXPECT_DOUBLE_EQ(stored.GetElevation(), 87.25);
  }
  // SetDesignFlowHooks returns the hooks it replaces; null means that none are installed, and the
  // next line puts that same value back.
  DesignFlowHooks* after = SetDesignFlowHooks(nullptr);
  EXPECT_EQ(after, nullptr) << "the defaults are back once the services go";
  SetDesignFlowHooks(after);
}

TEST_F(ComputeServicesTest, ThePointSlopesPointsArePickedInTheSlopingPlanesPointDialog) {
  ComputeServices services;
  CString hingeName, secondName;
  // All coordinates start null, so the dialog opens with neither point chosen.
  CLocation hinge(kNullValue, kNullValue, kNullValue), second = hinge;
  bool shown = false;
  driver.Then([&](DialogDriver& d) {
    shown = dynamic_cast<FSSelectSlopingPlanePointsDlg*>(CWnd::FromHandle(d.Dialog())) != nullptr;
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(SlopePointPickersInUse().PickHingePoint(nullptr, 6371, hingeName, hinge, secondName, second));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "no 'not available' notice";
}

TEST_F(ComputeServicesTest, TheDesignFlowsDefineASlopingPlaneInItsWizard) {
  ASSERT_TRUE(site.opened);
  site.AddControlPoint(u"O1", {5.0, 6.0, 7.0});
  ComputeServices services;
  FSSlopingPlane plane;
  plane.SetOriginName(u"O1");
  bool planePage = false, offsetPage = false;
  // The page is recognised by a control that it holds, as Control gives null for one that isn't
  // there.
  driver.Then([&](DialogDriver& d) {
    planePage = d.Control(FSDefineSlopingPlaneDlg::kRightCrossEdit) != nullptr;
    ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kRightCrossEdit), u"3");
    d.Press(VK_RETURN);
  });
  driver.Then([&](DialogDriver& d) {
    offsetPage = d.Control(FSDefineSurfaceOffsetDlg::kOffsetEdit) != nullptr;
    d.Press(VK_RETURN);
  });
  EXPECT_TRUE(DefineSlopingPlane(&plane));
  EXPECT_TRUE(planePage);
  EXPECT_TRUE(offsetPage);
  FSSlopingPlane stored;
  EXPECT_TRUE(stored.LoadFromWorkOrder()) << "kept in the work order";
  // The slope is keyed as a percentage and stored as a ratio: 3 becomes 3 / 100 = 0.03. The
  // tolerance allows for rounding, as 0.03 has no exact binary form.
  EXPECT_NEAR(stored.rightCrossSlope, 0.03, 1e-12);
  EXPECT_EQ(stored.GetOriginName(), CString(u"O1"));
}

// Plane stakeout's level and sloping planes are defined as the design flows define them: in the
// level plane's dialog and in the sloping plane's wizard, each kept in the work order.
TEST_F(ComputeServicesTest, PlaneStakeoutDefinesLevelAndSlopingPlanesInTheDesignFlows) {
  ASSERT_TRUE(site.opened);
  site.AddControlPoint(u"O1", {5.0, 6.0, 7.0});
  ComputeServices services;
  {
    FSLevelPlane plane;
    driver.Then([](DialogDriver& d) {
      // A failed ASSERT inside a lambda returns from the step only, not from the test; here it
      // keeps the text from being set on a null window.
      ASSERT_NE(d.Control(FSDefineLevelPlaneDlg::kElevationEdit), nullptr);
      ::SetWindowText(d.Control(FSDefineLevelPlaneDlg::kElevationEdit), u"92.5");
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(stakeout::StakeoutServicesInUse().DefinePlane(plane, nullptr));
    FSLevelPlane stored;
    EXPECT_TRUE(stored.LoadFromWorkOrder()) << "the level plane kept in the work order";
    EXPECT_DOUBLE_EQ(stored.GetElevation(), 92.5);
  }
  {
    // The type of the plane passed in decides what DefinePlane opens: this one leads to the
    // two-page wizard, so two steps are queued where the level plane needed one.
    FSSlopingPlane plane;
    plane.SetOriginName(u"O1");
    bool offsetPage = false;
    driver.Then([](DialogDriver& d) {
      ASSERT_NE(d.Control(FSDefineSlopingPlaneDlg::kRightCrossEdit), nullptr);
      ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kRightCrossEdit), u"4");
      d.Press(VK_RETURN);
    });
    driver.Then([&](DialogDriver& d) {
      offsetPage = d.Control(FSDefineSurfaceOffsetDlg::kOffsetEdit) != nullptr;
      d.Press(VK_RETURN);
    });
    EXPECT_TRUE(stakeout::StakeoutServicesInUse().DefinePlane(plane, nullptr));
    EXPECT_TRUE(offsetPage) << "the wizard's offset page";
    FSSlopingPlane stored;
    EXPECT_TRUE(stored.LoadFromWorkOrder()) << "the sloping plane kept in the work order";
    EXPECT_NEAR(stored.rightCrossSlope, 0.04, 1e-12);
  }
  EXPECT_TRUE(driver.messageBoxTexts().empty());
}

TEST_F(ComputeServicesTest, PlaneStakeoutChoosesThePlaneKindInTheKindMenu) {
  ComputeServices services;
  // Each digit key gives the kind one below it, so '2' returns 1; Escape returns -1, which is no
  // kind.
  const struct {
    UINT key;
    int kind;
  } cases[] = {{'1', 0}, {'2', 1}, {'3', 2}, {VK_ESCAPE, -1}};
  for (const auto& c : cases) {
    bool shown = false;
    // Capturing the loop's variables by reference works because the step runs inside
    // SelectPlaneType, in the same pass.
    driver.Then([&](DialogDriver& d) {
      shown = dynamic_cast<CFSSelectPlaneTypeDlg*>(CWnd::FromHandle(d.Dialog())) != nullptr;
      // One picture is enough, so only the first pass takes it, before the key press closes the
      // menu.
      if (c.kind == 0) {
        // getenv gives null when the variable isn't set, and a path must not be built from null;
        // the picture then goes to the test's temporary folder.
        const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
        EXPECT_TRUE(d.Screenshot((dir ? std::filesystem::path(dir) : marvek::testing::TempDir()) / "plane-kind.png"));
      }
      d.Press(c.key);
    });
    EXPECT_EQ(stakeout::StakeoutServicesInUse().SelectPlaneType(nullptr), c.kind);
    EXPECT_TRUE(shown);
  }
}

TEST_F(ComputeServicesTest, TheRunnersDeleteLinesItemOpensTheLineDeletionMode) {
  ASSERT_TRUE(site.opened);
  ComputeServices services;
  int mode = 0;
  // The mode is read while the dialog is open, since its controller is reached through it; mode
  // stays 0 if the window is no mode dialog or has no current mode.
  driver.Then([&](DialogDriver& d) {
    if (auto* dialog = dynamic_cast<CFSModeDlg*>(CWnd::FromHandle(d.Dialog())))
      if (CFSBaseMode* current = dialog->GetController()->CurrentMode()) mode = current->GetModeId();
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  shell::MenuServicesInUse().Run(shell::MenuOperation::DeleteLines, nullptr);
  EXPECT_EQ(mode, CFSDeleteLinesMode::kModeId);
}

TEST_F(ComputeServicesTest, TheKeyedPositionBecomesThePick) {
  ComputeServices services;
  // With north first, the first edit fills y and the second x: 5000000.5 ends up in y and
  // 500000.25 in x. The setting is made before the dialog opens.
  gSite.Display.CoordsAreNorthEast = true;
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kFirstCoordinateEdit), u"5000000.5");
    ::SetWindowText(d.Control(kSecondCoordinateEdit), u"500000.25");
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  // x and y start at values unlike the keyed ones, so an untouched position can't pass. No
  // elevation is keyed, so z must keep its 3.0.
  CLocation position(1.0, 2.0, 3.0);
  ASSERT_TRUE(modes::PickSourceInUse().EnterCoordinates(position));
  EXPECT_DOUBLE_EQ(position.x, 500000.25);
  EXPECT_DOUBLE_EQ(position.y, 5000000.5);
  EXPECT_DOUBLE_EQ(position.z, 3.0);
}

TEST_F(ComputeServicesTest, ThePickersStakeoutListGoesThroughTheListRoutines) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"S1", {1.0, 2.0, 3.0});
  ComputeServices services;
  // The vector holds plain pointers that the test itself deletes at the end, both the copies
  // handed out and the record it adds.
  std::vector<CPointRecord*> copies;
  modes::PickSourceInUse().CopyStakeoutPoints(copies);
  ASSERT_EQ(copies.size(), 1u);
  // S7 joins the copy of S1, so the saved list must hold two points.
  copies.push_back(site.document->NewPointRecord(u"S7", u"", {4.0, 5.0, 6.0}));
  EXPECT_TRUE(modes::PickSourceInUse().SaveStakeoutPoints(copies));
  EXPECT_EQ(site.document->GetStakeoutPoints().GetSize(), 2);
  // Saving also moves the next stakeout name on from the last point: S7 gives S8.
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"S8"));
  // Deleted only after the save has read them.
  for (CPointRecord* copy : copies) delete copy;
  // gSite is global and outlives the test, so the name is set back from S8 for the tests that
  // follow.
  SetSiteSetting(gSite.PointName.StakeoutPoint, CString(u"StkPt1"));
}

}  // namespace
}  // namespace marvek::compute::testing
