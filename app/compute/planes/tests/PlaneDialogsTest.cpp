// The three-point plane's dialog over an open site: points offered by taps fill A, B and C and a
// second tap on one takes it off; the OK key finishes only with all three; Clear and the change
// of plane kind; OK keeps a plane in the work order but refuses points on one line in plan,
// leaving the work order's file as it was.

#include "app/compute/planes/PlaneDialogs.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/compute/volumes/tests/MapTapSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/geometry/planes/Plane.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ui::DialogDriver;

// Shorthand for the null value in the tables and points below. A coordinate holding it fails
// IsValidValue, so a location built of three N stands for a point not set, and one with N as z
// alone for a point without elevation.
constexpr double N = kNullValue;

// Each test gets its own temporary site with an open document and an open work order, because the
// dialogs look points up in the open site and keep their planes in its work order. The dialog
// driver and the clock are not declared here but come with the base or the support headers.
class PlaneDialogsTest : public marvek::testing::DialogTest {
 protected:
  // The order counts: the folders and files have to be on disk before OpenSite reads them, and the
  // services are made before the document that is opened over them.
  PlaneDialogsTest() : root(marvek::testing::MakeTempSubdir("plane-dialogs")) {
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    // The section starts with a value of its own, X = 7 for point A. A comparison of the file
    // before and after a refusal therefore has real content to compare, and a kept plane has to
    // replace the 7 to read back right. Binary mode keeps the line ends exactly as written.
    std::ofstream(WorkOrderFile(), std::ios::binary) << "[Three Point Plane]\r\nThreePointPlanePointA_X=7\r\n";
    services = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    // EXPECT rather than ASSERT, since the fatal macros return from the function and cannot be
    // used in a constructor. A site that fails to open is reported, but the test body still runs.
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
  }
  ~PlaneDialogsTest() override {
    // Taken down in the reverse order of the constructor: the document is emptied and destroyed
    // while the services still exist.
    document->DeleteContents();
    document.reset();
    services.reset();
  }
  fs::path WorkOrderFile() const { return root / "North" / "Work Orders" / "Day1" / "WorkOrder.ini"; }
  // The command the OK key carries at this moment. The dialog exchanges it as points come and go,
  // so it is read inside a driver step, while the key bar exists.
  static UINT OkCommand(FSDefineThreePointPlaneDlg& dialog) { return dialog.GetKeyBar()->m_pOkKey->m_commandId; }
  // Ends the dialog directly, without going through its own cancel or OK handling. Where a test
  // queues this after a refused OK, the IDCANCEL from RunDialog shows that the refusal had left
  // the dialog open.
  static void Close(DialogDriver& d) { ::EndDialog(d.Dialog(), IDCANCEL); }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> services;
  std::unique_ptr<CFSDocument> document;
};

TEST_F(PlaneDialogsTest, OkKeepsAPlaneAndRefusesPointsOnOneLineInPlan) {
  // Only the plan position decides on a line. In the slanting row the steps from A are (3, 4) and
  // (9, 12), and 3 * 12 - 4 * 9 = 0, so it is refused although the heights 5, 6 and 2 do not rise
  // evenly. Two points at one position with different heights are expected to be accepted, three
  // at one position refused.
  struct Case {
    const char* what;
    CLocation a, b, c;
    bool accepted;
  } const cases[] = {
      {"a triangle", {0, 0, 10}, {10, 0, 10.5}, {0, 10, 9.5}, true},
      {"two at one position, heights apart", {0, 0, 10}, {0, 0, 12}, {10, 5, 11}, true},
      {"on one line, rising", {0, 0, 10}, {10, 0, 11}, {20, 0, 12}, false},
      {"on one slanting line", {100, 200, 5}, {103, 204, 6}, {109, 212, 2}, false},
      {"all at one position", {5, 5, 1}, {5, 5, 2}, {5, 5, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each case, because the accepted cases before it have already changed the work
    // order's file.
    const std::string before = marvek::testing::ReadFile(WorkOrderFile());
    FSThreePointPlane plane;
    // The points go into the plane before the dialog is built from it, so the dialog opens with
    // all three set and no taps are needed.
    plane.a = c.a, plane.b = c.b, plane.c = c.c;
    FSDefineThreePointPlaneDlg dialog(plane);
    UINT okCommand = 0;
    // The command is posted, not sent, so this step has returned before the dialog acts on it. A
    // message box it raises is then met by the next queued answer instead of opening inside this
    // step.
    driver.Then([&](DialogDriver& d) {
      okCommand = OkCommand(dialog);
      ::PostMessage(d.Dialog(), WM_COMMAND, FSDefineThreePointPlaneDlg::kCmdFinish, 0);
    });
    // A refused plane needs two more steps: the answer to the message, then an explicit close.
    // Without the close RunDialog would not return, as the dialog is still open.
    if (!c.accepted) driver.AnswerMessageBoxes({IDOK}).Then(Close);
    const INT_PTR result = RunDialog(dialog);
    EXPECT_EQ(okCommand, FSDefineThreePointPlaneDlg::kCmdFinish);
    if (c.accepted) {
      EXPECT_EQ(result, IDOK);
      // A fresh plane loaded from the work order, so the comparison covers what was written and
      // read back and not just what the dialog left in memory.
      FSThreePointPlane stored;
      EXPECT_TRUE(stored.LoadFromWorkOrder());
      for (auto [got, want] : {std::pair{stored.a, c.a}, std::pair{stored.b, c.b}, std::pair{stored.c, c.c}}) {
        EXPECT_DOUBLE_EQ(got.x, want.x);
        EXPECT_DOUBLE_EQ(got.y, want.y);
        EXPECT_DOUBLE_EQ(got.z, want.z);
      }
    } else {
      EXPECT_EQ(result, IDCANCEL) << "the dialog stays open";
      // ASSERT, because back() on an empty list in the next check would be undefined; the test
      // stops here when no message came.
      ASSERT_FALSE(driver.messageBoxTexts().empty());
      EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("one line"));
      EXPECT_EQ(marvek::testing::ReadFile(WorkOrderFile()), before) << "the work order is untouched";
    }
  }
}

TEST_F(PlaneDialogsTest, TapsFillTheFirstFreePointAndASecondTapTakesItOff) {
  FSThreePointPlane plane;
  FSDefineThreePointPlaneDlg dialog(plane);
  UINT okBefore = 0, okWithThree = 0, okAfterClear = 0;
  CString names[3];
  CLocation first;
  driver.Then([&](DialogDriver& d) {
    okBefore = OkCommand(dialog);
    dialog.OfferPoint(CLocation(0, 0, 1), u"P1");
    dialog.OfferPoint(CLocation(10, 0, 2), u"P2");
    dialog.OfferPoint(CLocation(0, 0, 1), u"P1");  // A again: taken off
    // Copied straight after the second P1, since the next offer fills the same slot again and the
    // empty state would be gone.
    first = dialog.Point(0);
    dialog.OfferPoint(CLocation(0, 10, 3), u"P3");  // fills A before C
    dialog.OfferPoint(CLocation(5, 5, 4), u"P4");
    dialog.OfferPoint(CLocation(9, 9, 9), u"P9");  // all three set: nothing changes
    okWithThree = OkCommand(dialog);
    // The names are copied before Clear empties the slots. Clear is sent rather than posted, so it
    // has been carried out by the time the OK key is read again.
    for (int i = 0; i < 3; ++i) names[i] = dialog.PointName(i);
    dialog.SendMessage(WM_COMMAND, FSPickMeasurePointBar::kCmdClear, 0);
    okAfterClear = OkCommand(dialog);
    Close(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(okBefore, FSPickMeasurePointDlg::kCmdMeasure);
  EXPECT_FALSE(first.IsValid());
  // P1 took A and P2 took B; the second P1 freed A, so P3 went there and P4 to C, which leaves P9
  // without a slot.
  EXPECT_EQ(names[0], CString(u"P3"));
  EXPECT_EQ(names[1], CString(u"P2"));
  EXPECT_EQ(names[2], CString(u"P4"));
  EXPECT_EQ(okWithThree, FSDefineThreePointPlaneDlg::kCmdFinish);
  EXPECT_EQ(okAfterClear, FSPickMeasurePointDlg::kCmdMeasure);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(dialog.Point(i).IsValid());
  // The plane began without points, and the five accepted offers changed the dialog's own copies
  // alone.
  EXPECT_FALSE(plane.a.IsValid()) << "Cancel leaves the plane unchanged";
}

TEST_F(PlaneDialogsTest, AKeyedInPointIsTheNewestOfTheStakeoutListAndFillsTheFirstFreePoint) {
  const struct {
    const char* what;
    CLocation keyed;  // the point keyed in while the list is open; none when x is null
    bool taken;
  } cases[] = {
      {"a new point", {3, 4, 5}, true},
      {"none keyed in", {N, N, N}, false},
      {"one without elevation", {3, 4, N}, false},
  };
  // The document is shared by the three cases and its stakeout points are not reset between them.
  // The second case therefore also checks that a point from an earlier round is not offered when
  // the list gained nothing while it was open.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FSThreePointPlane plane;
    FSDefineThreePointPlaneDlg dialog(plane);
    CString nameA;
    driver.Then([](DialogDriver& d) {
      ::PostMessage(d.Dialog(), WM_COMMAND, FSPickMeasurePointBar::kCmdMeasureButton, 0);
    });
    // The list is closed with IDCANCEL even when a point was keyed in, so the point counts because
    // the list gained it, not because the list was confirmed.
    driver.Then([&](DialogDriver& d) {  // the stakeout list: a point keyed in, then closed
      if (IsValidValue(c.keyed.x))
        marvek::testing::RecordingDocumentServices::AddListPoint(document->GetStakeoutPoints(), u"K1", c.keyed);
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    // A message is expected just for the point with a plan position but no elevation. The answer
    // is queued here, between the list's step and the last one, because the message comes once the
    // list has closed.
    if (IsValidValue(c.keyed.x) && !IsValidValue(c.keyed.z)) driver.AnswerMessageBoxes({IDOK});
    driver.Then([&](DialogDriver& d) {
      nameA = dialog.PointName(0);
      Close(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDCANCEL);
    EXPECT_EQ(dialog.Point(0).IsValid(), c.taken);
    EXPECT_EQ(nameA, c.taken ? CString(u"K1") : CString());
    if (IsValidValue(c.keyed.x) && !IsValidValue(c.keyed.z)) {
      EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("elevation"));
    }
  }
}

TEST_F(PlaneDialogsTest, TheChangeOfKindEndsWithItsOwnCodeAndOkWantsThreePoints) {
  FSThreePointPlane plane;
  // One point out of three serves both halves: the change of kind needs no complete plane, while
  // OK must refuse because B and C are missing.
  plane.a = CLocation(1, 2, 3);
  FSDefineThreePointPlaneDlg change(plane);
  driver.Then([](DialogDriver& d) {
    ::PostMessage(d.Dialog(), WM_COMMAND, FSDefineThreePointPlaneDlg::kCmdChangePlane, 0);
  });
  EXPECT_EQ(RunDialog(change), static_cast<INT_PTR>(FSDefineThreePointPlaneDlg::kCmdChangePlane));

  const std::string before = marvek::testing::ReadFile(WorkOrderFile());
  FSDefineThreePointPlaneDlg incomplete(plane);
  // IDOK is posted directly because the OK key itself would measure while points are missing; this
  // reaches the check for three points.
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
  driver.AnswerMessageBoxes({IDOK}).Then(Close);
  EXPECT_EQ(RunDialog(incomplete), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("three points"));
  EXPECT_EQ(marvek::testing::ReadFile(WorkOrderFile()), before);
}


// ---- the level plane ----

namespace level {

using Dlg = FSDefineLevelPlaneDlg;

// Keys pressed one by one, as the keypad sends them.
void PressKeys(DialogDriver& d, const char* keys) {
  // The virtual-key codes of the digits equal their character codes, so they pass through a cast.
  // The full stop does not: its character code is that of the Delete key, hence the mapping. Other
  // characters, a minus sign for instance, are not catered for.
  for (const char* k = keys; *k; ++k) d.Press(*k == '.' ? VK_OEM_PERIOD : static_cast<UINT>(*k));
}

// Returns the state of the up radio for both, and reports a failure if the down radio differs.
bool RadiosEnabled(DialogDriver& d) {
  EXPECT_EQ(d.Enabled(Dlg::kUpRadio), d.Enabled(Dlg::kDownRadio)) << "the radios go together";
  return d.Enabled(Dlg::kUpRadio);
}

}  // namespace level

TEST_F(PlaneDialogsTest, TheLevelPlanesRadiosFollowTheTypedOffsetAndOkSignsIt) {
  using level::Dlg;
  // The dialog takes the offset without its sign and the radio supplies it: 0.5 with down gives
  // -0.5. The second row starts from -1, so up has to turn the sign round; the last types 0, which
  // leaves no radio to tap.
  struct Case {
    const char* what;
    double offsetBefore;
    const char* typed;  // the new offset
    bool radiosAfter;
    int direction;  // the radio tapped before OK, 0 for none
    double offsetAfter;
  } const cases[] = {
      {"0.5 down", 0.0, "0.5", true, Dlg::kDownRadio, -0.5},
      {"0.5 up", -1.0, "0.5", true, Dlg::kUpRadio, 0.5},
      {"0 turns them off", 0.25, "0", false, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FSLevelPlane plane;
    plane.SetElevation(100.0);
    plane.GetOffsets().SetValue(c.offsetBefore);
    Dlg dialog(plane);
    // The starting value of saveShown is the opposite of what is expected, so the check fails if
    // the step that reads it never ran.
    bool radiosBefore = false, radiosAfter = false, saveShown = true;
    int checkedBefore = 0;
    driver.Then([&](DialogDriver& d) {
      // One row has a negative offset, so a single picture is taken in the whole loop. It goes to
      // the folder named by the environment variable, or to the tests' temporary folder when that
      // is not set.
      if (c.offsetBefore < 0) {
        const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
        EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "level-plane.png"));
      }
      radiosBefore = level::RadiosEnabled(d);
      // Anything but a checked down radio counts as up, which is also the expected choice for an
      // offset of 0.
      checkedBefore = d.Check(Dlg::kDownRadio) == BST_CHECKED ? Dlg::kDownRadio : Dlg::kUpRadio;
      saveShown = d.Visible(Dlg::kSaveAsDesignCheck);
      ::SetWindowText(d.Control(Dlg::kElevationEdit), u"");
      // The field has just been emptied, so the keys do not add to the old text, and it needs the
      // focus before they are pressed.
      d.Focus(Dlg::kElevationEdit);
      level::PressKeys(d, "101.5");
      ::SetWindowText(d.Control(Dlg::kOffsetEdit), u"");
      d.Focus(Dlg::kOffsetEdit);
      level::PressKeys(d, c.typed);
    });
    // Read in a step of its own, which gives the dialog the chance to deal with the typed offset
    // before the radios are looked at and tapped.
    driver.Then([&](DialogDriver& d) {
      radiosAfter = level::RadiosEnabled(d);
      if (c.direction != 0) d.Tap(c.direction);
    });
    driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(radiosBefore, c.offsetBefore != 0.0);
    EXPECT_EQ(checkedBefore, c.offsetBefore < 0 ? Dlg::kDownRadio : Dlg::kUpRadio);
    EXPECT_FALSE(saveShown);
    EXPECT_EQ(radiosAfter, c.radiosAfter);
    EXPECT_DOUBLE_EQ(plane.GetOffsets().GetValue(), c.offsetAfter);
    EXPECT_DOUBLE_EQ(plane.GetElevation(), 101.5);
    EXPECT_EQ(dialog.m_saveAsDesign, 0);
  }
}

TEST_F(PlaneDialogsTest, ACancelledLevelPlaneIsLeftAsItWas) {
  FSLevelPlane plane;
  plane.SetElevation(12.0);
  plane.GetOffsets().SetValue(-0.3);
  FSDefineLevelPlaneDlg dialog(plane);
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(FSDefineLevelPlaneDlg::kElevationEdit), u"50");
    ::SetWindowText(d.Control(FSDefineLevelPlaneDlg::kOffsetEdit), u"2");
    // The Escape key is used instead of Close so that the dialog's own way of cancelling runs,
    // with changed texts still in both fields.
    d.Press(VK_ESCAPE);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_DOUBLE_EQ(plane.GetElevation(), 12.0);
  EXPECT_DOUBLE_EQ(plane.GetOffsets().GetValue(), -0.3);
}

// ---- the sloping plane's points ----

TEST_F(PlaneDialogsTest, TheSlopingPlanesPointsAreTappedTakenOffAndTakenOnOk) {
  const KeptPlanView keptView;
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  // The points have to be in the site before the dialog opens, because a tap gives just a
  // position; the name and the height checked below come from the point found there.
  document->AddPoint(layer, CLocation(10, 10, 100), u"O1", CString());
  document->AddPoint(layer, CLocation(20, 10, 100.2), u"T1", CString());
  using Dlg = FSSelectSlopingPlanePointsDlg;
  const CLocation none(N, N, N);

  Dlg origin(nullptr, 6371, Dlg::kOrigin, CString(), none, CString(), none);
  UINT okAfterTap = 0, okAfterSecondTap = 0;
  driver.Then([&](DialogDriver& d) {
    TapPlan(d, 10, 10);
    okAfterTap = origin.GetKeyBar()->m_pOkKey->m_commandId;
    clock.Advance(1000);  // apart, not a double tap
    TapPlan(d, 10, 10);   // the same point again: taken off
    okAfterSecondTap = origin.GetKeyBar()->m_pOkKey->m_commandId;
    clock.Advance(1000);
    // The third tap sets the point again after the second took it off, so that OK has an origin to
    // take.
    TapPlan(d, 10, 10);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(origin), IDOK);
  EXPECT_EQ(okAfterTap, static_cast<UINT>(IDOK));
  EXPECT_EQ(okAfterSecondTap, FSPickMeasurePointDlg::kCmdMeasure);
  EXPECT_EQ(origin.m_originName, CString(u"O1"));
  EXPECT_DOUBLE_EQ(origin.m_origin.z, 100.0);

  // The results of the first dialog are handed on through its public members. This one is opened
  // for the second point, so it has to change the target and pass the origin through untouched.
  Dlg target(nullptr, 6372, Dlg::kTarget, origin.m_originName, origin.m_origin, CString(), none);
  driver.Then([&](DialogDriver& d) {
    TapPlan(d, 20, 10);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(target), IDOK);
  EXPECT_EQ(target.m_targetName, CString(u"T1"));
  EXPECT_EQ(target.m_originName, CString(u"O1")) << "the origin stays as it was";
  EXPECT_DOUBLE_EQ(target.m_target.x, 20.0);
}

TEST_F(PlaneDialogsTest, AnOriginWithoutElevationIsCompletedInThePointEditorFirst) {
  const KeptPlanView keptView;
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  CPointRecord* flat = document->AddPoint(layer, CLocation(10, 10, N), u"NZ", CString());
  ASSERT_NE(flat, nullptr);
  using Dlg = FSSelectSlopingPlanePointsDlg;
  const CLocation none(N, N, N);
  Dlg origin(nullptr, 6371, Dlg::kOrigin, CString(), none, CString(), none);
  bool editorShown = false, stayed = false;
  driver.Then([&](DialogDriver& d) {
    TapPlan(d, 10, 10);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([&](DialogDriver& d) {
    // The editor is recognised by its window: the driver's current dialog is no longer the
    // origin's. The next step uses the same comparison to see that control has come back.
    editorShown = d.Dialog() != origin.GetSafeHwnd();
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);  // the editor given up
  });
  driver.Then([&](DialogDriver& d) {
    stayed = d.Dialog() == origin.GetSafeHwnd();
    Close(d);
  });
  EXPECT_EQ(RunDialog(origin), IDCANCEL);
  EXPECT_TRUE(editorShown);
  EXPECT_TRUE(stayed) << "without an elevation the origin is not taken";
}

// ---- the sloping plane ----

TEST_F(PlaneDialogsTest, ASecondPointGivesDirectionAndGradeUntilAGradeIsTyped) {
  const KeptPlanView keptView;
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  document->AddPoint(layer, CLocation(10, 10, 100), u"O1", CString());
  document->AddPoint(layer, CLocation(20, 10, 100.2), u"T1", CString());
  FSSlopingPlane plane;
  // Just the name is given, not the position. The dialog has to find the point in the site, which
  // is why the plane ends with the elevation 100 checked below.
  plane.SetOriginName(u"O1");
  FSDefineSlopingPlaneDlg dialog(plane);
  bool inputsOn = false;
  double gradeFromPoints = 0, directionFromPoints = 0;
  driver.Then([&](DialogDriver& d) {
    inputsOn = d.Enabled(FSDefineSlopingPlaneDlg::kDirectionEdit);
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "sloping-plane.png"));
    ::PostMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(FSDefineSlopingPlaneDlg::kTargetButton, BN_CLICKED), 0);
  });
  driver.Then([&](DialogDriver& d) {  // the second point's dialog
    TapPlan(d, 20, 10);
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "sloping-plane-points.png"));

    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.Then([&](DialogDriver& d) {
    // Copied before the typing that follows, which overwrites the grade and drops the second
    // point.
    gradeFromPoints = dialog.m_grade.cutGradient;
    directionFromPoints = dialog.m_direction;
    // The field gets the focus first so that moving on to the cross slope really leaves it; that
    // is the moment the typed 5 % takes the place of the grade from the points.
    d.Focus(dialog.m_grade.cutField);
    ::SetWindowText(d.Control(dialog.m_grade.cutField), u"5");
    d.Focus(FSDefineSlopingPlaneDlg::kLeftCrossEdit);  // leaving the grade
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_TRUE(inputsOn) << "the origin was found by its name";
  // From O1 to T1 the height rises 0.2 over 10 in plan, which gives 0.02.
  EXPECT_NEAR(gradeFromPoints, 0.02, 1e-12);
  double east = 0;
  // The expected direction is computed with the geometry function instead of being written as a
  // number, so the check does not depend on where angles start or which way they turn.
  Inverse2D(CLocation(20, 10, 0), CLocation(10, 10, 0), east);
  EXPECT_NEAR(directionFromPoints, east, 1e-12);
  EXPECT_NEAR(plane.grade, 0.05, 1e-12);
  EXPECT_FALSE(plane.target.IsValid()) << "a typed grade drops the second point";
  EXPECT_TRUE(plane.GetTargetName().IsEmpty());
  EXPECT_DOUBLE_EQ(plane.origin.z, 100.0);
  FSSlopingPlane stored;
  EXPECT_TRUE(stored.LoadFromWorkOrder());
  EXPECT_NEAR(stored.grade, 0.05, 1e-12);
}

TEST_F(PlaneDialogsTest, TheCounterClockwiseDisplaysExchangeTheCrossSlopeFieldsAndOkWantsAnOrigin) {
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  document->AddPoint(layer, CLocation(10, 10, 100), u"O1", CString());
  // The grid direction is a global setting that outlives this test, so it is put back after the
  // loop. The checks in between are EXPECTs, which do not return early and skip that.
  const int directionBefore = gSite.Units.GridDirection;
  const struct {
    // The 2 always goes into the control with the left field's id. With 1 it becomes the left
    // slope, 0.02; with 3 and 4 the fields are exchanged and the same 2 ends up as the right
    // slope.
    int gridDirection;
    double left, right;  // the plane's after 2 % typed on the left and 1 % on the right
  } cases[] = {{1, 0.02, 0.01}, {3, 0.01, 0.02}, {4, 0.01, 0.02}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gridDirection);
    // Set before the dialog is built, so the whole life of the dialog sees one direction setting.
    gSite.Units.GridDirection = c.gridDirection;
    FSSlopingPlane plane;
    plane.SetOriginName(u"O1");
    FSDefineSlopingPlaneDlg dialog(plane);
    driver.Then([](DialogDriver& d) {
      ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kLeftCrossEdit), u"2");
      ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kRightCrossEdit), u"1");
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_NEAR(plane.leftCrossSlope, c.left, 1e-12);
    EXPECT_NEAR(plane.rightCrossSlope, c.right, 1e-12);
  }
  gSite.Units.GridDirection = directionBefore;

  FSSlopingPlane none;
  FSDefineSlopingPlaneDlg dialog(none);
  // Starts as true, so that the check for disabled inputs cannot pass without the step having run.
  bool inputsOn = true;
  CString label;
  driver.Then([&](DialogDriver& d) {
    inputsOn = d.Enabled(FSDefineSlopingPlaneDlg::kDirectionEdit);
    label = d.Text(FSDefineSlopingPlaneDlg::kOriginLabel);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  driver.AnswerMessageBoxes({IDOK}).Then(Close);
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(inputsOn) << "no origin yet";
  EXPECT_EQ(label.ToUtf8(), "None");
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("origin"));
}

TEST_F(PlaneDialogsTest, TheDirectionShowsAsAnAzimuthOrABearingFromTheArrowsMenu) {
  std::int32_t layer = -1;
  document->GetSurfaceLayerId(true, layer);
  document->AddPoint(layer, CLocation(10, 10, 100), u"O1", CString());
  FSSlopingPlane plane;
  plane.SetOriginName(u"O1");
  plane.direction = 0.3;
  FSDefineSlopingPlaneDlg dialog(plane);
  CString asAzimuth, asBearing;
  driver.Then([&](DialogDriver& d) {
    asAzimuth = d.Text(FSDefineSlopingPlaneDlg::kDirectionEdit);
    ::PostMessage(d.Dialog(), WM_COMMAND, FSDefineSlopingPlaneDlg::kDirectionFormatButton, 0);
  });
  driver.Then([](DialogDriver& d) { d.TapMenuItem(1); });  // the bearing
  // Choosing the bearing must change the text alone. OK then reads the direction back from that
  // text, so the comparison below also covers the way from the number to the display and back.
  driver.Then([&](DialogDriver& d) {
    asBearing = d.Text(FSDefineSlopingPlaneDlg::kDirectionEdit);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_NE(asAzimuth, asBearing);
  EXPECT_EQ(plane.slopeDisplayUnits, 1);
  // Taking the direction as radians, one second of arc is about 4.85e-6, so 1e-5 leaves room for
  // rounding to whole seconds but not for a real change of direction.
  EXPECT_NEAR(plane.direction, 0.3, 1e-5) << "the direction itself unchanged, to the second it shows";

  FSSlopingPlane none;
  FSDefineSlopingPlaneDlg withoutOrigin(none);
  driver.Then([](DialogDriver& d) {
    ::PostMessage(d.Dialog(), WM_COMMAND, FSDefineSlopingPlaneDlg::kDirectionFormatButton, 0);
  });
  // Without an origin the arrow's command brings a message where the menu would open, so the queue
  // holds an answer to a message box here and no menu tap.
  driver.AnswerMessageBoxes({IDOK}).Then(Close);
  EXPECT_EQ(RunDialog(withoutOrigin), IDCANCEL);
  EXPECT_THAT(driver.messageBoxTexts().back().ToUtf8(), HasSubstr("origin"));
}

}  // namespace
}  // namespace marvek::compute::testing
