// The pick-or-measure dialog over an open site: a point from the list (elevation-only ones closing
// only when accepted), an empty tap, Clear, a GNSS measurement stored as a named "Survey" point
// with its record line, a total-station measurement stored as none, and a measured position
// without elevation that changes nothing.

#include "app/fieldwork/PickMeasurePointDlg.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/fieldwork/PickerSupport.h"
#include "app/fieldwork/tests/MeasureTestSupport.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/PickLists.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/records/PointRecord.h"
#include "app/ui/bars/KeyBar.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Fonts.h"

namespace marvek::fieldwork::testing {
namespace {

namespace fs = std::filesystem;
using ui::DialogDriver;

// Adds a switch for the connected total station to the scripted measurement; everything else is
// inherited. It starts as false, so a test measures by GNSS unless it says otherwise.
class InstrumentServices : public ScriptedMeasureServices {
 public:
  bool IsTotalStationConnected() override { return totalStation; }
  bool totalStation = false;
};

// The dialog with the name prompt answered by the test.
class TestPickDlg : public FSPickMeasurePointDlg {
 public:
  CString name = u"M1", code = u"TOP";
  bool nameGiven = true;
  int prompts = 0;

 protected:
  // The name and code are filled in even when the answer is no, so the dialog must go by the
  // return value. The counter lets a test prove that no prompt appeared.
  bool AskPointNameAndCode(CString& pointName, CString& pointCode) override {
    ++prompts;
    pointName = name;
    pointCode = code;
    return nameGiven;
  }
};

class PickMeasurePointDlgTest : public marvek::testing::DialogTest {
 protected:
  // Builds a small site on disk and opens it. The counter gives each test its own root, and the
  // folder names must match those passed to OpenSite. The document services exist before the
  // document, which is created and opened with them in place.
  PickMeasurePointDlgTest() {
    static int count = 0;
    root = marvek::testing::TempDir() / ("pick-measure" + std::to_string(++count));
    fs::create_directories(root / "North" / "Designs" / "Pad");
    fs::create_directories(root / "North" / "Work Orders" / "Day1");
    std::ofstream(root / "North" / "Site.ini") << "[Units]\r\n";
    documentServices = std::make_unique<marvek::testing::RecordingDocumentServices>(PathToCString(root) + u"/");
    document = std::make_unique<CFSDocument>();
    EXPECT_TRUE(document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
    ::SetInstrumentKind(0);
    ::SetMeasurementMode(0);
  }
  // Restores the global settings the constructor and the site changed. The document is emptied
  // here while its services still exist; as the later member it is also destroyed before them.
  ~PickMeasurePointDlgTest() override {
    ::SetMeasurementMode(methodBefore);
    ::SetInstrumentKind(kindBefore);
    CFSFieldWorkDlg::SetRememberedValueBars(4, 9);
    document->DeleteContents();
    // The site's and the work order's GNSS settings as the other tests of the program found them.
    gSite.GPS = siteGpsBefore;
    gWorkOrder.GPS = gpsBefore;
  }
  // Runs the dialog through the steps; the last one's answer is the dialog's.
  INT_PTR Run(FSPickMeasurePointDlg& dialog, std::vector<DialogDriver::Step> steps) {
    // Every step is queued before the dialog starts, since RunDialog returns only when the dialog
    // has ended. Driver errors are then turned into test failures, as they would otherwise go
    // unnoticed.
    for (DialogDriver::Step& step : steps) driver.Then(std::move(step));
    const INT_PTR result = RunDialog(dialog);
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    return result;
  }
  // The usual last step. The dialog ends as cancelled, but the test can still read the pick from
  // the C++ object afterwards.
  static void Close(DialogDriver& d) { ::EndDialog(d.Dialog(), IDCANCEL); }
  // The OK key's command shows the dialog's state: kCmdMeasure while OK would start a measurement,
  // IDOK once it would accept the pick.
  static UINT OkCommand(FSPickMeasurePointDlg& dialog) { return dialog.GetKeyBar()->m_pOkKey->m_commandId; }
  std::string RecordFile() const {
    return marvek::testing::ReadFile(root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Record.txt");
  }
  long SurveyPoints() { return document->GetPointDatabase().GetCount(); }

  fs::path root;
  std::unique_ptr<marvek::testing::RecordingDocumentServices> documentServices;
  std::unique_ptr<CFSDocument> document;
  InstrumentServices services;
  // These copies are taken by member initializers, which run before the constructor's body. That
  // is what makes them the values from before the site was opened and the modes were set to 0.
  const int methodBefore = ::MeasurementMode();
  const int kindBefore = ::InstrumentKind();
  const decltype(gWorkOrder.GPS) gpsBefore = gWorkOrder.GPS;
  const decltype(gSite.GPS) siteGpsBefore = gSite.GPS;
};

TEST_F(PickMeasurePointDlgTest, AnElevationOnlyPointFromTheListClosesOnlyWhenAccepted) {
  // BM1 has only an elevation and NoZ only coordinates, so the list must show the first and leave
  // out the second.
  marvek::testing::RecordingDocumentServices::AddListPoint(document->GetControlPoints(), u"BM1",
                                                           CLocation(kNullValue, kNullValue, 87.5));
  marvek::testing::RecordingDocumentServices::AddListPoint(document->GetControlPoints(), u"NoZ", CLocation(5, 5));
  for (bool accepted : {false, true}) {
    SCOPED_TRACE(accepted);
    TestPickDlg dialog;
    dialog.m_acceptElevationOnly = accepted;
    std::vector<CString> listed;
    UINT okCommand = 0;
    // This command opens the list as a dialog of its own, so in the next step the driver's current
    // dialog is the list, and Return accepts its selected first row. The third step is back in the
    // pick dialog.
    Run(dialog, {[&](DialogDriver&) { dialog.SendMessage(WM_COMMAND, FSPickMeasurePointBar::kCmdList, 0); },
                 [&](DialogDriver& d) {
                   auto* list = dynamic_cast<CFSPointSelectionDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
                   ASSERT_NE(list, nullptr);
                   for (int row = 0; row < list->m_list.GetItemCount(); ++row) listed.push_back(list->m_list.GetItemText(row, 0));
                   list->m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                   d.Press(VK_RETURN);
                 },
                 [&](DialogDriver& d) {
                   okCommand = OkCommand(dialog);
                   Close(d);
                 }});
    EXPECT_THAT(listed, ::testing::ElementsAre(u"BM1")) << "points without elevation are left out";
    ASSERT_NE(dialog.GetPickedRecord(), nullptr);
    EXPECT_DOUBLE_EQ(dialog.GetPickedPosition().z, 87.5);
    // The pick and its 87.5 are kept in both rounds. Acceptance decides only whether OK may close
    // the dialog with it or still offers to measure.
    EXPECT_EQ(okCommand, accepted ? static_cast<UINT>(IDOK) : FSPickMeasurePointDlg::kCmdMeasure);
  }
}

TEST_F(PickMeasurePointDlgTest, AnEmptyTapDoesNothingAndAfterClearTheOkKeyMeasures) {
  TestPickDlg dialog;
  UINT beforeMeasure = 0, afterMeasure = 0, afterClear = 0;
  Run(dialog, {[&](DialogDriver&) {
                 beforeMeasure = OkCommand(dialog);
                 // The tap is far from anything and still counts as handled, although it picks
                 // nothing.
                 EXPECT_TRUE(dialog.OnMapTap(0, CLocation(5000, 5000)));
                 dialog.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0);
                 // Read between the commands, because OK changes twice: a successful measurement
                 // turns it into IDOK, and Clear turns it back into the measure command.
                 afterMeasure = OkCommand(dialog);
                 dialog.SendMessage(WM_COMMAND, FSPickMeasurePointBar::kCmdClear, 0);
                 afterClear = OkCommand(dialog);
               },
               Close});
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << "an empty tap shows nothing";
  EXPECT_EQ(beforeMeasure, FSPickMeasurePointDlg::kCmdMeasure);
  EXPECT_EQ(afterMeasure, static_cast<UINT>(IDOK));
  EXPECT_EQ(afterClear, FSPickMeasurePointDlg::kCmdMeasure);
  EXPECT_FALSE(IsValidValue(dialog.GetPickedPosition().x));
  EXPECT_EQ(dialog.GetKeyBar()->m_pOkKey->m_text, LoadResString(5805));
}

TEST_F(PickMeasurePointDlgTest, AGnssMeasurementIsStoredAsANamedSurveyPointAndATotalStationsIsNot) {
  const long before = SurveyPoints();
  TestPickDlg gnss;
  INT_PTR marks = 0;
  Run(gnss, {[&](DialogDriver&) {
               gnss.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0);
               // Counted inside the step, while the dialog and its plan control are still open.
               marks = gnss.GetPlanControl().GetObjects().GetSize();
             },
             Close});
  EXPECT_EQ(marks, 1) << "the picked point's mark stays on the plan";
  ASSERT_NE(gnss.GetPickedRecord(), nullptr);
  EXPECT_EQ(CString(gnss.GetPickedRecord()->GetPointName()), u"M1");
  EXPECT_EQ(SurveyPoints(), before + 1);
  EXPECT_THAT(RecordFile(), ::testing::HasSubstr("M1"));
  EXPECT_DOUBLE_EQ(gnss.GetPickedPosition().z, 100.0);

  // The same site is used again, so the count must stay at before + 1: the one point stored by the
  // GNSS measurement and none from this one.
  services.totalStation = true;
  TestPickDlg shot;
  Run(shot, {[&](DialogDriver&) { shot.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0); }, Close});
  EXPECT_EQ(shot.prompts, 0);
  EXPECT_EQ(SurveyPoints(), before + 1) << "a total-station measurement stores no point";
}

TEST_F(PickMeasurePointDlgTest, AMeasuredPositionWithoutElevationShowsTheMessageAndKeepsThePick) {
  // No elevation is given, so the measurement itself succeeds but its position cannot be accepted.
  services.at = CLocation(1000.0, 2000.0);
  const long before = SurveyPoints();
  TestPickDlg dialog;
  // The answer must be prepared before Run, because the message box opens while the step is still
  // sending its command.
  driver.AnswerMessageBoxes({IDOK});
  Run(dialog, {[&](DialogDriver&) {
                 CLocation kept;
                 // A position with elevation is accepted here, but the result goes into the local
                 // only. The dialog's own pick stays null, as the checks after the run confirm.
                 ASSERT_TRUE(dialog.AcceptPosition(1, 2, 3, kept));
                 dialog.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0);
               },
               Close});
  EXPECT_THAT(driver.messageBoxTexts(), ::testing::ElementsAre(LoadResString(6360)));
  EXPECT_EQ(dialog.prompts, 0) << "no name asked";
  EXPECT_EQ(SurveyPoints(), before);
  EXPECT_FALSE(IsValidValue(dialog.GetPickedPosition().x)) << "the picked point is unchanged";
  EXPECT_EQ(dialog.GetPickedRecord(), nullptr);
}

TEST_F(PickMeasurePointDlgTest, ACancelledNameOrAFailedAcquisitionChangesNothing) {
  TestPickDlg dialog;
  dialog.nameGiven = false;
  Run(dialog, {[&](DialogDriver&) {
                 dialog.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0);
                 // The first attempt gets as far as the name prompt and is cancelled there. The
                 // second fails before it, so the prompt count stays at 1.
                 services.available = false;
                 dialog.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0);
               },
               Close});
  EXPECT_EQ(dialog.prompts, 1);
  EXPECT_FALSE(IsValidValue(dialog.GetPickedPosition().x));
}

TEST_F(PickMeasurePointDlgTest, PickMeasurePointScreenshot) {
  marvek::ui::SetTestFontMode(false);
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  const fs::path out = dir ? fs::path(dir) : marvek::testing::TempDir();
  TestPickDlg dialog;
  dialog.SetTitleById(7335);
  Run(dialog, {[&](DialogDriver&) {
                 dialog.SendMessage(WM_COMMAND, FSPickMeasurePointDlg::kCmdMeasure, 0);
                 Extents2D box;
                 // The window reaches 10 to each side of (1000, 2000).
                 box.Set(1010.0, 990.0, 1990.0, 2010.0);
                 GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
               },
               [&](DialogDriver& d) {
                 // The view is centred on the pick and its mark drawn anew in a separate step,
                 // after the measurement and zoom of the first.
                 GetGlobalMap().PanToPosition(dialog.GetPickedPosition(), kPlanView, false);
                 dialog.ShowPickedPoint();
                 clock.Advance(1000);
                 d.Pump();
                 EXPECT_TRUE(d.Screenshot(out / "pick-measure-point.png"));
                 Close(d);
               }});
  EXPECT_TRUE(IsValidValue(dialog.GetPickedPosition().x));
}

}  // namespace
}  // namespace marvek::fieldwork::testing
