// The monitoring wizard headless: the page order with what each page stores, the points page's
// list (names whose point is gone, equal names, an empty list), the intervals shown in hours,
// the prisms that rule averaging out, the e-mail page's account check and the review's lines
// with the set-up block of the work report.

#include <gmock/gmock.h>

#include <filesystem>

#include "app/comms/email/EmailProviders.h"
#include "app/comms/email/EmailSetupWizard.h"
#include "app/comms/monitoring/MonitoringState.h"
#include "app/comms/monitoring/MonitoringWizard.h"
#include "app/compute/points/tests/PointTestSupport.h"
#include "app/foundation/settings/AccountSettings.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/comms/email/EmailLogin.h"
#include "app/comms/email/tests/MailTestSupport.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/totalstation/TsManager.h"
#include "app/ui/controls/ItemTextBox.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/UiKernel.h"
#include "platform/ui/controls/Controls.h"

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ReportInFolder : public marvek::sitedata::WorkReportHooks {
 public:
  explicit ReportInFolder(const std::filesystem::path& path) : m_path(path) {
    m_previous = marvek::sitedata::SetWorkReportHooks(this);
  }
  ~ReportInFolder() override { marvek::sitedata::SetWorkReportHooks(m_previous); }
  CString ReportPath() override { return CString::FromUtf8(m_path.string()); }
  std::string Text() const { return std::filesystem::exists(m_path) ? marvek::testing::ReadFile(m_path) : std::string(); }

 private:
  std::filesystem::path m_path;
  marvek::sitedata::WorkReportHooks* m_previous;
};

class MonitoringWizardTest : public marvek::testing::DialogTest {
 protected:
  MonitoringWizardTest() {
    marvek::ui::RegisterStandardControls();
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetMonitoringFlags();
    gAllSites.TotalStation.PrismType = 2;
    auto& m = gSite.AutomatedMeasurements;
    m.UseEmail = m.EmailProgress = false;
    std::int32_t layer = 0;
    site.document->GetSurveyLayerId(true, layer);
    site.document->AddPoint(layer, CLocation(10, 20, 3), u"P1", u"");
    site.document->AddPoint(layer, CLocation(15, 25, 4), u"P2", u"");
    site.document->AddPoint(layer, CLocation(16, 26, 5), u"P003", u"");
  }
  ~MonitoringWizardTest() override {
    CStringArray none;
    SetMonitoringPointNames(none);
    CTsManager::Reset();
    ResetAllSitesSettings();
    ResetMonitoringFlags();
  }
  void StoreNames(std::initializer_list<const char16_t*> names) {
    CStringArray list;
    for (const char16_t* name : names) list.Add(name);
    SetMonitoringPointNames(list);
  }
  int PageNumber() const { return wizard ? wizard->FindPage(wizard->GetCurrentPage()) + 1 : 0; }
  void Step(std::vector<int>& pages, std::function<void(DialogDriver&)> act) {
    driver.Then([this, &pages, act](DialogDriver& d) {
      pages.push_back(PageNumber());
      if (act) act(d);
    });
  }
  static void Next(DialogDriver& d) { d.Press(VK_RETURN); }
  static void Back(DialogDriver& d) { d.Press(VK_ESCAPE); }
  static CString Names() {
    CStringArray names;
    GetMonitoringPointNames(names);
    CString joined;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) joined += (i ? u"," : u"") + names[i];
    return joined;
  }

  marvek::compute::testing::OpenPointSite site;
  ReportInFolder report{site.root / "Report.txt"};
  CFSPointMonitoringWizard* wizard = nullptr;
};

TEST_F(MonitoringWizardTest, ThePagesInOrderEachStoringWhatItShows) {
  StoreNames({u"P2", u"Gone", u"P1"});
  auto& m = gSite.AutomatedMeasurements;
  m.TimeInterval = 90;
  m.TimeUnit = 1;
  gAllSites.TotalStation.PrismType = 8;
  m.UseAveragingMode = true;
  CFSPointMonitoringWizard monitoring;
  wizard = &monitoring;
  std::vector<int> pages;
  int listed = 0;
  CString intervalShown;
  bool averagingEnabled = true;
  std::vector<CString> review;
  Step(pages, [&](DialogDriver& d) {
    listed = static_cast<int>(monitoring.m_pointsPage.Points().GetSize());
    Next(d);
  });
  Step(pages, Next);  // target height
  Step(pages, [&](DialogDriver& d) {
    intervalShown = d.Text(kIntervalEdit);
    averagingEnabled = d.Enabled(kAveragingCheck);
    Next(d);
  });
  Step(pages, Next);  // no e-mails
  Step(pages, [&](DialogDriver& d) {
    for (const auto& group : monitoring.m_reviewPage.Box().Groups())
      for (const CTextItem& item : group->m_items) review.push_back(item.m_label + u"=" + item.m_value);
    Next(d);
  });
  Step(pages, [&](DialogDriver& d) {
    // Without an instrument the worker ends at once; then Back ends the wizard.
    for (int i = 0; i < 1000 && !monitoring.m_statusPage.WorkerEnded(); ++i) {
      marvek::ui::PumpPending();
      ::Sleep(1);
    }
    marvek::ui::PumpPending();
    Back(d);
  });
  EXPECT_EQ(RunDialog(monitoring), IDCANCEL);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(listed, 2) << "the name without a point is dropped";
  EXPECT_EQ(Names(), CString(u"P2,P1"));
  EXPECT_EQ(m.NumOfPoints, 2);
  EXPECT_EQ(intervalShown, CString(u"1"));
  EXPECT_EQ(m.TimeInterval, 60);
  EXPECT_FALSE(averagingEnabled);
  EXPECT_FALSE(m.UseAveragingMode);
  ASSERT_EQ(review.size(), 8u);
  EXPECT_EQ(review[0], LoadResString(15466) + u"=2");
  EXPECT_EQ(review[4], LoadResString(8061) + u"=" + [] {
    CString hours;
    hours.Format(8089, 1);
    return hours;
  }());
  const std::string written = report.Text();
  EXPECT_THAT(written, HasSubstr(LoadResString(7991).ToUtf8()));
  EXPECT_THAT(written, HasSubstr(LoadResString(8089).ToUtf8().substr(3)));
  EXPECT_FALSE(IsPointMonitoringActive());
}

TEST_F(MonitoringWizardTest, AnEmptyListIsRefused) {
  StoreNames({u"Gone"});
  CFSPointMonitoringWizard monitoring;
  wizard = &monitoring;
  std::vector<int> pages;
  bool okShown = true;
  Step(pages, [&](DialogDriver&) {
    okShown = monitoring.GetCurrentPage()->GetKeyBar()->IsOkKeyShown() != FALSE;
    monitoring.Next();
  });
  Step(pages, Back);
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_EQ(RunDialog(monitoring), IDCANCEL);
  EXPECT_FALSE(okShown);
  EXPECT_EQ(pages, (std::vector<int>{1, 1}));
  EXPECT_THAT(driver.messageBoxTexts(), ElementsAre(LoadResString(8078)));
}

TEST_F(MonitoringWizardTest, ChosenPointsWhoseNamesCompareEqualAreTakenOnce) {
  CFSPointMonitoringPtsDlg page;
  CPointRecord* p3 = site.document->FindPoint(kPointsAll, u"P003");
  CPointRecord* p1 = site.document->FindPoint(kPointsAll, u"P1");
  CPointRecord* p3Again = site.AddControlPoint(u"P3", CLocation(50, 60, 7));  // a list of its own
  ASSERT_TRUE(p3 && p1 && p3Again);
  page.TakeChosenPoints({p3, p1, p3Again});
  ASSERT_EQ(CString(p3Again->GetPointName()), CString(u"P3"));
  ASSERT_EQ(page.Points().GetSize(), 2);
  EXPECT_EQ(CString(page.Points()[0]->GetPointName()), CString(u"P003"));
  EXPECT_EQ(page.Points()[0]->GetPosition().x, 16) << "the first chosen kept";
  EXPECT_EQ(CString(page.Points()[1]->GetPointName()), CString(u"P1"));
  EXPECT_NE(page.Points()[1], p1) << "a copy";
}

TEST_F(MonitoringWizardTest, AlertsWithoutAnAccountOfferTheSetUpAndStayWhenItIsCancelled) {
  ResetEmailProviders();
  InitEmailProviders();
  gEmail.provider = nullptr;
  gEmail.to = {u"office", u"example.org"};
  StoreNames({u"P1"});
  gSite.AutomatedMeasurements.UseEmail = true;
  CFSPointMonitoringWizard monitoring;
  wizard = &monitoring;
  std::vector<int> pages;
  bool setupShown = false, recipientEnabled = false;
  Step(pages, Next);
  Step(pages, Next);
  Step(pages, Next);
  Step(pages, [&](DialogDriver& d) {
    recipientEnabled = d.Enabled(kRecipientEdit);
    Next(d);
  });
  driver.Then([&](DialogDriver& d) {
    setupShown = d.Control(kProviderList) != nullptr;
    d.Press(VK_ESCAPE);  // the set-up wizard cancelled
  });
  Step(pages, Back);
  Step(pages, Back);
  Step(pages, Back);
  Step(pages, Back);
  EXPECT_EQ(RunDialog(monitoring), IDCANCEL);
  EXPECT_TRUE(setupShown);
  EXPECT_TRUE(recipientEnabled);
  EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 4, 3, 2, 1}));
  EXPECT_TRUE(gSite.AutomatedMeasurements.UseEmail) << "stored on leaving, backwards too";
  ResetEmailProviders();
}

}  // namespace

namespace {

using namespace marvek::comms;
using marvek::ui::DialogDriver;

std::filesystem::path ScreenshotFolder() {
  const char* dir = std::getenv("MARVEK_SCREENSHOT_DIR");
  return dir ? std::filesystem::path(dir) : marvek::testing::TempDir();
}

TEST_F(MonitoringWizardTest, MonitoringScreenshot) {
  marvek::ui::SetTestFontMode(false);  // the pictures are for people
  const auto folder = ScreenshotFolder();
  StoreNames({u"P1", u"P2", u"P003"});
  gSite.AutomatedMeasurements.UseEmail = true;
  gEmail.to = {u"office", u"example.org"};
  // The wizard's set-up pages (the e-mail page shown, then left backwards).
  {
    CFSPointMonitoringWizard monitoring;
    wizard = &monitoring;
    std::vector<int> pages;
    for (const char* picture : {"monitoring-points.png", "monitoring-target-height.png", "monitoring-settings.png"})
      Step(pages, [&folder, picture](DialogDriver& d) {
        EXPECT_TRUE(d.Screenshot(folder / picture));
        Next(d);
      });
    Step(pages, [&](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(folder / "monitoring-email.png"));
      monitoring.ShowPage(&monitoring.m_reviewPage, true);
    });
    Step(pages, [&](DialogDriver& d) {
      EXPECT_TRUE(d.Screenshot(folder / "monitoring-review.png"));
      d.Press(VK_ESCAPE);
    });
    Step(pages, [&](DialogDriver& d) {
      monitoring.OnCancel();
      (void)d;
    });
    RunDialog(monitoring);
    wizard = nullptr;
  }
  // The status page with a point in place, one moved and one being measured.
  {
    std::vector<CPointRecord*> points;
    CFSPointMonitoringStatusDlg page(&points);
    driver.Then([&](DialogDriver& d) {
      for (int i = 0; i < 1000 && !page.WorkerEnded(); ++i) {
        marvek::ui::PumpPending();
        ::Sleep(1);
      }
      marvek::ui::PumpPending();
      CString cycle;
      cycle.Format(8071, 12);
      const unsigned states[] = {8068, 8069, 8067};
      const char16_t* values[3][3] = {{u"0.004", u"-0.002", u"0.001"}, {u"0.031", u"0.012", u"-0.040"},
                                      {u"--", u"--", u"--"}};
      for (int row = 0; row < 3; ++row) {
        page.List().SetItemText(row, 1, LoadResString(states[row]));
        page.List().SetItemText(row, 2, cycle);
        for (int column = 0; column < 3; ++column) page.List().SetItemText(row, column + 3, values[row][column]);
      }
      page.StatusTitleBar().ShowMailFailedIndicator();
      ::UpdateWindow(d.Dialog());
      EXPECT_TRUE(d.Screenshot(folder / "monitoring-status.png"));
      page.EndDialog(IDCANCEL);  // on its own the page has no wizard to go back in
    });
    RunDialog(page);
  }
  marvek::ui::SetTestFontMode(true);
}

// A judged point goes to the work report and, with the open work order, to its record file.
TEST_F(MonitoringWizardTest, AJudgedPointIsReportedAndRecorded) {
  StoreNames({u"P1"});
  std::vector<CPointRecord*> points = {site.document->FindPoint(kPointsAll, u"P1")};
  CFSPointMonitoringStatusDlg page(&points);
  ASSERT_TRUE(page.CreateModeless(kMonitoringStatusTemplate));
  for (int i = 0; i < 1000 && !page.WorkerEnded(); ++i) {
    marvek::ui::PumpPending();
    ::Sleep(1);
  }
  page.EvaluatePoint(CLocation(10.2, 20, 3), 0, 7, u"P1", CLocation(10, 20, 3));
  const std::string record =
      marvek::testing::ReadFile(site.root / "North" / "Work Orders" / "Day1" / "Output" / "Day1-Record.txt");
  EXPECT_NE(record.find("P1"), std::string::npos);
  EXPECT_NE(record.find(LoadResString(7990).ToUtf8()), std::string::npos);
  const std::string written = report.Text();
  EXPECT_NE(written.find(LoadResString(7992).ToUtf8()), std::string::npos);
  EXPECT_NE(written.find(LoadResString(5687).ToUtf8()), std::string::npos);
  EXPECT_EQ(page.List().GetItemText(0, 1), LoadResString(8069));
}

// With an account set up, leaving the e-mail page needs a kept SMTP log-in and a connection: a
// cancelled log-in or no connection keeps the page.
TEST_F(MonitoringWizardTest, TheEmailPageStaysWithoutALogInOrAConnection) {
  struct Case {
    const char* name;
    bool loginKept;
    bool reachable;
    std::vector<int> pages;
    std::vector<CString> boxes;
  };
  const Case cases[] = {
      {"the log-in prompt cancelled", false, true, {1, 2, 3, 4, 4}, {}},
      {"no connection", true, false, {1, 2, 3, 4, 4}, {LoadResString(6239)}},
      {"both at hand", true, true, {1, 2, 3, 4, 5}, {}},
  };
  StoreNames({u"P1"});
  const CString previousCheck = InternetCheckAddress();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    marvek::comms::testing::LoopbackListener internet(c.reachable);
    SetInternetCheckAddress(CString::FromUtf8("http://127.0.0.1:" + std::to_string(internet.Port()) + "/"));
    ZtRefPtr<ZtEmailProvider> provider(new ZtEmailProvider);
    provider->servers.pop = ServerEndpoint{u"pop.site.test", 110};
    provider->servers.smtp = ServerEndpoint{u"127.0.0.1", 25};
    provider->servers.smtpRequiresAuth = provider->servers.smtpUsesPopAuth = true;
    gEmail.provider = provider;
    gEmail.pop = {u"ana", c.loginKept ? u"s3cret" : u"", c.loginKept};
    gEmail.to = {u"office", u"example.org"};
    gSite.AutomatedMeasurements.UseEmail = true;
    CFSPointMonitoringWizard monitoring;
    wizard = &monitoring;
    std::vector<int> pages;
    Step(pages, Next);
    Step(pages, Next);
    Step(pages, Next);
    Step(pages, Next);
    if (!c.loginKept)
      driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); });  // the log-in prompt
    Step(pages, [&](DialogDriver&) { monitoring.OnCancel(); });
    if (!c.reachable) driver.AnswerMessageBoxes({IDCANCEL});
    const std::size_t boxesBefore = driver.messageBoxTexts().size();
    RunDialog(monitoring);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(std::vector<CString>(driver.messageBoxTexts().begin() + static_cast<std::ptrdiff_t>(boxesBefore),
                                   driver.messageBoxTexts().end()),
              c.boxes);
    wizard = nullptr;
  }
  SetInternetCheckAddress(previousCheck);
  gEmail.provider = nullptr;
}

}  // namespace
