// The create-design wizard (copies with their times, a failed copy, the report entry and the
// road offsets), the design option dialogs and the map preview of a new design.

#include "app/sitewizards/NewDesign.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/surface/TinFile.h"
#include "app/geometry/surface/tests/TinTestSupport.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/surfaces/DesignSurfaces.h"
#include "app/sitewizards/DesignOptions.h"
#include "app/sitewizards/DesignPreview.h"
#include "app/sitewizards/WizardServices.h"
#include "app/sitewizards/tests/WizardTestSupport.h"
#include "app/formats/dxf/DxfModel.h"
#include "platform/core/files/Paths.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::HasSubstr;

class NewDesignTest : public marvek::testing::WizardTest {
 protected:
  NewDesignTest() : sources(marvek::testing::MakeTempSubdir("sources")) {
    MakeFolders({"Road/Work Orders/Job", "Road/Designs"});
    WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    for (const char* name : {"top.gxr", "plan.dxf", "points.csv"}) {
      WriteFile(sources / name, std::string("content of ") + name);
      // A fixed time set by hand, which a copy does not get by itself; the check on the copies'
      // times could otherwise be met by files written in the same moment.
      fs::last_write_time(sources / name, fs::file_time_type(std::chrono::seconds(1600000000)));
    }
  }
  // The plan view's window.
  static Extents2D Window() {
    const CViewTransform& plan = GetGlobalMap().GetViewConverter(kPlanView);
    Extents2D box;
    box.Set(plan.GetWindowMaxY(), plan.GetWindowMinY(), plan.GetWindowMinX(), plan.GetWindowMaxX());
    return box;
  }
  CString Source(const char* name) const { return marvek::PathToCString(sources / name); }

  // Names the design and goes on to the files page.
  void ToFilesPage(const char16_t* name) {
    // Only queues the step; it runs once CreateNewDesign has put up the wizard. The lambda keeps
    // the bare pointer, so the name must live until then, as the string literals passed here do.
    driver.Then([name](DialogDriver& d) {
      EXPECT_EQ(d.Text(1000), CString(u"Road")) << "the site in the label";
      Page(d).SetDlgItemText(1103, name);
      Wizard(d).Next();
      ASSERT_EQ(Page(d).m_templateId, CFSNewDesignOptsDlg::kTemplateId);
    });
  }
  // The cast is to a reference, so it throws std::bad_cast when the wizard is on another page
  // instead of giving null.
  static CFSNewDesignOptsDlg& Files(DialogDriver& d) { return dynamic_cast<CFSNewDesignOptsDlg&>(Page(d)); }

  void Preview(bool screenshot);

  fs::path sources;
};

TEST_F(NewDesignTest, TheDesignFolderGetsCopiesWithTheirTimesAReportEntryAndReset) {
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job", false));
  // Values other than the ones expected at the end: the file must come to hold 1 instead of 2 and
  // 0 instead of 1. The work order is open, since the report entry and the offsets go to it.
  SetWorkOrderSetting(gWorkOrder.Roadway.OffsetDirection, 2);
  SetWorkOrderSetting(gWorkOrder.Roadway.OffsetType, 1);
  ToFilesPage(u"Top");
  driver.Then([this](DialogDriver& d) {
    for (int browse : {CFSNewDesignOptsDlg::kSurfaceBrowse, CFSNewDesignOptsDlg::kDrawingBrowse,
                       CFSNewDesignOptsDlg::kPointBrowse})
      EXPECT_FALSE(IsEnabled(d, browse)) << "unchecked: the buttons are off";
    for (int check : {CFSNewDesignOptsDlg::kSurfaceCheck, CFSNewDesignOptsDlg::kDrawingCheck,
                      CFSNewDesignOptsDlg::kPointCheck})
      Click(d, check);
    EXPECT_TRUE(IsEnabled(d, CFSNewDesignOptsDlg::kPointBrowse));
    EXPECT_TRUE(IsEnabled(d, CFSNewDesignOptsDlg::kPointName));
    // The names are put straight into the page's members, without the browse buttons and their
    // file dialogs. The boxes are checked beforehand because a file counts only with its box
    // checked.
    Files(d).m_surfaceFile = Source("top.gxr");
    Files(d).m_drawingFile = Source("plan.dxf");
    Files(d).m_pointFile = Source("points.csv");
    Wizard(d).Finish();
  });
  marvek::testing::BoxTypeRecorder waits;
  CString design;
  EXPECT_TRUE(CreateNewDesign(nullptr, u"Road", design));
  EXPECT_EQ(design, CString(u"Top"));
  EXPECT_THAT(waits.waitTexts, ::testing::ElementsAre(Text(IDS_CREATING_DESIGN)));
  for (const char* name : {"top.gxr", "plan.dxf", "points.csv"}) {
    const fs::path copy = root / "Road/Designs/Top" / name;
    EXPECT_EQ(ReadFile(copy), ReadFile(sources / name)) << name;
    EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(sources / name)) << name;
  }
  const std::string report = ReadFile(root / "Road/Work Orders/Job/Output/Job-Report.txt");
  EXPECT_THAT(report, HasSubstr("Top"));
  EXPECT_THAT(report, HasSubstr("top.gxr"));
  const std::string settings = ReadFile(root / "Road/Work Orders/Job/WorkOrder.ini");
  for (const char* line : {"OffsetDirection=1", "OffsetType=0", "Subgrade=0"}) EXPECT_THAT(settings, HasSubstr(line));
}

TEST_F(NewDesignTest, AFailedCopyStopsWithTheFileNameAndKeepsWhatWasCopied) {
  ToFilesPage(u"Top");
  driver.Then([this](DialogDriver& d) {
    Click(d, CFSNewDesignOptsDlg::kSurfaceCheck);
    Click(d, CFSNewDesignOptsDlg::kDrawingCheck);
    Click(d, CFSNewDesignOptsDlg::kPointCheck);
    Files(d).m_surfaceFile = Source("top.gxr");
    Files(d).m_drawingFile = Source("gone.dxf");  // the second copy fails
    Files(d).m_pointFile = Source("points.csv");
    Wizard(d).Finish();
  });
  driver.AnswerMessageBoxes({IDOK});
  CString design;
  EXPECT_FALSE(CreateNewDesign(nullptr, u"Road", design));
  EXPECT_TRUE(design.IsEmpty());
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  CString expected;
  expected.Format(LoadResString(IDS_DESIGN_FILE_NOT_COPIED), u"gone.dxf");
  EXPECT_EQ(driver.messageBoxTexts()[0], expected);
  // The files are copied in the order surface, drawing, points. The first is done when the second
  // fails and is not taken back, the third is never begun.
  EXPECT_TRUE(fs::exists(root / "Road/Designs/Top/top.gxr")) << "the first copy stays";
  EXPECT_FALSE(fs::exists(root / "Road/Designs/Top/points.csv")) << "nothing after the failure";
}

TEST_F(NewDesignTest, ACheckedBoxNeedsItsFileAndAnUncheckedOneDropsIt) {
  ToFilesPage(u"Top");
  driver.Then([this](DialogDriver& d) {
    Click(d, CFSNewDesignOptsDlg::kSurfaceCheck);
    // Checked but without a file: Finish shows the box, which takes the answer queued below, and
    // the wizard stays open, so the same step can go on and finish later.
    Wizard(d).Finish();
    EXPECT_EQ(d.messageBoxTexts().back(), Text(IDS_CHECKED_FILE_MISSING));
    EXPECT_EQ(&Page(d), &Files(d)) << "the page stays";
    Files(d).m_surfaceFile = Source("top.gxr");
    Click(d, CFSNewDesignOptsDlg::kPointCheck);
    // points.csv exists in the source folder, so the missing copy at the end comes from the
    // unchecking and not from a failed copy, which would also have made the call return false.
    Files(d).m_pointFile = Source("points.csv");
    Click(d, CFSNewDesignOptsDlg::kPointCheck);  // unchecked again: the file is dropped
    Wizard(d).Finish();
  });
  driver.AnswerMessageBoxes({IDOK});
  CString design;
  EXPECT_TRUE(CreateNewDesign(nullptr, u"Road", design));
  EXPECT_TRUE(fs::exists(root / "Road/Designs/Top/top.gxr"));
  EXPECT_FALSE(fs::exists(root / "Road/Designs/Top/points.csv"));
}

TEST_F(NewDesignTest, TheSiteDialogsRunTheWizardsThroughTheServices) {
  // Constructing the object puts it in use for the site dialogs. It creates designs through the
  // wizard and hands other questions to the services that were in use before, which is why the
  // user mode set on the fixture comes back as 1.
  marvek::WizardSiteDialogServices wizards;
  EXPECT_EQ(&marvek::SiteDialogServicesInUse(), &wizards);
  services.userMode = 1;
  EXPECT_EQ(wizards.UserMode(), 1) << "other questions go on to the services before";
  driver.Then([](DialogDriver& d) { Wizard(d).OnCancel(); });
  CString design;
  EXPECT_FALSE(marvek::SiteDialogServicesInUse().CreateNewDesign(nullptr, u"Road", design));
  EXPECT_TRUE(driver.finished());
}

// ---- option dialogs -------------------------------------------------------------------------------

TEST_F(NewDesignTest, TheNewDesignOptionsEnableByFlagAndExcludeEachOther) {
  struct Case {
    bool first, second, third;
  };
  for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, true}}) {
    CFSNewDesignOptionsDlg dialog(c.first, c.second, c.third);
    driver.Then([&](DialogDriver& d) {
      EXPECT_EQ(d.Enabled(CFSNewDesignOptionsDlg::kFirstBox), c.first);
      EXPECT_EQ(d.Enabled(CFSNewDesignOptionsDlg::kSecondBox), c.second);
      EXPECT_EQ(d.Enabled(CFSNewDesignOptionsDlg::kThirdBox), c.third);
      // Sets the check by code, which works on a disabled box too, so GetFirst is true in the
      // second case as well. The exclusion leaves this box alone: it is still checked after the
      // taps.
      dialog.CheckDlgButton(CFSNewDesignOptionsDlg::kFirstBox, BST_CHECKED);
      if (c.second && c.third) {
        d.Tap(CFSNewDesignOptionsDlg::kSecondBox);
        d.Pump();
        d.Tap(CFSNewDesignOptionsDlg::kThirdBox);
        d.Pump();
        EXPECT_EQ(d.Check(CFSNewDesignOptionsDlg::kSecondBox), BST_UNCHECKED) << "checking one clears the other";
        d.Tap(CFSNewDesignOptionsDlg::kSecondBox);
        d.Pump();
        EXPECT_EQ(d.Check(CFSNewDesignOptionsDlg::kThirdBox), BST_UNCHECKED);
      }
      PressOk(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_TRUE(dialog.GetFirst());
    // In the first case the taps go second, third, second: the last one leaves the second box
    // checked and the third cleared. Without taps both stay unchecked.
    EXPECT_EQ(dialog.GetSecond(), c.second && c.third);
    EXPECT_FALSE(dialog.GetThird());
  }
}

TEST_F(NewDesignTest, TheCopyNameIsReadAsTypedWithTheBackgroundChoice) {
  for (bool enabled : {true, false}) {
    FSCreateNewDesignDlg dialog(u"Top", enabled);
    driver.Then([&](DialogDriver& d) {
      EXPECT_EQ(d.Text(FSCreateNewDesignDlg::kNameEdit), CString(u"Top"));
      EXPECT_EQ(d.Enabled(FSCreateNewDesignDlg::kBackgroundBox), enabled);
      EXPECT_EQ(d.Check(FSCreateNewDesignDlg::kBackgroundBox), BST_CHECKED) << "on by default";
      dialog.SetDlgItemText(FSCreateNewDesignDlg::kNameEdit, u" Top copy ");
      if (enabled) {
        d.Tap(FSCreateNewDesignDlg::kBackgroundBox);
        d.Pump();
      }
      PressOk(d);
    });
    EXPECT_EQ(RunDialog(dialog), IDOK);
    EXPECT_EQ(dialog.m_name, CString(u" Top copy ")) << "untrimmed";
    // With the box enabled the tap turns it off and the result is false; disabled, it keeps its
    // check from the start and the result is true.
    EXPECT_EQ(dialog.m_saveBackground, !enabled);
  }
}

// ---- the preview ----------------------------------------------------------------------------------

TEST_F(NewDesignTest, ThePreviewShowsBothDrawingsAndGivesTheViewBack) { Preview(false); }
TEST_F(NewDesignTest, PreviewScreenshot) { Preview(true); }

// Checks the preview against a view known beforehand: the view is set, its window noted, the
// dialog run and cancelled, and the window compared. The screenshot flag adds a picture and
// changes nothing else.
void NewDesignTest::Preview(bool screenshot) {
  gSite.Units.IsXNorthing = false;
  gSite.Misc.ContourDistInterval = 1.0;
  const tin_test::GridSpec grid{11, 11, 1000.0, 2000.0, 10.0, 10.0, 100, 0.05, 0.02};
  // The north-axis setting decides the order the file is written in, so it has to be set before
  // this line.
  ASSERT_TRUE(WriteTinFile(sources / "top.gxr", tin_test::GridSurface(grid), TinStoredOrder(gSite.Units.IsXNorthing)));
  // A minimal drawing with a single line: the groups 10 and 20 give its start at 900, 1900, the
  // groups 11 and 21 its end at 1300, 2250. The extents checked below use these numbers.
  WriteFile(sources / "plan.dxf",
            "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n8\r\n0\r\n10\r\n900\r\n20\r\n1900\r\n30\r\n0\r\n"
            "11\r\n1300\r\n21\r\n2250\r\n31\r\n0\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n");
  CFSMap& map = GetGlobalMap();
  Extents2D before;
  before.Set(10.0, -10.0, -10.0, 10.0);
  map.ZoomViewToWindow(before, false, kPlanView);
  // The window the view really has after the zoom, which need not be the one asked for, is the
  // measure for the comparison at the end.
  const Extents2D shown = Window();

  CFSNewDesignPreviewDlg preview(nullptr, Source("top.gxr"), Source("plan.dxf"));
  driver.Then([&](DialogDriver& d) {
    ASSERT_NE(preview.GetContours(), nullptr);
    ASSERT_NE(preview.GetDrawing(), nullptr);
    EXPECT_NE(const_cast<CDxfFile*>(preview.GetContours())->FindLayer(u"CONTOURS"), nullptr);
    EXPECT_TRUE(preview.IsShowingDrawings());
    const Extents2D zoomed = map.GetVisibleExtents(kPlanView);
    // One-sided checks with a little room for rounding: the view has to contain the line from 900
    // to 1300 but may show more around it.
    EXPECT_LE(zoomed.left, 900.0 + 1e-6);
    EXPECT_GE(zoomed.right, 1300.0 - 1e-6);
    EXPECT_GE(zoomed.top, 2250.0 - 1e-6);
    EXPECT_FALSE(preview.GetKeyBar()->IsOkKeyShown());
    if (screenshot) Screenshot(d, "design-preview.png");
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(preview), IDCANCEL);
  // The dialog object still exists here, so the drawings were taken down by closing the dialog,
  // not by its destructor.
  EXPECT_FALSE(preview.IsShowingDrawings());
  const Extents2D after = Window();
  EXPECT_NEAR(after.left, shown.left, 1e-6);
  EXPECT_NEAR(after.right, shown.right, 1e-6);
  EXPECT_NEAR(after.top, shown.top, 1e-6);
  EXPECT_NEAR(after.bottom, shown.bottom, 1e-6);
}

TEST_F(NewDesignTest, APreviewOfNothingLeavesTheViewAlone) {
  CFSMap& map = GetGlobalMap();
  Extents2D before;
  before.Set(50.0, -50.0, -50.0, 50.0);
  map.ZoomViewToWindow(before, false, kPlanView);
  const Extents2D shown = Window();
  // With two empty paths there is neither contour nor drawing to zoom to, so the window noted
  // before the dialog must still be there after it closes.
  CFSNewDesignPreviewDlg preview(nullptr, CString(), CString());
  driver.Then([&](DialogDriver& d) {
    EXPECT_EQ(preview.GetContours(), nullptr);
    EXPECT_FALSE(preview.IsShowingDrawings());
    PressCancel(d);
  });
  EXPECT_EQ(RunDialog(preview), IDCANCEL);
  EXPECT_NEAR(Window().left, shown.left, 1e-6);
  EXPECT_NEAR(Window().top, shown.top, 1e-6);
}

TEST_F(NewDesignTest, OptionDialogsScreenshot) {
  CFSNewDesignOptionsDlg options(true, true, false);
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "new-design-options.png");
    PressCancel(d);
  });
  // The result is not looked at: both option dialogs are cancelled once their picture is taken.
  RunDialog(options);
  FSCreateNewDesignDlg copy(u"Top");
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "design-copy-name.png");
    PressCancel(d);
  });
  RunDialog(copy);
  ToFilesPage(u"Top");
  driver.Then([this](DialogDriver& d) {
    Click(d, CFSNewDesignOptsDlg::kSurfaceCheck);
    Files(d).SetRowFile(Files(d).Rows()[0], Source("top.gxr"));
    Screenshot(d, "new-design-files.png");
    Wizard(d).OnCancel();
  });
  CString design;
  EXPECT_FALSE(CreateNewDesign(nullptr, u"Road", design));
}

}  // namespace
