/*
 * Drives the opening, wizard, last-work-order and closing code against small site folders made
 * under root, then compares what is left in the document, gAllSites, the settings files and the
 * report. The dialogs are modal, so a test queues its dialog steps and message box answers in
 * driver before the call that shows them. Calls into the surrounding program are recorded in
 * services.calls and documentServices.calls, where both the names and their order count. gAllSites
 * is shared by the whole process, so the fixture empties the remembered site and work order before
 * and after each test.
 */
#include "app/dialogs/WorkOrders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/dialogs/tests/SiteDialogTestSupport.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/WorkReport.h"
#include "common/files/IniFile.h"
#include "platform/core/system/Module.h"

namespace {

namespace fs = std::filesystem;
using marvek::testing::ReadFile;
using marvek::testing::WriteFile;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives the report code the path of the open document's report while the object lives. The
// constructor puts it in place and keeps the hooks found there, and the destructor puts those
// back, so such objects have to be destroyed in the reverse order of their making.
class DocumentReport : public marvek::sitedata::WorkReportHooks {
 public:
  DocumentReport() { m_previous = marvek::sitedata::SetWorkReportHooks(this); }
  ~DocumentReport() override { marvek::sitedata::SetWorkReportHooks(m_previous); }
  // Without a document the path is empty instead of a null pointer being followed.
  CString ReportPath() override { return GetDocument() ? GetDocument()->GetReportPath() : CString(); }

 private:
  WorkReportHooks* m_previous = nullptr;
};

// Site "Road" with the work orders Job1 (designs recorded: Top and none) and Job2, designs Top and
// Base; site "Pit" whose only work order "New" has no settings yet.
class WorkOrdersTest : public marvek::testing::SiteDialogTest {
 protected:
  WorkOrdersTest() {
    MakeFolders({"Road/Work Orders/Job1", "Road/Work Orders/Job2", "Road/Designs/Top", "Road/Designs/Base",
                 "Pit/Work Orders/New"});
    WriteFile(root / "Road/Site.ini", "[Units]\r\n");
    WriteFile(root / "Pit/Site.ini", "[Units]\r\n");
    // Job1 has DesignFoldersSet=1, which makes its designs count as recorded even though the sub
    // grade folder is empty. Job2 gets no settings file at all, and several tests depend on that
    // difference.
    WriteFile(root / "Road/Work Orders/Job1/WorkOrder.ini",
              "[DesignData]\r\nTopGradeFolder=Top\r\nSubGradeFolder=\r\nDesignFoldersSet=1\r\n");
    gAllSites.General.LastOpenSite.Empty();
    gAllSites.General.LastOpenWO.Empty();
  }
  ~WorkOrdersTest() override {
    // This runs before the members are destroyed, so the site is closed while the report hooks are
    // still in place.
    document.DeleteContents();
    gAllSites.General.LastOpenSite.Empty();
    gAllSites.General.LastOpenWO.Empty();
  }

  fs::path Ini(const char* workOrder) const { return root / "Road/Work Orders" / workOrder / "WorkOrder.ini"; }

  // The order of these two members matters: report is destroyed first, so its hooks are taken out
  // while the document still exists.
  CFSDocument document;
  DocumentReport report;
};

// ---- design folders ----

TEST_F(WorkOrdersTest, DesignFoldersAreRecordedOnlyWhenChanged) {
  // The text "kept" is a marker: a call that returns false must leave both strings as they were,
  // so a caller's defaults survive.
  CString top = u"kept", sub = u"kept";
  EXPECT_FALSE(GetWorkOrderDesignFolders(u"Road", u"Job2", top, sub)) << "never recorded";
  EXPECT_EQ(top, CString(u"kept"));
  EXPECT_FALSE(fs::exists(Ini("Job2"))) << "asking makes no file";
  // The names are in lower case on purpose. The value must land in the folder Job2, because the
  // next call reads it back under the other spelling.
  EXPECT_TRUE(SetWorkOrderDesignFolders(u"road", u"job2", u"Base", CString()));
  ASSERT_TRUE(GetWorkOrderDesignFolders(u"Road", u"Job2", top, sub));
  EXPECT_EQ(top, CString(u"Base"));
  EXPECT_TRUE(sub.IsEmpty());
  // Time and content are taken before the same values are stored again. Comparing the content
  // alone would miss a file that was rewritten with identical bytes.
  const auto time = fs::last_write_time(Ini("Job2"));
  const std::string bytes = ReadFile(Ini("Job2"));
  SetWorkOrderDesignFolders(u"Road", u"Job2", u"Base", CString());
  EXPECT_EQ(ReadFile(Ini("Job2")), bytes);
  EXPECT_EQ(fs::last_write_time(Ini("Job2")), time);
  EXPECT_FALSE(GetWorkOrderDesignFolders(u"Road", u"Gone", top, sub));
  EXPECT_FALSE(fs::exists(root / "Road/Work Orders/Gone")) << "nothing is made for a missing work order";
}

TEST_F(WorkOrdersTest, TheOpenWorkOrderUsesTheDocumentsSettings) {
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job2", false));
  // With Job2 open in the document, the upper-case names must still be recognised as that work
  // order. The getter and the file on disk are both checked, so a change that reached only one of
  // them fails.
  EXPECT_TRUE(SetWorkOrderDesignFolders(u"ROAD", u"JOB2", u"Top", u"Base"));
  CString top, sub;
  ASSERT_TRUE(GetWorkOrderDesignFolders(u"Road", u"Job2", top, sub));
  EXPECT_EQ(sub, CString(u"Base"));
  EXPECT_THAT(ReadFile(Ini("Job2")), HasSubstr("SubGradeFolder=Base"));
}

// ---- opening ----

TEST_F(WorkOrdersTest, OpeningShowsTheViewReportsAndRemembers) {
  // The flag starts as true so that the later check proves the call itself resets it; the cancel
  // test starts from false for the same reason.
  bool cancelled = true;
  HWND view = nullptr;
  // The step only notes the window and presses OK. The noted handle shows afterwards that the view
  // really came up.
  driver.Then([&view](DialogDriver& d) {
    view = d.Dialog();
    PressOk(d);
  });
  EXPECT_TRUE(OpenWorkOrder(u"Road", u"Top", CString(), u"Job2", false, cancelled, false));
  EXPECT_TRUE(driver.finished());
  EXPECT_FALSE(cancelled);
  EXPECT_NE(view, nullptr);
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job2"));
  EXPECT_EQ(gAllSites.General.LastOpenSite, CString(u"Road"));
  EXPECT_EQ(gAllSites.General.LastOpenWO, CString(u"Job2"));
  // Job2 had no settings file before, so the design passed to OpenWorkOrder must have been
  // recorded by the opening.
  EXPECT_THAT(ReadFile(Ini("Job2")), HasSubstr("TopGradeFolder=Top"));
  const std::string entry = ReadFile(root / "Road/Work Orders/Job2/Output/Job2-Report.txt");
  // A report line holds the entry, a field and its value with tabs between them. Matching up to
  // the line end pins the whole value, so a longer design name starting with Top would not pass.
  EXPECT_THAT(entry, HasSubstr("Work order opened\tDesign\tTop\r\n"));
  EXPECT_THAT(entry, HasSubstr(std::string("Work order opened\tProgram version\t") + marvek::ProgramFileVersion() + "\r\n"))
      << "the program's own file version";
}

TEST_F(WorkOrdersTest, CancellingTheViewClosesEverything) {
  bool cancelled = false;
  driver.Then([](DialogDriver& d) { PressCancel(d); });
  EXPECT_FALSE(OpenWorkOrder(u"Road", CString(), CString(), u"Job2", false, cancelled, false));
  EXPECT_TRUE(cancelled);
  // Cancelling has to undo the opening: the site is closed again, and the work order is not
  // remembered, so it will not be offered later.
  EXPECT_TRUE(document.GetSiteName().IsEmpty());
  EXPECT_TRUE(gAllSites.General.LastOpenWO.IsEmpty());
}

TEST_F(WorkOrdersTest, TheOnlyWorkOrderOfANewSiteSkipsTheView) {
  // No dialog step is queued here, because New is the only work order of Pit and has no settings
  // file, and that is the case in which the view is left out.
  bool cancelled = false;
  EXPECT_TRUE(OpenWorkOrder(u"Pit", CString(), CString(), u"New", false, cancelled, false));
  EXPECT_TRUE(driver.messageBoxTexts().empty());
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"New"));
}

TEST_F(WorkOrdersTest, AClosedWorkOrderOpensWithAWarning) {
  // The state 4 is what marks the work order as closed in this test and in the table of last work
  // orders below. It only leads to a warning here, and after OK the opening goes on.
  WriteFile(Ini("Job2"), "[Tracking]\r\nClosedState=4\r\n");
  bool cancelled = false;
  services.userMode = 1;  // no view in the basic modes
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(OpenWorkOrder(u"Road", CString(), CString(), u"Job2", false, cancelled, false));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_THAT(driver.messageBoxTexts()[0].ToUtf8(), HasSubstr("Job2"));
}

TEST_F(WorkOrdersTest, TheSameSiteIsNoSiteChangeAndRunsNoChecks) {
  // A running GPS would make the site checks record calls, as the next test shows. The list
  // staying empty therefore proves that "road" is taken as the open site "Road" and the checks are
  // skipped.
  services.gpsRunning = true;
  services.userMode = 1;
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job1", false));
  bool cancelled = false;
  EXPECT_TRUE(OpenWorkOrder(u"road", CString(), CString(), u"Job2", false, cancelled, false));
  EXPECT_TRUE(services.calls.empty());
}

TEST_F(WorkOrdersTest, SiteChecksAfterOpeningAnotherSite) {
  // No coordinate system is defined here, so after the precision is applied the user is only asked
  // text 7277, and Yes leads to the verify dialog.
  services.gpsRunning = true;
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(CheckSiteAfterOpen(true));
  EXPECT_THAT(services.calls, ElementsAre("ApplySolutionPrecision 3", "ShowVerifyPointPosDlg"));
  EXPECT_EQ(driver.messageBoxTexts().back(), Text(7277));
  // The recorded calls add up over the test, so they are emptied before each new round.
  services.calls.clear();
  services.gpsState = 5;
  driver.AnswerMessageBoxes({IDNO});
  EXPECT_TRUE(CheckSiteAfterOpen(true));
  EXPECT_TRUE(services.calls.empty()) << "state 5 re-applies nothing; No shows nothing";
  // With the GPS stopped the check succeeds without a question, and so no answer is queued.
  services.gpsRunning = false;
  EXPECT_TRUE(CheckSiteAfterOpen(true));
}

// The document's services with a coordinate system defined for the site.
class ProjectedServices : public marvek::testing::RecordingDocumentServices {
 public:
  using RecordingDocumentServices::RecordingDocumentServices;
  // Site.ini holds nothing but an empty Units section, so the coordinate system is reported by
  // this override instead of being set up in the files.
  bool IsProjectionDefined() override { return true; }
};

TEST_F(WorkOrdersTest, SiteChecksWithACoordinateSystem) {
  ProjectedServices projected(documentServices.GetDataRootFolder());
  services.gpsRunning = true;
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job2", false));
  // A failed precision check must end the sequence at once: the two recorded calls are the last
  // ones, the result is false and the site is closed. That is why the site is opened again for the
  // next round.
  services.precisionPasses = false;
  EXPECT_FALSE(CheckSiteAfterOpen(true));
  EXPECT_TRUE(document.GetSiteName().IsEmpty()) << "a site the solution cannot work is given up";
  EXPECT_THAT(services.calls, ElementsAre("ApplySolutionPrecision 3", "CheckSitePrecisionForSolution"));

  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job2", false));
  services.calls.clear();
  services.precisionPasses = true;
  services.siteWorkStarts = true;
  driver.AnswerMessageBoxes({IDYES});
  EXPECT_TRUE(CheckSiteAfterOpen(true));
  // The order is part of the check: precision first, then whether site work can start, and only
  // after that the datum offset and the benching dialog.
  EXPECT_THAT(services.calls, ElementsAre("ApplySolutionPrecision 3", "CheckSitePrecisionForSolution",
                                          "CanStartGpsSiteWork", "ReviewStoredDatumOffset", "RunBenchingDialog"));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], Text(7276) + Text(11));

  services.calls.clear();
  // When site work cannot start, the check still succeeds, but it falls back to question 7277, the
  // one asked when no coordinate system is defined.
  services.siteWorkStarts = false;
  driver.AnswerMessageBoxes({IDNO});
  EXPECT_TRUE(CheckSiteAfterOpen(true));
  EXPECT_THAT(services.calls,
              ElementsAre("ApplySolutionPrecision 3", "CheckSitePrecisionForSolution", "CanStartGpsSiteWork"));
  EXPECT_EQ(driver.messageBoxTexts().back(), Text(7277));
}

TEST_F(WorkOrdersTest, AnOrientedStationIsReportedAfterTheOpening) {
  services.userMode = 1;
  services.oriented = true;
  services.station.station = u"STN7";
  services.station.backsight = u"BS9";
  services.station.stationPosition = CLocation(100.0, 200.0, 10.0);
  services.station.backsightPosition = CLocation(150.0, 250.0, 11.0);
  services.station.instrumentHeight = 1.5;
  bool cancelled = false;
  ASSERT_TRUE(OpenWorkOrder(u"Road", CString(), CString(), u"Job2", false, cancelled, false));
  const std::string report = ReadFile(root / "Road/Work Orders/Job2/Output/Job2-Report.txt");
  const auto opened = report.find("Job2");
  const auto station = report.find("STN7");
  ASSERT_NE(opened, std::string::npos);
  // Both positions are tested before they are compared. npos is the largest value of its type, so
  // a missing station would otherwise pass as coming after the opening.
  ASSERT_NE(station, std::string::npos);
  EXPECT_LT(opened, station);
  EXPECT_NE(report.find("BS9"), std::string::npos);
}

// ---- wizards ----

TEST_F(WorkOrdersTest, RecordedDesignsSkipTheDesignPage) {
  services.userMode = 1;
  gAllSites.General.LastOpenSite = u"Road";
  driver.Then([](DialogDriver& d) {
    // The remembered site fills the list, and Next is sent without a choice, so the first entry,
    // Job1, is the one opened. Its recorded design Top is used without a further page.
    EXPECT_EQ(Items(d.Control(2456)), (std::vector<std::u16string>{u"Job1", u"Job2"}));
    ::SendMessage(d.Dialog(), WM_COMMAND, kCmdNext, 0);
  });
  EXPECT_TRUE(RunOpenWorkOrderWizard());
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job1"));
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
}

TEST_F(WorkOrdersTest, ACancelledViewShowsTheOpenWizardAgain) {
  gAllSites.General.LastOpenSite = u"Road";
  // The four steps run in turn: work order page, design page, view, and the wizard that comes
  // back. If the last one did not appear, driver.finished() would be false.
  driver.Then([](DialogDriver& d) {
          Choose(d, 2456, 1);  // Job2: no designs recorded
          ::SendMessage(d.Dialog(), WM_COMMAND, kCmdNext, 0);
        })
      .Then([](DialogDriver& d) {
        Choose(d, 2457, 2);  // Top
        ::PostMessage(d.Dialog(), WM_COMMAND, kCmdFinish, 0);
      })
      .Then([](DialogDriver& d) { PressCancel(d); })  // the view
      .Then([](DialogDriver& d) { PressCancel(d); });  // the wizard again
  EXPECT_FALSE(RunOpenWorkOrderWizard());
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(document.GetSiteName().IsEmpty());
}

TEST_F(WorkOrdersTest, ANewWorkOrderIsMadeAndOpenedWithoutCancelInTheView) {
  driver.Then([](DialogDriver& d) {
          ::SendMessage(d.Control(1799), LB_SETCURSEL, 1, 0);  // Road
          ::SendMessage(d.Dialog(), WM_COMMAND, kCmdNext, 0);
        })
      .Then([](DialogDriver& d) {
        // The site taken on the first page must be carried over to this page before a name is
        // typed.
        EXPECT_EQ(d.Text(1000), CString(u"Road"));
        ::SetWindowText(d.Control(2461), u"Night");
        ::SendMessage(d.Dialog(), WM_COMMAND, kCmdNext, 0);
      })
      .Then([](DialogDriver& d) {
        // Text 7291 must be selected without any choice being made. Finish is posted, so this step
        // has returned before the wizard handles it.
        EXPECT_EQ(Selected(d.Control(2457)), Text(7291).GetString());
        ::PostMessage(d.Dialog(), WM_COMMAND, kCmdFinish, 0);
      })
      .Then([](DialogDriver& d) {
        // The view has to survive this key, because the next step still needs it to press OK.
        d.Press(VK_ESCAPE);  // no Cancel key: Esc does nothing
      })
      .Then([](DialogDriver& d) { PressOk(d); });
  EXPECT_TRUE(RunNewWorkOrderWizard());
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(fs::is_directory(root / "Road/Work Orders/Night"));
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Night"));
}

TEST_F(WorkOrdersTest, WorkOrderViewScreenshot) {
  // The test fonts are turned off for the picture and on again at the end. The opening is checked
  // with EXPECT, which does not leave the function, so the last line is reached even after a
  // failure.
  marvek::ui::SetTestFontMode(false);
  bool cancelled = false;
  driver.Then([this](DialogDriver& d) {
    Screenshot(d, "work-order-view.png");
    PressOk(d);
  });
  EXPECT_TRUE(OpenWorkOrder(u"Road", u"Top", CString(), u"Job2", false, cancelled, false));
  marvek::ui::SetTestFontMode(true);
}

// ---- the last work order and closing ----

TEST_F(WorkOrdersTest, TheLastWorkOrderIsOfferedOnlyWhenItCanBe) {
  // The accepted case must stay last, because the checks after the loop look at what it opened. It
  // also writes Job1's settings anew, which removes the closed state left by the first case.
  struct Case {
    const char* what;
    const char* workOrder;
    const char* settings;  // null: as the fixture made them
    bool offered;
  } cases[] = {
      {"closed", "Job1", "[DesignData]\r\nDesignFoldersSet=1\r\n[Tracking]\r\nClosedState=4\r\n", false},
      {"designs never recorded", "Job2", nullptr, false},
      {"gone", "Gone", nullptr, false},
      {"recorded", "Job1", "[DesignData]\r\nTopGradeFolder=Top\r\nDesignFoldersSet=1\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.settings) WriteFile(Ini(c.workOrder), c.settings);
    // Both names are set in each round, since an attempt that is not offered empties the
    // remembered work order.
    gAllSites.General.LastOpenSite = u"Road";
    gAllSites.General.LastOpenWO = CString(c.workOrder);
    if (c.offered) driver.AnswerMessageBoxes({IDYES});
    OfferLastWorkOrder();
    EXPECT_EQ(driver.messageBoxTexts().size(), c.offered ? 1u : 0u);
    if (!c.offered) {
      EXPECT_TRUE(gAllSites.General.LastOpenWO.IsEmpty()) << "the attempt clears it";
      EXPECT_TRUE(document.GetSiteName().IsEmpty());
    }
  }
  EXPECT_EQ(document.GetWorkOrderName(), CString(u"Job1"));
  EXPECT_EQ(document.GetDesignName(), CString(u"Top"));
  EXPECT_EQ(gAllSites.General.LastOpenWO, CString(u"Job1"));
}

TEST_F(WorkOrdersTest, ClosingStopsASimulationFirst) {
  EXPECT_TRUE(CloseWorkOrder()) << "nothing open";
  ASSERT_TRUE(document.OpenSite(u"Road", CString(), CString(), u"Job2", false));
  documentServices.simulation = true;
  // Opening the site records calls too. They are dropped here so that the first entry belongs to
  // the closing.
  documentServices.calls.clear();
  EXPECT_TRUE(CloseWorkOrder());
  EXPECT_TRUE(document.GetWorkOrderName().IsEmpty());
  // This has to stop the test when the list is empty, because front() on an empty list is
  // undefined.
  ASSERT_FALSE(documentServices.calls.empty());
  EXPECT_EQ(documentServices.calls.front(), "StopPositionService");
}

TEST_F(WorkOrdersTest, ProjectInfoTextKeepsAmpersandsAndNamesMissingDesigns) {
  CFSProjectInfoItem item;
  // A doubled ampersand, as used in window texts, would give "R&&D" and fail the search. The sub
  // design is left unset, so text 5206 must stand in its place.
  item.m_site = u"R&D";
  item.m_workOrder = u"Day 1";
  item.m_topDesign = u"Top";
  const CString text = item.Text();
  EXPECT_THAT(text.ToUtf8(), HasSubstr("R&D"));
  EXPECT_THAT(text.ToUtf8(), HasSubstr(Text(5206).ToUtf8()));
}

}  // namespace
