// The cut/fill display opened from the stakeout menu in the program on a site whose work order's
// design is a road, the receiver simulator behind a pseudo-terminal feeding the program's position
// service: a road whose station range finds no cross-section to start from is refused with the
// road's "no design" message and the display does not show; a road laid out from its template
// shows the display.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/util/AppBasics.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/DemoSiteServices.h"
#include "app/program/tests/JobFileFixture.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/program/tests/RoadProjectFixture.h"
#include "app/road/VexlibRoad.h"
#include "app/shell/menus/MenuServices.h"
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

class ProgramRoadCutFillTest : public marvek::testing::DialogTest {
 protected:
  ProgramRoadCutFillTest() {
    PrepareProgramSites();
    m_previous = marvek::SetDocumentServices(&m_services);
    GM_ContextCreate(&m_engine);
    SetRoadEngineContext(m_engine);
    m_document.emplace();
    m_assembly.emplace();
  }
  ~ProgramRoadCutFillTest() override {
    StopGpsPositionService();
    m_rover.reset();
    ResetGpsPositionState();
    m_document->DeleteContents();
    m_assembly.reset();
    m_document.reset();
    SetRoadEngineContext(-1);
    GM_ContextDestroy(m_engine);
    marvek::SetDocumentServices(m_previous);
    EndProgramSites();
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

  std::optional<marvek::program::ProgramAssembly> m_assembly;
  std::optional<CFSDocument> m_document;
  std::optional<PtyRover> m_rover;

 private:
  DemoRootServices m_services;
  marvek::DocumentServices* m_previous = nullptr;
  int m_engine = -1;
};

// No template and no cross-section: the station range starts from neither.
TEST_F(ProgramRoadCutFillTest, ARoadWithoutCrossSectionsToStartFromIsRefused) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  driver.AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(OpenCutFillOnRoad("NoSections", {}));
  ASSERT_EQ(driver.messageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.messageBoxTexts()[0], LoadResString(kRoadHasNoDesignText));
  EXPECT_FALSE(driver.finished()) << "the display went on to ask for the surface's offset";
}

TEST_F(ProgramRoadCutFillTest, ARoadLaidOutFromItsTemplateShowsTheDisplay) {
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  EXPECT_TRUE(OpenCutFillOnRoad("Lanes", {{"A", 0}}));
  EXPECT_TRUE(driver.messageBoxTexts().empty()) << driver.messageBoxTexts()[0].ToUtf8();
}

}  // namespace
