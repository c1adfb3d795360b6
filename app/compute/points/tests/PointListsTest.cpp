// The control and stakeout point lists: edit, add, find, delete and cancel over the working copy,
// saving whole lists (also failed saves), and the stakeout list routines.

#include "app/compute/points/PointLists.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <cstdlib>

#include "app/compute/points/tests/PointTestSupport.h"
#include "app/sitedata/document/SiteData.h"
#include "platform/core/files/FileOps.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ui::DialogDriver;

// Point names in list order, as UTF-8 strings that the matchers can compare and print.
std::vector<std::string> Names(const CPointList& list) {
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < list.GetSize(); ++i) names.push_back(CString(list[i]->GetPointName()).ToUtf8());
  return names;
}

// Fixture with an open site. Saving a list moves the next point names on in the global settings,
// which outlive a test, so the names are noted at the start and put back at the end.
class PointListsTest : public marvek::testing::DialogTest {
 protected:
  PointListsTest() { ui::RegisterStandardControls(); }
  ~PointListsTest() override {
    // The destructor's body runs before the members are destroyed, so the site is still there
    // while the names are put back.
    SetSiteSetting(gSite.PointName.StakeoutPoint, stakeoutNameBefore);
    SetControlPointName(controlNameBefore);
  }
  static void PressOk(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }
  static void PressCancel(DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); }
  // Selects the row of the list dialog open now.
  static void SelectRow(DialogDriver& d, int row) {
    // The cast works only if the handle leads back to the dialog's own list object, which it does
    // while the dialog is open. A failed assertion leaves this helper, not the test.
    auto* list = dynamic_cast<CPointListControl*>(CWnd::FromHandle(d.Control(CFSEditPointsBaseDlg::kListId)));
    ASSERT_NE(list, nullptr);
    // The control selects by record, not by row number, so the row is first turned into its point.
    list->SelectPoint(list->GetPointAt(row));
  }
  // Saves the site's stakeout list to its file (a design is open, so the file is the work order's).
  void StoreStakeoutList() { ASSERT_TRUE(site.document->SaveStakeoutPoints(site.document->GetStakeoutPoints())); }
  fs::path StakeoutFile() const { return site.DesignFolder() / "Day1.csv"; }

  OpenPointSite site;
  // Members are initialised in the order they are declared, so these two are read after the site
  // above has been set up.
  CString stakeoutNameBefore = gSite.PointName.StakeoutPoint;
  CString controlNameBefore = gSite.PointName.ControlPoint;
};

TEST_F(PointListsTest, EditAndDeleteNeedASelectionAndEditChangesTheCopyOnly) {
  ASSERT_TRUE(site.opened);
  site.AddControlPoint(u"C1", {10.0, 20.0, 1.0}, u"PEG");
  site.AddControlPoint(u"C2", {30.0, 40.0, 2.0});
  CFSEditControlPtsDlg dialog;
  bool editBefore = true, deleteBefore = true, editAfter = false;
  driver.Then([&](DialogDriver& d) {
    editBefore = d.Enabled(CFSEditPointsBaseDlg::kEditButton);
    deleteBefore = d.Enabled(CFSEditPointsBaseDlg::kDeleteButton);
    SelectRow(d, 1);
    // Lets the dialog handle the change of selection, so that the buttons are up to date when they
    // are read.
    d.Pump();
    editAfter = d.Enabled(CFSEditPointsBaseDlg::kEditButton) && d.Enabled(CFSEditPointsBaseDlg::kDeleteButton);
    d.Tap(CFSEditPointsBaseDlg::kEditButton);
  });
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kElevationEdit), u"2.5");
    PressOk(d);
  });
  // The edit dialog is closed by now, so this cancels the list. The changed copy brings up the
  // question, and Yes drops the copy with its 2.5 while the document keeps 2.0.
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_FALSE(editBefore);
  EXPECT_FALSE(deleteBefore);
  EXPECT_TRUE(editAfter);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"Leave the list without saving the changes?"));
  EXPECT_EQ(site.document->GetControlPoints()[1]->GetPosition().z, 2.0) << "nothing reaches the site before OK";
}

TEST_F(PointListsTest, SavedControlPointsComeBackAfterReopening) {
  ASSERT_TRUE(site.opened);
  site.AddControlPoint(u"C1", {10.0, 20.0, 1.0}, u"PEG");
  site.AddControlPoint(u"C2", {30.0, 40.0, 2.0});
  // Fixes the field order for the point added below: the first field, 1, is north and the second,
  // 2, is east.
  ASSERT_TRUE(SetSiteSetting(gSite.Display.CoordsAreNorthEast, true));
  CFSEditControlPtsDlg dialog;
  driver.Then([](DialogDriver& d) {
    SelectRow(d, 1);
    d.Tap(CFSEditPointsBaseDlg::kEditButton);
  });
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kPointNameEdit), u"C9");
    ::SetWindowText(d.Control(kPointCodeCombo), u"NAIL");
    PressOk(d);
  });
  driver.Then([](DialogDriver& d) { d.Tap(CFSEditPointsBaseDlg::kAddButton); });
  // No name is typed. The dialog's proposal follows the last point of the working copy, the C9
  // just renamed there, and gives C10.
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kFirstCoordinateEdit), u"1");
    ::SetWindowText(d.Control(kSecondCoordinateEdit), u"2");
    ::SetWindowText(d.Control(kElevationEdit), u"3");
    PressOk(d);
  });
  driver.Then([](DialogDriver& d) { PressOk(d); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(Names(site.document->GetControlPoints()), ElementsAre("C1", "C9", "C10"));
  // A saved list moves the next name past its last point, from C10 to C11.
  EXPECT_EQ(gSite.PointName.ControlPoint, CString(u"C11"));

  // The site opened again reads the same points, names and codes from "Control.csv".
  site.document->DeleteContents();
  ASSERT_TRUE(site.document->OpenSite(CString(u"North"), CString(u"Pad"), CString(), CString(u"Day1"), false));
  // Fetched after the reopening, so it shows what was read from the file. as_const selects the
  // const overload, for reading only.
  const CPointList& points = std::as_const(*site.document).GetControlPoints();
  // Fatal on a mismatch, because the lines below index into the list.
  ASSERT_THAT(Names(points), ElementsAre("C1", "C9", "C10"));
  EXPECT_EQ(CString(points[0]->GetName()), CString(u"PEG"));
  EXPECT_EQ(CString(points[1]->GetName()), CString(u"NAIL"));
  EXPECT_DOUBLE_EQ(points[1]->GetPosition().x, 30.0);
  EXPECT_DOUBLE_EQ(points[2]->GetPosition().x, 2.0) << "the second field is east with north first";
  EXPECT_DOUBLE_EQ(points[2]->GetPosition().z, 3.0);
}

// Opening the add dialog is enough to mark the list as changed, even if that dialog is cancelled
// and the list stays empty.
TEST_F(PointListsTest, AddThenCancelStillAsksBeforeTheListIsLeft) {
  ASSERT_TRUE(site.opened);
  CFSEditStakeoutPtsDlg dialog;
  driver.Then([](DialogDriver& d) { d.Tap(CFSEditPointsBaseDlg::kAddButton); });
  // Cancels the add dialog; the next step cancels the list dialog itself.
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  // No keeps the list open, so it must be cancelled a second time and asks again. That makes the
  // two messages counted below.
  driver.AnswerMessageBoxes({IDNO}).Then([](DialogDriver& d) { PressCancel(d); });
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(driver.messageBoxTexts().size(), 2u);
}

TEST_F(PointListsTest, FindIgnoresLetterCaseAndTellsWhenNothingMatches) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"Kerb1", {1.0, 2.0, 3.0});
  site.AddStakeoutPoint(u"Kerb2", {4.0, 5.0, 6.0});
  CFSEditStakeoutPtsDlg dialog;
  CString found;
  driver.Then([](DialogDriver& d) { d.Tap(CFSEditPointsBaseDlg::kFindButton); });
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSFindPointDlg::kNameEdit), u"KERB2");
    PressOk(d);
  });
  driver.Then([&](DialogDriver& d) {
    auto* list = dynamic_cast<CPointListControl*>(CWnd::FromHandle(d.Control(CFSEditPointsBaseDlg::kListId)));
    // Stays empty if nothing is selected, which then fails the comparison with Kerb2.
    if (list && list->GetSelectedPoint()) found = list->GetSelectedPoint()->GetPointName();
    d.Tap(CFSEditPointsBaseDlg::kFindButton);
  });
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(CFSFindPointDlg::kNameEdit), u"Kerb3");
    PressOk(d);
  });
  // After the message the list dialog is still open. Cancel closes it without a question, as a
  // search changes nothing; the single message expected below covers this too.
  driver.AnswerMessageBoxes({IDOK}).Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  EXPECT_EQ(found, CString(u"Kerb2"));
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"No point of the list has this name."));
}

TEST_F(PointListsTest, DeletingTheLastControlPointRemovesTheFileAndKeepsTheNextName) {
  ASSERT_TRUE(site.opened);
  site.AddControlPoint(u"C1", {10.0, 20.0, 1.0});
  // Writes the file first, so that there is one for the empty list to remove.
  ASSERT_TRUE(site.document->SaveControlPoints(site.document->GetControlPoints()));
  ASSERT_TRUE(fs::exists(site.SiteFolder() / "Control.csv"));
  // C5 is not the name that would follow C1, so it shows whether the save touched the next name.
  SetControlPointName(CString(u"C5"));
  CFSEditControlPtsDlg dialog;
  driver.Then([](DialogDriver& d) {
    SelectRow(d, 0);
    d.Tap(CFSEditPointsBaseDlg::kDeleteButton);
  });
  driver.AnswerMessageBoxes({IDYES}).Then([](DialogDriver& d) { PressOk(d); });
  // An empty list is a valid one to save: the file goes away rather than staying behind empty, and
  // with no last point to follow, the next name is left alone.
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(u"Delete point C1?"));
  EXPECT_EQ(site.document->GetControlPoints().GetSize(), 0);
  EXPECT_FALSE(fs::exists(site.SiteFolder() / "Control.csv"));
  EXPECT_EQ(gSite.PointName.ControlPoint, CString(u"C5"));
}

TEST_F(PointListsTest, AFailedSaveKeepsTheDialogItsCopyAndTheFiles) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"S1", {1.0, 2.0, 3.0});
  StoreStakeoutList();
  const std::string before = marvek::testing::ReadFile(StakeoutFile());
  CFSEditStakeoutPtsDlg dialog;
  int rowsAfterFailure = 0;
  {
    marvek::FaultInjectingFileOps faults;
    // Makes the first write fail with ENOSPC, the error for a full disk. The failure is lifted by
    // Clear before the second OK.
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    // Replaces the file operations until the end of the block. It is declared after the object it
    // refers to and is therefore destroyed before it.
    marvek::ScopedFileOps use(faults);
    driver.Then([](DialogDriver& d) {
      SelectRow(d, 0);
      d.Tap(CFSEditPointsBaseDlg::kDeleteButton);
    });
    // S1 is already gone from the working copy when S2 is added, so the copy holds one row that
    // differs from both the document and the file.
    driver.AnswerMessageBoxes({IDYES}).Then([](DialogDriver& d) { d.Tap(CFSEditPointsBaseDlg::kAddButton); });
    driver.Then([](DialogDriver& d) {
      ::SetWindowText(d.Control(kPointNameEdit), u"S2");
      ::SetWindowText(d.Control(kFirstCoordinateEdit), u"7");
      ::SetWindowText(d.Control(kSecondCoordinateEdit), u"8");
      ::SetWindowText(d.Control(kElevationEdit), u"9");
      PressOk(d);
    });
    driver.Then([](DialogDriver& d) { PressOk(d); });
    // Two boxes for one failed OK: the file's own message and then the list's. The step after them
    // runs with the list dialog still open.
    driver.AnswerMessageBoxes({IDOK, IDOK}).Then([&](DialogDriver& d) {
      rowsAfterFailure = dialog.WorkingCopy().GetSize();
      EXPECT_TRUE(dialog.IsModified());
      // Neither the file nor the document may be half changed: both still hold S1, while the
      // working copy keeps S2 for another try.
      EXPECT_EQ(marvek::testing::ReadFile(StakeoutFile()), before);
      EXPECT_THAT(Names(site.document->GetStakeoutPoints()), ElementsAre("S1"));
      faults.Clear();
      // The same dialog saves the same copy, this time with success; nothing has to be entered
      // again.
      PressOk(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
  }
  EXPECT_EQ(rowsAfterFailure, 1);
  ASSERT_EQ(driver.messageBoxTexts().size(), 3u) << "the file's own message, then the list's";
  EXPECT_EQ(driver.messageBoxTexts()[0], CString(u"Delete point S1?"));
  EXPECT_EQ(driver.messageBoxTexts()[2], CString(u"The point list could not be saved."));
  EXPECT_THAT(Names(site.document->GetStakeoutPoints()), ElementsAre("S2"));
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"S3"));
}

TEST_F(PointListsTest, RemoveStakeoutPointMatchesExactlyAndAnswersFalseWhenItsSaveFails) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"P1", {1.0, 2.0, 3.0});
  site.AddStakeoutPoint(u"P2", {4.0, 5.0, 6.0});
  StoreStakeoutList();
  // A name unrelated to the points, so that any step that moves the next name on can be seen.
  SetSiteSetting(gSite.PointName.StakeoutPoint, CString(u"X1"));
  EXPECT_FALSE(RemoveStakeoutPoint(u"p1")) << "letter case counts";
  EXPECT_THAT(Names(site.document->GetStakeoutPoints()), ElementsAre("P1", "P2"));
  {
    marvek::FaultInjectingFileOps faults;
    faults.FailNth(marvek::FileOps::Call::kWrite, 1, ENOSPC, true);
    marvek::ScopedFileOps use(faults);
    // The routine shows its messages without a dialog of its own, so the answers are queued before
    // the plain call.
    driver.AnswerMessageBoxes({IDOK, IDOK});
    EXPECT_FALSE(RemoveStakeoutPoint(u"P1")) << "a point still stored was not removed";
  }
  // After the failed save the removed point is back in its old place, in front of P2.
  EXPECT_THAT(Names(site.document->GetStakeoutPoints()), ElementsAre("P1", "P2"));
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"X1")) << "the name moves on only after a save";
  EXPECT_TRUE(RemoveStakeoutPoint(u"P1"));
  EXPECT_THAT(Names(site.document->GetStakeoutPoints()), ElementsAre("P2"));
  // P2 is now the last point of the saved list, so the next name becomes P3.
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"P3"));
  EXPECT_TRUE(RemoveStakeoutPoint(u"P2"));
  EXPECT_EQ(site.document->GetStakeoutPoints().GetSize(), 0);
  EXPECT_EQ(gSite.PointName.StakeoutPoint, CString(u"P3")) << "an empty list leaves the name";
}

// Name and position stay equal here, so a save that told changed points by those alone would lose
// the new code. Both the document and the file are checked for it.
TEST_F(PointListsTest, AStakeoutPointWhoseCodeAloneChangedKeepsTheNewCode) {
  ASSERT_TRUE(site.opened);
  site.AddStakeoutPoint(u"S1", {1.0, 2.0, 3.0}, u"OLD");
  StoreStakeoutList();
  CFSEditStakeoutPtsDlg dialog;
  driver.Then([](DialogDriver& d) {
    SelectRow(d, 0);
    d.Tap(CFSEditPointsBaseDlg::kEditButton);
  });
  driver.Then([](DialogDriver& d) {
    ::SetWindowText(d.Control(kPointCodeCombo), u"NEW");
    PressOk(d);
  });
  driver.Then([](DialogDriver& d) { PressOk(d); });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  ASSERT_EQ(site.document->GetStakeoutPoints().GetSize(), 1);
  EXPECT_EQ(CString(site.document->GetStakeoutPoints()[0]->GetName()), CString(u"NEW"));
  EXPECT_THAT(marvek::testing::ReadFile(StakeoutFile()), ::testing::HasSubstr("NEW"));
}

TEST_F(PointListsTest, StakeoutListScreenshot) {
  ASSERT_TRUE(site.opened);
  ui::SetTestFontMode(false);
  site.AddStakeoutPoint(u"Kerb1", {500010.0, 5000020.0, 101.25}, u"KERB");
  site.AddStakeoutPoint(u"Kerb2", {500030.0, 5000040.0, 101.5}, u"KERB");
  // A null elevation, so that the picture also shows a row without one.
  site.AddStakeoutPoint(u"MH1", {500050.0, 5000060.0, kNullValue}, u"MH");
  CFSEditStakeoutPtsDlg dialog;
  driver.Then([](DialogDriver& d) {
    SelectRow(d, 1);
    d.Pump();
    const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
    EXPECT_TRUE(d.Screenshot((dir ? fs::path(dir) : marvek::testing::TempDir()) / "compute-stakeout-list.png"));
    // Selecting a row does not count as a change, so the list closes without a question and no
    // answer is queued.
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  ui::SetTestFontMode(true);
}

}  // namespace
}  // namespace marvek::compute::testing
