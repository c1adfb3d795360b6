// The field screens that guide the operator, opened in the program on the demo site as its menus
// open them, with the receiver simulator behind a pseudo-terminal feeding the program's position
// service: at each of the rover's stands off the target the screen must show what
// mode_live_values.py (beside this test) works out from the demo's design and the stand alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/coordsys/database/CoordinateSystemSelect.h"
#include "app/coordsys/engine/GeoidFolder.h"
#include "app/compute/planes/PlaneDialogs.h"
#include "app/coordsys/tests/ComponentTestSupport.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/dialogs/WorkOrders.h"
#include "app/exports/MemoryCard.h"
#include "app/fieldwork/FieldWorkDlg.h"
#include "app/fieldwork/FieldWorkMode.h"
#include "app/formats/dxf/SiteDrawingFiles.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/geometry/engine/EngineContext.h"
#include "app/gnss/PositionService.h"
#include "app/gnss/tests/PtyRover.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/modes/framework/BaseMode.h"
#include "app/modes/framework/ModeController.h"
#include "app/modes/framework/ModeDlg.h"
#include "app/modes/map/GlobalMap.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/pickers/AlignmentPickers.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/program/ProgramInstruments.h"
#include "app/program/ProgramServices.h"
#include "app/program/tests/DemoSiteProgram.h"
#include "app/program/tests/DemoSiteServices.h"
#include "app/program/tests/MainMenuRun.h"
#include "app/program/tests/ProjectionFixture.h"
#include "app/program/tests/ScriptLines.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/startup/Startup.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitewizards/DesignOptions.h"
#include "app/stakeout/PointStakeout.h"
#include "app/stakeout/SurfaceOffsetDlg.h"
#include "outside/designengine/DesignEngine.h"
#include "platform/core/Clock.h"
#include "platform/core/files/Paths.h"
#include "platform/core/files/RemovableMedia.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/UiKernel.h"

namespace {

using marvek::ui::DialogDriver;
using marvek::shell::MenuOperation;

// A stand of the rover: where it is (WGS 1984, radians and metres) and what the screen shows there.
struct Stand {
  double latitude = 0, longitude = 0, height = 0;
  std::vector<std::u16string> texts;
};

// What mode_live_values.py prints: the stands of each case, in order.
using Stands = std::map<std::string, Stand>;

Stands RunExpectations() {
  Stands stands;
  for (const std::string& line : ScriptLines("mode_live_values.py")) {
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    if (kind != "STAND" && kind != "TEXT") continue;
    Stand& stand = stands[name];
    if (kind == "STAND") {
      words >> stand.latitude >> stand.longitude >> stand.height;
    } else if (kind == "TEXT") {
      std::string text;
      std::getline(words >> std::ws, text);
      stand.texts.push_back(CString::FromUtf8(text).str());
    }
  }
  return stands;
}

// The lines of the plane design file of the case, as mode_live_values.py writes them.
std::vector<std::string> DesignFileLines(const std::string& name) {
  std::vector<std::string> lines;
  const std::string prefix = "FILE " + name + " ";
  for (const std::string& line : ScriptLines("mode_live_values.py"))
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  return lines;
}

// The lines of a text file ended with CR LF.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

std::string ScreenDump() {
  std::string dump;
  for (const std::u16string& line : marvek::ui::ScreenTextLines()) dump += CString(line).ToUtf8() + "\n";
  return dump;
}



constexpr int kRoverPort = 9;
constexpr unsigned kDesignSavedText = 6168, kReplaceCardDesignText = 42001, kKnownPointCheckText = 7277,
                   kPlaneDefinitionText = 6356;
namespace fs = std::filesystem;

class ProgramLiveScreensTest : public marvek::testing::DialogTest {
 protected:
  ProgramLiveScreensTest() {
    // The installation's settings as a new program starts with them, whatever an earlier case of
    // this process left (stake settings never chosen are asked for before a stakeout).
    ResetAllSitesSettings();
    // The screens open on the value bars a new program starts with, whatever an earlier field
    // screen of this process left remembered.
    CFSFieldWorkMode::SetRememberedValueBars(-1, -1);
    CFSFieldWorkDlg::SetRememberedValueBars(4, 9);
    m_lastSite = gAllSites.General.LastOpenSite;
    m_lastBasicWorkOrder = gAllSites.General.LastOpenBasicWO;
    m_northEast = gAllSites.Display.DefaultCoordsAreNorthEast;
    gAllSites.Display.DefaultCoordsAreNorthEast = true;
  }
  ~ProgramLiveScreensTest() override {
    StopGpsPositionService();
    m_rover.reset();
    ResetGpsPositionState();
    gAllSites.Display.DefaultCoordsAreNorthEast = m_northEast;
    gAllSites.General.LastOpenSite = m_lastSite;
    gAllSites.General.LastOpenBasicWO = m_lastBasicWorkOrder;
  }
  // The demo's work order with the design.
  bool OpenDemo(const char16_t* design) {
    return m_document->OpenSite(CString(u"Demo"), CString(design), CString(), CString(u"Day 1"), false);
  }
  // The receiver on its port and the program's position service reading it.
  void ConnectRover() {
    marvek::ScopedClock lineTime(marvek::SystemClock());  // the receiver answers over the line in its own time
    m_rover.emplace();
    ASSERT_NO_FATAL_FAILURE(m_rover->Connect(kRoverPort));
    ASSERT_TRUE(StartGpsPositionService());
  }
  // The rover at the stand: its report over the line, read by the service's next tick, and the
  // screen drawn again.
  void StandAt(const Stand& stand) {
    m_ms += 1000;
    marvek::ScopedClock lineTime(marvek::SystemClock());
    ASSERT_TRUE(m_rover->SendReport(m_ms, stand.latitude, stand.longitude, stand.height));
    TheGpsPositionService().Tick();
  }

  DemoSiteProgram m_program;
  std::optional<marvek::program::ProgramAssembly>& m_assembly = m_program.assembly;
  std::optional<CFSDocument>& m_document = m_program.document;
  StandardOperator& m_operator = m_program.standardOperator;
  std::optional<PtyRover> m_rover;

 private:
  RememberedFieldScreens m_remembered;
  bool m_northEast = true;
  CString m_lastSite, m_lastBasicWorkOrder;
  std::uint32_t m_ms = 302400000;
};

TEST_F(ProgramLiveScreensTest, EachScreenShowsTheValuesOfTheRoversStands) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  ASSERT_TRUE(WriteDemoSite());
  const Stands stands = RunExpectations();
  ASSERT_FALSE(stands.empty());
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  using Step = DialogDriver::Step;
  struct Case {
    const char* what;
    // The work order's design, the screen's menu function and the steps that bring the screen up.
    const char16_t* design;
    std::function<void()> open;
    std::vector<Step> before;
    // The rover's stands while the screen shows, the first one already as it opens.
    std::vector<const char*> stands;
  };
  auto menu = [](MenuOperation operation) { return [operation] { marvek::shell::MenuServicesInUse().Run(operation, nullptr); }; };
  // The basic-mode operator's screen on the work order the basic mode uses.
  auto basicScreen = [this](const char16_t* design) {
    return [this, design] {
      m_operator.mode = 1;
      gAllSites.General.LastOpenSite = u"Demo";
      gAllSites.General.LastOpenBasicWO = u"Day 1";
      EXPECT_TRUE(SetWorkOrderDesignFolders(u"Demo", u"Day 1", design, u""));
      bool exit = false;
      EXPECT_TRUE(m_assembly->StartupServices().RunBasicModeScreen(exit));
      m_operator.mode = 2;
    };
  };
  // The mode the screen shows is the one of the id.
  auto shows = [](int id) {
    return [id](DialogDriver& d) {
      auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(screen, nullptr);
      ASSERT_NE(screen->GetController()->CurrentMode(), nullptr);
      EXPECT_EQ(screen->GetController()->CurrentMode()->GetModeId(), id);
    };
  };
  // A tap on the map of the mode screen at a point of the site.
  auto tap = [](double x, double y) {
    return [x, y](DialogDriver& d) {
      auto* screen = dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(screen, nullptr);
      const POINT p = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(x, y);
      d.TapAt(screen->GetPlanControl().GetSafeHwnd(), p.x, p.y);
    };
  };
  auto key = [](int k) { return [k](DialogDriver& d) { d.Press(k); }; };
  // The level plane's dialog: the elevation keyed in, then OK.
  auto levelPlane = [](const char16_t* elevation) {
    return [elevation](DialogDriver& d) {
      ASSERT_NE(d.Control(FSDefineLevelPlaneDlg::kElevationEdit), nullptr);
      ::SetWindowText(d.Control(FSDefineLevelPlaneDlg::kElevationEdit), elevation);
      ::PostMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    };
  };
  const std::vector<Case> cases = {
      // The basic-mode operator's main screen: the work order's notice, then the measure mode.
      {"the measure mode", u"Grade", basicScreen(u"Grade"), {[](DialogDriver& d) { d.Press(VK_RETURN); }, shows(4097)},
       {"measure.fill", "measure.cut"}},
      {"point stakeout of S1",
       u"Plan",
       menu(MenuOperation::StakeoutPoint),
       // The choice of point: S1 keyed into its name box, then the OK key: the stakeout screen.
       {[](DialogDriver& d) {
          auto* choice = dynamic_cast<CFSSelectStakeoutPtDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
          ASSERT_NE(choice, nullptr);
          choice->GetSelectBar().m_editBox.SetText(u"S1");
          d.Press(VK_RETURN);
        },
        [](DialogDriver& d) { ::SendMessage(d.Dialog(), WM_COMMAND, IDOK, 0); }},
       {"point.far", "point.near"}},
      {"line stakeout of the pad's outline at station 20",
       u"Plan",
       menu(MenuOperation::StakeoutLine),
       // The line: the pad's outline tapped at the middle of its first side; its own elevations, its
       // options as offered, a staking interval of 10 m, then station 20 and the OK key.
       {[](DialogDriver& d) {
          auto* choice = dynamic_cast<CFSSelectAlignmentDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
          ASSERT_NE(choice, nullptr);
          // The site's view as opening it shows it, closer in about the tap.
          marvek::DocumentServicesInUse().ZoomMapToSite();
          GetGlobalMap().PanToPosition(CLocation(1045.0, 5060.0), kPlanView, false);
          for (int i = 0; i < 2; ++i) GetGlobalMap().ZoomIn(kPlanView);
          const POINT p = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(1045.0, 5060.0);
          d.TapAt(choice->GetPlanControl().GetSafeHwnd(), p.x, p.y);
          d.Pump();
          ASSERT_NE(choice->GetAlignment(), nullptr) << "no line under the tap";
          d.Press(VK_RETURN);
        },
        [](DialogDriver& d) { d.Press('1'); }, [](DialogDriver& d) { d.Press(VK_RETURN); },
        [](DialogDriver& d) { d.Type(u"10"); d.Press(VK_RETURN); },
        [](DialogDriver& d) {
          auto* station = dynamic_cast<CFSSelectStationDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
          ASSERT_NE(station, nullptr);
          station->GetStationBar().m_stationBox.BeginEdit(kBeginEditEmpty);
          d.Type(u"20");
          d.Press(VK_RETURN);
        }, [](DialogDriver& d) { d.Press(VK_RETURN); }},
       {"line.far", "line.near"}},
      {"the cut and fill on the design surface",
       u"Grade",
       menu(MenuOperation::DisplayCutFill),
       {[](DialogDriver& d) { d.Press(VK_RETURN); }},  // the surface's offset as offered: none
       {"cutfill.fill", "cutfill.cut"}},
      {"surface stakeout on the design surface",
       u"Grade",
       menu(MenuOperation::StakeoutSurface),
       {[](DialogDriver& d) { d.Press(VK_RETURN); }},
       {"surface.cut", "surface.fill"}},
      // A level plane, the first kind of the menu, at 101.25 keyed into its dialog.
      {"plane stakeout on a level plane",
       u"Grade",
       menu(MenuOperation::StakeoutPlane),
       {key('1'), levelPlane(u"101.25")},
       {"plane.cut", "plane.fill"}},
      // The basic screen's work-mode menu (its second soft key): navigate, to a point; S1 tapped
      // in the point choice, then the OK key.
      {"navigate to S1",
       u"Plan",
       basicScreen(u"Plan"),
       {key(VK_RETURN), shows(4097), key('2'), key('3'), key('1'), shows(4103), tap(1035.0, 5065.0),
        [](DialogDriver& d) { d.Pump(); }, key(VK_RETURN), shows(4098)},
       {"navigate.far", "navigate.near"}},
      // The work-mode menu's navigation onto a line: the pad's outline tapped at the middle of its
      // first side in the line choice, then the OK key.
      {"navigate onto the pad's outline",
       u"Plan",
       basicScreen(u"Plan"),
       {key(VK_RETURN), shows(4097), key('2'), key('3'), key('2'), shows(4107), tap(1045.0, 5060.0),
        [](DialogDriver& d) { d.Pump(); }, key(VK_RETURN), shows(4099)},
       {"navline.out", "navline.in"}},
      // The work-mode menu's check of a plane, level: the plane at 100.75 keyed into its dialog.
      {"the check of a level plane",
       u"Grade",
       basicScreen(u"Grade"),
       {key(VK_RETURN), shows(4097), key('2'), key('2'), key('1'), levelPlane(u"100.75"), shows(4102)},
       {"checkplane.cut", "checkplane.fill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(OpenDemo(c.design));
    for (const Step& step : c.before) driver.Then(step);
    // The screen at each stand shows every text the script gives for the stand.
    driver.Then([&](DialogDriver& d) {
      for (const char* name : c.stands) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(StandAt(stands.at(name)));
        d.Pump();
        for (const std::u16string& text : stands.at(name).texts)
          EXPECT_TRUE(marvek::ui::ScreenShowsText(text)) << CString(text).ToUtf8() << " not shown in\n" << ScreenDump();
      }
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_NO_FATAL_FAILURE(StandAt(stands.at(c.stands.front())));
    c.open();
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
    EXPECT_TRUE(driver.messageBoxTexts().empty()) << driver.messageBoxTexts()[0].ToUtf8();
  }
}

// The rover's position on the plan of the work order's view, opened from the main menu's
// work-order menu, the map's resources made as start-up makes them: at its first stand the plan
// shows the position's centre picture there (the program's position style has no image of its
// own, and the plan showed nothing); when the rover walks on, right and down on the plan, the
// picture shows at the new stand and nothing of it stays at the old one, its left edge included.
TEST_F(ProgramLiveScreensTest, TheRoversPositionMovesOnThePlanAndLeavesNothingBehind) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  ASSERT_TRUE(WriteDemoSite());
  const Stands stands = RunExpectations();
  ASSERT_TRUE(stands.count("walk.from") && stands.count("walk.to"));
  struct MapResources {
    explicit MapResources(marvek::shell::StartupServices& s) : services(s) { services.CreateMapResources(); }
    ~MapResources() { services.FreeMapResources(); }
    marvek::shell::StartupServices& services;
  } resources(m_assembly->StartupServices());
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  ASSERT_NO_FATAL_FAILURE(StandAt(stands.at("walk.from")));
  EXPECT_TRUE(SetWorkOrderDesignFolders(u"Demo", u"Day 1", u"Plan", u""));
  gAllSites.General.LastOpenSite = u"Demo";
  struct Shown {
    COLORREF from = CLR_INVALID, toBefore = CLR_INVALID, to = CLR_INVALID, fromAfter = CLR_INVALID,
             fromEdgeAfter = CLR_INVALID;
  } shown;
  const CLocation from(955.0, 5050.0), to(992.0, 5038.0);  // the stands' grid positions
  // Work orders, open a work order: "Day 1"; its view shows the site's plan.
  for (UINT key : {UINT('1'), UINT('2'), UINT(VK_RETURN)}) driver.Then([key](DialogDriver& d) { d.Press(key); });
  driver.Then([&](DialogDriver& d) {
    auto* view = dynamic_cast<CFSMapDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
    ASSERT_NE(view, nullptr) << "the work order's view";
    const HWND plan = view->GetPlanControl().GetSafeHwnd();
    // What the plan shows at a site position now, `dx` pixels right of it.
    auto pixel = [&](const CLocation& at, int dx) {
      d.Pump();
      const POINT p = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(at.x, at.y);
      HDC dc = ::GetDC(plan);
      const COLORREF colour = ::GetPixel(dc, p.x + dx, p.y);
      ::ReleaseDC(plan, dc);
      return colour;
    };
    ASSERT_NO_FATAL_FAILURE(StandAt(stands.at("walk.from")));
    shown.from = pixel(from, 0);
    shown.toBefore = pixel(to, 0);
    ASSERT_NO_FATAL_FAILURE(StandAt(stands.at("walk.to")));
    shown.to = pixel(to, 0);
    shown.fromAfter = pixel(from, 0);
    shown.fromEdgeAfter = pixel(from, -4);
    d.Press(VK_RETURN);  // Start
  });
  driver.AnswerMessageBoxes({IDNO});  // no check of a known point
  driver.Then(&MainMenuRun::Leave);
  MainMenuRun main(*m_assembly);
  RunDialog(main.menu);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
  ASSERT_NE(shown.from, CLR_INVALID) << "the first stand lies off the plan";
  EXPECT_NE(shown.from, shown.toBefore) << "no picture at the first stand";
  EXPECT_EQ(shown.to, shown.from) << "the picture at the second stand";
  EXPECT_NE(shown.fromAfter, shown.from) << "the picture stayed at the first stand";
  EXPECT_NE(shown.fromEdgeAfter, shown.from) << "the picture's left edge stayed at the first stand";
}

// The sloping plane saved as a design from plane stakeout, reached from the main menu with the
// work order opened from the work-order menu: the plane keyed in on its origin tapped on the map
// (CP1), the offset page's save-as-design box ticked, the design's name, then the card in the
// card chooser; the design's plane file lands in its folder on that card as mode_live_values.py
// writes it. Defined again from the stakeout screen's menu with another grade and saved under the
// same name, the card's design is the one the program asks to replace, and Yes replaces it.
TEST_F(ProgramLiveScreensTest, ASlopingPlaneSavedAsADesignLandsOnTheChosenCard) {
  MARVEK_REQUIRE_PEER(marvek::testing::HavePythonModule("ezdxf"), "python3-ezdxf is not installed");
  ASSERT_TRUE(WriteDemoSite());
  const Stands stands = RunExpectations();
  ASSERT_TRUE(stands.count("plane.cut"));
  const std::vector<std::string> first = DesignFileLines("slope"), again = DesignFileLines("slope.again");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(again.empty());
  const fs::path cards = marvek::testing::MakeTempSubdir("cards");
  fs::create_directories(cards / "CARD1");
  marvek::RemovableMediaConfig media;
  media.cardFolder = cards;
  marvek::SetRemovableMediaConfig(media);
  struct ScopedMedia {
    ~ScopedMedia() { marvek::SetRemovableMediaConfig(marvek::DefaultRemovableMediaConfig()); }
  } restoreMedia;
  ASSERT_NO_FATAL_FAILURE(ConnectRover());
  ASSERT_NO_FATAL_FAILURE(StandAt(stands.at("plane.cut")));
  EXPECT_TRUE(SetWorkOrderDesignFolders(u"Demo", u"Day 1", u"Grade", u""));
  gAllSites.General.LastOpenSite = u"Demo";
  MainMenuRun::OpenTheWorkOrder(driver);
  std::vector<CString> cardsShown;
  std::vector<std::string> saved;
  const fs::path file = cards / "CARD1" / "Slope" / "Slope.rdx";
  // The plane page: the direction, grade and cross slopes keyed in, then Next; the offset page's
  // save-as-design box ticked; the design's name; the card.
  auto keyInAndSave = [&](const char16_t* grade) {
    driver.Then([grade](DialogDriver& d) {
          auto* page = dynamic_cast<FSDefineSlopingPlaneDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
          ASSERT_NE(page, nullptr);
          EXPECT_EQ(d.Text(FSDefineSlopingPlaneDlg::kOriginLabel), CString(u"CP1"));
          ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kDirectionEdit), u"45.3000");
          ::SetWindowText(d.Control(page->m_grade.cutField), grade);
          ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kLeftCrossEdit), u"-2");
          ::SetWindowText(d.Control(FSDefineSlopingPlaneDlg::kRightCrossEdit), u"3");
          d.Press(VK_RETURN);
        })
        .Then([](DialogDriver& d) {
          ASSERT_NE(d.Control(FSDefineSurfaceOffsetDlg::kExtraCheck), nullptr);
          d.Tap(FSDefineSurfaceOffsetDlg::kExtraCheck);
          d.Press(VK_RETURN);
        })
        .Then([](DialogDriver& d) {
          ASSERT_NE(d.Control(FSCreateNewDesignDlg::kNameEdit), nullptr);
          ::SetWindowText(d.Control(FSCreateNewDesignDlg::kNameEdit), u"Slope");
          d.Press(VK_RETURN);
        })
        .Then([&](DialogDriver& d) {
          ASSERT_NE(dynamic_cast<CSelectMemoryCardDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr);
          cardsShown.push_back(marvek::ui::ScreenShowsText(u"CARD1") ? CString(u"CARD1") : CString());
          d.Press(VK_RETURN);
        })
        .Then([&](DialogDriver&) { saved.push_back(marvek::testing::ReadFile(file)); });  // the stakeout screen
  };
  // Stake out, plane, the sloping plane; its origin tapped on the map.
  driver.Then([](DialogDriver& d) { d.Press('3'); })
      .Then([](DialogDriver& d) { d.Press('4'); })
      // A new installation's first plane stakeout asks for the stake placement and the grade
      // marking: their offered values.
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(marvek::ui::ScreenShowsText(u"Stake placement"));
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(marvek::ui::ScreenShowsText(u"Grade marking"));
        d.Press(VK_RETURN);
      })
      .Then([](DialogDriver& d) { d.Press('2'); })
      .Then([](DialogDriver& d) {
        ASSERT_NE(d.Control(FSDefineSlopingPlaneDlg::kOriginButton), nullptr);
        d.Tap(FSDefineSlopingPlaneDlg::kOriginButton);
      })
      .Then([](DialogDriver& d) {
        auto* pick = dynamic_cast<FSSelectSlopingPlanePointsDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
        ASSERT_NE(pick, nullptr);
        // The site's view as opening it shows it, closer in about the tap.
        marvek::DocumentServicesInUse().ZoomMapToSite();
        GetGlobalMap().PanToPosition(CLocation(1000.0, 5000.0), kPlanView, false);
        for (int i = 0; i < 2; ++i) GetGlobalMap().ZoomIn(kPlanView);
        const POINT p = GetGlobalMap().GetViewConverter(kPlanView).WorldToScreen(1000.0, 5000.0);
        d.TapAt(pick->GetPlanControl().GetSafeHwnd(), p.x, p.y);
        d.Pump();
        ASSERT_EQ(pick->m_originName, CString(u"CP1"));
        d.Press(VK_RETURN);
      });
  keyInAndSave(u"2");
  // The screen's menu (the title's button, left of its text), its plane definition.
  driver.Then([](DialogDriver& d) {
          ASSERT_NE(dynamic_cast<CFSModeDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr) << "the stakeout screen";
          marvek::ui::InjectTap(92, 14);
        })
      .Then([](DialogDriver& d) {
        EXPECT_TRUE(marvek::ui::ScreenShowsText(std::u16string(LoadResString(kPlaneDefinitionText).GetString())))
            << "the screen's menu";
        d.Press('4');
      });
  keyInAndSave(u"5");
  // The stakeout screen, the stakeout menu, back to the main menu.
  driver.Then([](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then([](DialogDriver& d) { d.Press(VK_ESCAPE); })
      .Then(&MainMenuRun::Leave);
  driver.AnswerMessageBoxes({IDOK, IDYES, IDOK});
  MainMenuRun main(*m_assembly);
  RunDialog(main.menu);
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(driver.errors().empty()) << (driver.errors().empty() ? "" : driver.errors()[0]);
  EXPECT_EQ(cardsShown, std::vector<CString>(2, CString(u"CARD1"))) << "the chooser lists the card";
  const std::vector<CString> boxes = {LoadResString(kKnownPointCheckText), LoadResString(kDesignSavedText),
                                      LoadResString(kReplaceCardDesignText), LoadResString(kDesignSavedText)};
  EXPECT_EQ(driver.messageBoxTexts(), boxes);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(CrLfLines(saved[0]), first);
  EXPECT_EQ(CrLfLines(saved[1]), again) << "replaced";
}

}  // namespace
