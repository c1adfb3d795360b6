// The computations' report dialogs: the note and names written as "---" when empty, nothing
// written on Cancel, and no OK key where the work report may not be written.

#include "app/compute/cogo/ReportDialogs.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>

#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/document/tests/RecordingDocumentServices.h"
#include "app/sitedata/report/WorkReport.h"
#include "platform/core/files/Paths.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/controls/Controls.h"

namespace marvek::compute::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ui::DialogDriver;

// Sends the work report to a temporary file for the length of one test, so a test can read what a
// dialog wrote or see that no file came into being.
class ReportDialogsTest : public marvek::testing::DialogTest {
 protected:
  // `report` is declared before `m_previous`, so it already exists when its address is handed over
  // here. The hooks in force before are kept for the destructor.
  ReportDialogsTest() : m_previous(sitedata::SetWorkReportHooks(&report)) {
    ui::RegisterStandardControls();
    // A file left by an earlier test would make the existence check in CancelWritesNothing fail,
    // so each test starts without one.
    std::filesystem::remove(report.path);
  }
  // The destructor body runs before the members go, so the hooks no longer point at `report` when
  // it is destroyed.
  ~ReportDialogsTest() override { sitedata::SetWorkReportHooks(m_previous); }

  class Report : public sitedata::WorkReportHooks {
   public:
    CString ReportPath() override { return PathToCString(path); }
    std::filesystem::path path = marvek::testing::TempDir() / "report-dialogs.txt";
  } report;

 private:
  sitedata::WorkReportHooks* m_previous;
};

TEST_F(ReportDialogsTest, AnEmptyNoteAndEmptyNamesAreWrittenAsDashes) {
  CFSDistanceReportDlg dialog;
  // A height difference of 2 over a distance of 50 is a grade of 0.04, expected below as 4.000%.
  // The second name is left empty.
  dialog.SetValues(50.0, 2.0, 0.04, 0.6435, CString(u"A"), CString());
  CString result, note;
  driver.Then([&](DialogDriver& d) {
    // Both texts are read while the dialog is still open, and the note before it is emptied, so
    // `note` holds the starting text.
    result = d.Text(CFSComputationReportDlg::kResultText);
    note = d.Text(CFSComputationReportDlg::kNoteEdit);
    ::SetWindowText(d.Control(CFSComputationReportDlg::kNoteEdit), u"");
    ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDOK);
  EXPECT_EQ(note, CString(u"Distance computed")) << "the note starts as the title";
  EXPECT_THAT(result.ToUtf8(), HasSubstr("4.000%"));
  EXPECT_THAT(result.ToUtf8(), HasSubstr("From A to ---"));
  const std::string written = marvek::testing::ReadFile(report.path);
  EXPECT_THAT(written, HasSubstr("---"));
  EXPECT_THAT(written, HasSubstr("A"));
}

// Between points without elevations there is no height difference and no grade: the null text
// alone, no percent sign after it.
TEST_F(ReportDialogsTest, AnUnsetGradeHasNoPercentSign) {
  CFSDistanceReportDlg dialog;
  // Both names are given, so dashes in the result can come only from the two null values.
  dialog.SetValues(50.0, kNullValue, kNullValue, 0.6435, CString(u"A"), CString(u"B"));
  CString result;
  driver.Then([&](DialogDriver& d) {
    result = d.Text(CFSComputationReportDlg::kResultText);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  RunDialog(dialog);
  EXPECT_THAT(result.ToUtf8(), HasSubstr("---"));
  EXPECT_THAT(result.ToUtf8(), Not(HasSubstr("%")));
}

TEST_F(ReportDialogsTest, CancelWritesNothing) {
  CFSAreaReportDlg dialog;
  dialog.SetValues(200.0, 60.0);
  driver.Then([](DialogDriver& d) { ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  // The constructor removed the file, so finding none here shows that this run wrote nothing.
  EXPECT_FALSE(std::filesystem::exists(report.path));
}

// The basic user mode with its internal work order open: the result shows, nothing is written.
class BasicModeAnswers : public SiteDialogServices {
 public:
  int UserMode() override { return 1; }
};

TEST_F(ReportDialogsTest, TheBasicModesWorkOrderShowsTheResultWithoutAnOkKey) {
  BasicModeAnswers basic;
  // Set before the site is opened and put back before `basic` goes out of scope, so the services
  // pointer does not outlive the object.
  SiteDialogServices* previous = SetSiteDialogServices(&basic);
  const std::filesystem::path root = marvek::testing::MakeTempSubdir("basic-mode-report");
  std::filesystem::create_directories(root / "North" / "Designs" / "Pad");
  std::filesystem::create_directories(root / "North" / "Work Orders" / "Basic Mode Internal WO");
  marvek::testing::WriteFile(root / "North" / "Site.ini", "[Units]\r\n");
  marvek::testing::RecordingDocumentServices services(PathToCString(root) + u"/");
  CFSDocument document;
  ASSERT_TRUE(document.OpenSite(CString(u"North"), CString(u"Pad"), CString(), GetBasicModeWorkOrderName(), false));
  EXPECT_FALSE(ComputeReportAllowed());
  CFSVolumeOfAreaThicknessReportDlg dialog;
  dialog.SetValues(200.0, 60.0, 0.5, 100.0);
  // Starts as true so that the test fails if the callback never runs.
  bool okShown = true;
  CString result;
  driver.Then([&](DialogDriver& d) {
    okShown = dialog.GetKeyBar()->IsOkKeyShown() != FALSE;
    result = d.Text(CFSComputationReportDlg::kResultText);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(RunDialog(dialog), IDCANCEL);
  SetSiteDialogServices(previous);
  document.DeleteContents();
  EXPECT_FALSE(okShown);
  // 100 is the fourth value passed above, equal to 200 times 0.5.
  EXPECT_THAT(result.ToUtf8(), HasSubstr("Volume: 100"));
}

}  // namespace
}  // namespace marvek::compute::testing
