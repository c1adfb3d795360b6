// The program's screens on a site whose work order's design is a road, the receiver simulator
// behind a pseudo-terminal feeding the program's position service:
// - the cut/fill display from the main menu's measure menu, the work order opened from its
//   work-order menu: a road whose station range finds no cross-section to start from is refused
//   with the road's "no design" message and the display does not show; a road laid out from its
//   template shows the display;
// - the basic operator's measure screen on a project of two roads: the road chosen in the screen's
//   road choice stays chosen when a work record is started or closed and the next work order
//   opens.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/SiteDialogServices.h"
#include "app/dialogs/WorkOrders.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/BasicModeWorkOrder.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/values/Extents2D.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/DemoSiteProgram.h"
#include "app/program/tests/DemoSiteServices.h"
#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/MainMenuRun.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/program/tests/RoadProjectFixture.h"
#include "app/road/VexlibRoad.h"
#include "app/shell/menus/FunctionMenus.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/startup/Startup.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/stakeout/SurfaceStakeout.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

constexpr int kRoverPort = 11;
constexpr unsigned kRoadHasNoDesignText = 7120, kCutFillTitleText = 19172;
constexpr int kMeasureMode = 4097, kSelectRoadMode = 4104, kRecordNameEdit = 2461;

class ProgramRoadScreensTest : public marvek::testing::DialogTest {
 protected:
  ProgramRoadScreensTest() {
    m_lastSite = gAllSites.General.LastOpenSite;
    m_lastBasicWorkOrder = gAllSites.General.LastOpenBasicWO;
  }
  ~ProgramRoadScreensTest() override {
    StopGpsPositionService();
    m_rover.reset();
    ResetGpsPositionState();
    gAllSites.General.LastOpenSite = m_lastSite;
    gAllSites.General.LastOpenBasicWO = m_lastBasicWorkOrder;
  }
  // The receiver on its port reporting a fix on the site's zone, read by the position service.
  void ConnectRover() {
    marvek::ScopedClock lineTime(marvek::SystemClock());
    m_rover.emplace();
    ASSERT_NO_FATAL_FAILURE(m_rover->Connect(kRoverPort));
    ASSERT_TRUE(StartGpsPositionService());
    ASSERT_TRUE(m_rover->SendReport(302401000, 0.8, 0.262, 300.0));
    TheGpsPositionService().Tick();
  }
  // The program's main menu on the site with the road of the templates as its work order "Day1"'s
  // design: the work order opened from the work-order menu, then the measure menu's cut/fill
  // display, the surface offset as offered, the boxes that follow answered with `answers`:
  // whether the display showed its title (it is left at once). The test leaves the main menu
  // itself.
  bool OpenCutFillOnRoad(const char* name, const std::vector<std::pair<const char*, double>>& templates,
                         std::vector<int> answers = {}) {
    const fs::path site = MakeProjectedSite(name);
    WriteLaneRoadProject(site / "Designs" / "Road" / "road.pro", "Main", 300, templates, true);
    const CString siteName = CString::FromUtf8(name);
    EXPECT_TRUE(SetWorkOrderDesignFolders(siteName, u"Day1", u"Road", u""));
    gAllSites.General.LastOpenSite = siteName;
    bool shown = false;
    MainMenuRun::OpenTheWorkOrder(driver);
    driver.AnswerMessageBoxes(std::move(answers));
    // Measure, show cut and fill.
    driver.Then([](DialogDriver& d) {
      EXPECT_NE(GetCurrentRoad(), nullptr) << "the design's road";
      d.Press('2');
    });
    driver.Then([](DialogDriver& d) { d.Press('5'); });
    driver.Then([&](DialogDriver& d) {
      if (dynamic_cast<marvek::shell::CFSMeasureMenuDlg*>(CWnd::FromHandlePermanent(d.Dialog()))) {
        d.Press(VK_ESCAPE);  // refused: the measure menu, back to the main menu
        return;
      }
      d.Press(VK_RETURN);  // the surface's offset as offered: none
    });
    driver.Then([&](DialogDriver& d) {
      if (auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()))) {
        d.Pump();
        shown = marvek::ui::ScreenShowsText(std::u16string(LoadResString(kCutFillTitleText).GetString()));
        ::PostMessage(screen->GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
        driver.Then([](DialogDriver& menu) { menu.Press(VK_ESCAPE); });  // the measure menu
        driver.Then(&MainMenuRun::Leave);
        return;
      }
      MainMenuRun::Leave(d);
    });
    MainMenuRun main(*m_assembly);
    RunDialog(main.menu);
    EXPECT_EQ(m_document->GetWorkOrderName(), CString(u"Day1"));
    return shown;
  }

  // The basic operator's screen on the site, as start-up runs it for the basic mode's operator:
  // on the work record `record` with the design, or without one (empty) on the basic mode's own
  // work order with the design; the driver's steps run while it shows.
  void RunBasicScreen(const char* site, const char16_t* design, const CString& record) {
    m_operator.mode = 1;
    const CString name = CString::FromUtf8(site);
    gAllSites.General.LastOpenSite = name;
    gAllSites.General.LastOpenBasicWO = record;
    const CString workOrder = record.IsEmpty() ? GetBasicModeWorkOrderName() : record;
    if (record.IsEmpty()) { ASSERT_TRUE(m_document->CreateWorkOrderFolder(name, workOrder)); }
    EXPECT_TRUE(SetWorkOrderDesignFolders(name, workOrder, design, u""));
    bool exit = false;
    EXPECT_TRUE(m_assembly->StartupServices().RunBasicModeScreen(exit));
    m_operator.mode = 2;
  }

  DemoSiteProgram m_program;
  std::optional<marvek::program::ProgramAssembly>& m_assembly = m_program.assembly;
  std::optional<CFSDocument>& m_document = m_program.document;
  std::optional<PtyRover> m_rover;
  StandardOperator& m_operator = m_program.standardOperator;

 private:
  RememberedFieldScreens m_remembered;
  CString m_lastSite, m_lastBasicWorkOrder;
};

// No template and no cross-section: the station range starts from neither.
TEST_F(ProgramRoadScreensTest, ARoadWithoutCrossSectionsToStartFromIsRefused) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  EXPECT_FALSE(OpenCutFillOnRoad("NoSections", {}, {IDOK}));
  ASSERT_EQ(driver.messageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.messageBoxTexts()[1], LoadResString(kRoadHasNoDesignText));
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
}

TEST_F(ProgramRoadScreensTest, ARoadLaidOutFromItsTemplateShowsTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  EXPECT_TRUE(OpenCutFillOnRoad("Lanes", {{"A", 0}}));
  EXPECT_EQ(driver.messageBoxTexts().size(), 1u) << "no box but the known point's check";
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
}

// The road chosen on the map of the measure screen's road choice (its settings menu, third item),
// then the work order changed from the settings menu's last item: a work record started (named
// "Day2") on the basic mode's own work order, or the work record "Day1" closed on a site where
// the basic mode's own work order was never made. The work order opened then has the design
// with the same road chosen.
TEST_F(ProgramRoadScreensTest, TheBasicScreensChosenRoadStaysChosenWhenTheWorkOrderChanges) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  using Step = DialogDriver::Step;
  auto shows = [](int id) -> Step {
    return [id](DialogDriver& d) {
      auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(screen, nullptr);
      ASSERT_NE(screen->GetController()->CurrentMode(), nullptr);
      EXPECT_EQ(screen->GetController()->CurrentMode()->GetModeId(), id);
    };
  };
  auto key = [](UINT k) -> Step { return [k](DialogDriver& d) { d.Press(k); }; };
  const struct {
    const char* site;
    const char16_t* record;  // the work record the screen starts on; none: the basic mode's own
    const char16_t* after;   // the work order open after the change
  } cases[] = {
      {"RecordStarted", u"", u"Day2"},
      {"RecordClosed", u"Day1", kBasicModeWorkOrderName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    const fs::path site = MakeProjectedSite(c.site);
    WriteTwoRoadProject(site / "Designs" / "Roads" / "roads.pro");
    CString chosen, reopened;
    int chosenIndex = -1, reopenedIndex = -1;
    // The work order closes and the next opens after the menu (and the record's name) closed:
    // the road is read once the measure mode shows on the work order opened.
    int waits = 0;
    Step reopening;
    reopening = [&](DialogDriver& d) {
      auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      CFSBaseMode* mode = screen ? screen->GetController()->CurrentMode() : nullptr;
      CFSDocument* document = GetDocument();
      const bool opened =
          document && document->GetWorkOrderName() == CString(c.after) && mode && mode->GetModeId() == kMeasureMode;
      if (!opened && ++waits < 500) {
        d.Then(reopening);
        return;
      }
      ASSERT_TRUE(opened) << "the work order never changed";
      ASSERT_NE(GetCurrentRoad(), nullptr) << "the design's road";
      reopened = GetCurrentRoad()->GetSelectedRoadName();
      GetCurrentRoad()->GetRoadIndex(reopenedIndex);
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    };
    std::vector<Step> steps{
        shows(kMeasureMode), key('3'), key('3'), shows(kSelectRoadMode),
        [&](DialogDriver& d) {
          auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
          ASSERT_NE(screen, nullptr);
          Extents2D box;
          box.Set(150.0, -50.0, -50.0, 350.0);
          GetGlobalMap().ZoomViewToWindow(box, false, kPlanView);
          const POINT p = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(150.0, 100.0);
          d.TapAt(screen->GetPlanControl().GetSafeHwnd(), p.x, p.y);
          d.Pump();
          d.Press(VK_RETURN);
        },
        shows(kMeasureMode),
        [&](DialogDriver&) {
          ASSERT_NE(GetCurrentRoad(), nullptr);
          chosen = GetCurrentRoad()->GetSelectedRoadName();
          GetCurrentRoad()->GetRoadIndex(chosenIndex);
        },
        key('3'), key('5')};
    if (CString(c.record).IsEmpty())
      steps.push_back([](DialogDriver& d) {
        ASSERT_NE(d.Control(kRecordNameEdit), nullptr) << "the work record's name";
        ::SetWindowText(d.Control(kRecordNameEdit), u"Day2");
        d.Press(VK_RETURN);
      });
    steps.push_back(reopening);
    for (const Step& step : steps) driver.Then(step);
    // The site's notice, then no check of a known point before starting.
    driver.AnswerMessageBoxes({IDOK, IDNO});
    RunBasicScreen(c.site, u"Roads", CString(c.record));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
    EXPECT_EQ(chosen, CString(u"Ramp")) << "the tapped road";
    EXPECT_EQ(chosenIndex, 1);
    EXPECT_EQ(reopened, CString(u"Ramp")) << "on the work order opened";
    EXPECT_EQ(reopenedIndex, 1);
    m_document->DeleteContents();
  }
}

}  // namespace
