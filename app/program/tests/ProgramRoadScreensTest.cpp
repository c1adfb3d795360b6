// The program's screens on a site whose work order's design is a road, the receiver simulator
// behind a pseudo-terminal feeding the program's position service:
// - the cut/fill display from the stakeout menu: a road whose station range finds no
//   cross-section to start from is refused with the road's "no design" message and the display
//   does not show; a road laid out from its template shows the display;
// - the basic operator's measure screen on a project of two roads: the road chosen in the screen's
//   road choice stays chosen when a work record is started and its work order opens.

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
#include "app/program/tests/DemoSiteServices.h"
#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/program/tests/RoadProjectFixture.h"
#include "app/road/VexlibRoad.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/startup/Startup.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/stakeout/SurfaceStakeout.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/Clock.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"

namespace {

namespace fs = std::filesystem;
using marvek::ui::DialogDriver;

constexpr int kRoverPort = 11;
constexpr unsigned kRoadHasNoDesignText = 7120;
constexpr int kMeasureMode = 4097, kSelectRoadMode = 4104, kRecordNameEdit = 2461;

class ProgramRoadScreensTest : public marvek::testing::DialogTest {
 protected:
  ProgramRoadScreensTest() {
    PrepareProgramSites();
    m_previous = marvek::SetDocumentServices(&m_services);
    GM_ContextCreate(&m_engine);
    SetRoadEngineContext(m_engine);
    m_lastSite = gAllSites.General.LastOpenSite;
    m_lastBasicWorkOrder = gAllSites.General.LastOpenBasicWO;
    m_document.emplace();
    m_assembly.emplace();
    m_operator.SetNext(marvek::SetSiteDialogServices(&m_operator));
  }
  ~ProgramRoadScreensTest() override {
    StopGpsPositionService();
    m_rover.reset();
    ResetGpsPositionState();
    m_document->DeleteContents();
    marvek::SetSiteDialogServices(m_operator.GetNext());
    m_assembly.reset();
    m_document.reset();
    SetRoadEngineContext(-1);
    GM_ContextDestroy(m_engine);
    marvek::SetDocumentServices(m_previous);
    EndProgramSites();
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
  // The site with the road of the templates as its work order's design, then the stakeout
  // menu's cut/fill display, the surface offset as offered: whether it showed (it is left at
  // once).
  bool OpenCutFillOnRoad(const char* name, const std::vector<std::pair<const char*, double>>& templates) {
    const fs::path site = MakeProjectedSite(name);
    WriteLaneRoadProject(site / "Designs" / "Road" / "road.pro", "Main", 300, templates, true);
    EXPECT_TRUE(m_document->OpenSite(CString::FromUtf8(name), CString(u"Road"), CString(), CString(u"Day1"), false));
    EXPECT_NE(GetCurrentRoad(), nullptr);
    bool shown = false;
    driver.Then([](DialogDriver& d) { d.Press(VK_RETURN); });  // the surface's offset as offered: none
    driver.Then([&](DialogDriver& d) {
      auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      CFSBaseMode* mode = screen ? screen->GetController()->CurrentMode() : nullptr;
      shown = mode && mode->GetModeId() == CFSDisplayCutFillMode::kModeId;
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    marvek::shell::MenuServicesInUse().Run(marvek::shell::MenuOperation::DisplayCutFill, nullptr);
    EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
    return shown;
  }

  // The basic operator's screen on the site's basic-mode work order with the design, no work
  // record started, as start-up runs it for the basic mode's operator; the driver's steps run
  // while it shows.
  void RunBasicScreen(const char* site, const char16_t* design) {
    m_operator.mode = 1;
    gAllSites.General.LastOpenSite = CString::FromUtf8(site);
    gAllSites.General.LastOpenBasicWO = CString();
    ASSERT_TRUE(m_document->CreateWorkOrderFolder(CString::FromUtf8(site), GetBasicModeWorkOrderName()));
    EXPECT_TRUE(SetWorkOrderDesignFolders(CString::FromUtf8(site), GetBasicModeWorkOrderName(), design, u""));
    bool exit = false;
    EXPECT_TRUE(m_assembly->StartupServices().RunBasicModeScreen(exit));
    m_operator.mode = 2;
  }

  std::optional<marvek::program::ProgramAssembly> m_assembly;
  std::optional<CFSDocument> m_document;
  std::optional<PtyRover> m_rover;
  StandardOperator m_operator;

 private:
  DemoRootServices m_services;
  marvek::DocumentServices* m_previous = nullptr;
  int m_engine = -1;
  CString m_lastSite, m_lastBasicWorkOrder;
};

// No template and no cross-section: the station range starts from neither.
TEST_F(ProgramRoadScreensTest, ARoadWithoutCrossSectionsToStartFromIsRefused) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(OpenCutFillOnRoad("NoSections", {}));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(kRoadHasNoDesignText));
  EXPECT_FALSE(driver.finished()) << "the display went on to ask for the surface's offset";
}

TEST_F(ProgramRoadScreensTest, ARoadLaidOutFromItsTemplateShowsTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  EXPECT_TRUE(OpenCutFillOnRoad("Lanes", {{"A", 0}}));
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << driver.messageBoxTexts()[0].ToUtf8();
}

// The road chosen on the map of the measure screen's road choice (its settings menu, third item),
// then a work record started (the settings menu's last item, the record named "Day2"): the work
// order of the record opens with the same road chosen.
TEST_F(ProgramRoadScreensTest, TheBasicScreensChosenRoadStaysChosenWhenTheWorkOrderOpensAgain) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  const fs::path site = MakeProjectedSite("Roads");
  WriteTwoRoadProject(site / "Designs" / "Roads" / "roads.pro");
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
  CString chosen, reopened;
  int chosenIndex = -1, reopenedIndex = -1;
  // The work order closes and the record's opens after the name's dialog closed: the road is read
  // once the measure mode shows on the record's work order.
  int waits = 0;
  Step reopening;
  reopening = [&](DialogDriver& d) {
    auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    CFSBaseMode* mode = screen ? screen->GetController()->CurrentMode() : nullptr;
    CFSDocument* document = GetDocument();
    const bool again = document && document->GetWorkOrderName() == CString(u"Day2") && mode && mode->GetModeId() == kMeasureMode;
    if (!again && ++waits < 500) {
      d.Then(reopening);
      return;
    }
    ASSERT_TRUE(again) << "the record's work order never opened";
    ASSERT_NE(GetCurrentRoad(), nullptr);
    reopened = GetCurrentRoad()->GetSelectedRoadName();
    GetCurrentRoad()->GetRoadIndex(reopenedIndex);
    ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
  };
  for (const Step& step : std::vector<Step>{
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
           key('3'), key('5'),
           [](DialogDriver& d) {
             ASSERT_NE(d.Control(kRecordNameEdit), nullptr) << "the work record's name";
             ::SetWindowText(d.Control(kRecordNameEdit), u"Day2");
             d.Press(VK_RETURN);
           },
           reopening})
    driver.Then(step);
  // The site's notice, then no check of a known point before starting.
  driver.AnswerMessageBoxes({IDOK, IDNO});
  RunBasicScreen("Roads", u"Roads");
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
  EXPECT_EQ(chosen, CString(u"Ramp")) << "the tapped road";
  EXPECT_EQ(chosenIndex, 1);
  EXPECT_EQ(reopened, CString(u"Ramp")) << "on the record's work order";
  EXPECT_EQ(reopenedIndex, 1);
}

}  // namespace
