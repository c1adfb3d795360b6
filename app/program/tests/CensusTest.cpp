// The census of the program's hook and service slots: the program runs from start-up through its
// main menu to its exit with the program's assembly, and while the main menu shows every slot of
// app/ is asked whether something above its layer answers it. A slot still holding its default
// fails unless it is on the list of slots awaiting work (each line names the work that will
// install it) or on the list of slots whose default is the program's own answer; a listed slot
// that is answered now fails too, so that its line comes off. Start-up's and shut-down's "not
// built" lines are slots as well: each must be on the awaiting list, and a listed one that no
// longer shows must come off it.
//
// Work that installs a slot takes its line off the awaiting list below.
//
// The same in-process run shows the site dialogs' services, the document's screens and the map's
// test keys as the program answers them.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/coordsys/database/GeoDataFolders.h"
#include "app/coordsys/jobfiles/CalibrationJobFiles.h"
#include "app/fieldwork/CheckDlgs.h"
#include "app/fieldwork/CheckPlaneModes.h"
#include "app/fieldwork/MeasureServices.h"
#include "app/exports/McConfigFile.h"
#include "app/exports/MemoryCardSaver.h"
#include "app/foundation/settings/AllSitesSettings.h"
#include "app/foundation/settings/SettingsHooks.h"
#include "app/foundation/settings/SiteSettings.h"
#include "app/foundation/settings/WorkOrderSettings.h"
#include "app/foundation/util/AppBasics.h"
#include "app/foundation/util/InternetConnection.h"
#include "app/geometry/alignment/AlignmentHooks.h"
#include "app/geometry/alignment/PolyAlignment.h"
#include "app/geometry/surface/EngineSurface.h"
#include "app/gnss/Detectors.h"
#include "app/gnss/GnssState.h"
#include "app/gnss/MeasuringMethods.h"
#include "app/modes/framework/ModeDialogServices.h"
#include "app/modes/framework/ModeGnss.h"
#include "app/modes/framework/ModeMenus.h"
#include "app/modes/map/MapGnss.h"
#include "app/modes/map/MapHooks.h"
#include "app/modes/map/MapBars.h"
#include "app/modes/map/MapCtrl.h"
#include "app/modes/map/MapDlg.h"
#include "app/modes/pickers/PickSource.h"
#include "app/modes/map/SectionView.h"
#include "app/modes/pickers/StationPicker.h"
#include "app/program/ProgramServices.h"
#include "app/shell/folders/DataRoot.h"
#include "app/shell/menus/MenuServices.h"
#include "app/shell/services/ShellHooks.h"
#include "app/shell/settings/FormatSettings.h"
#include "app/shell/startup/Startup.h"
#include "app/shell/startup/StartupLog.h"
#include "app/dialogs/SiteDialogServices.h"
#include "app/sitedata/document/DocumentServices.h"
#include "app/sitedata/document/DrawingFiles.h"
#include "app/sitedata/document/FieldDocument.h"
#include "app/sitedata/report/RecordFile.h"
#include "app/sitedata/report/WorkReport.h"
#include "app/sitewizards/BasicModeWorkOrder.h"
#include "app/sitewizards/ChangeModes.h"
#include "app/sitewizards/DesignFlowHooks.h"
#include "app/stakeout/SlopeDialogs.h"
#include "app/sitewizards/WorkOrderMapView.h"
#include "app/modes/pickers/SurfaceLinePickers.h"
#include "app/ui/bars/KeyBar.h"
#include "app/ui/dialogs/TextViewers.h"
#include "platform/testing/TestSupport.h"
#include "platform/testing/UiTest.h"
#include "platform/ui/Display.h"
#include "platform/ui/UiKernel.h"

namespace {

namespace fs = std::filesystem;

// Whether a slot holds something other than its default: its setter answers the one installed
// before (null for the default); that one is put back at once.
template <class Setter>
bool Installed(Setter set) {
  auto* previous = set(nullptr);
  set(previous);
  return previous != nullptr;
}

struct Slot {
  const char* name;
  std::function<bool()> answered;
};

// Every hook and service slot of app/, and how the census asks it.
std::vector<Slot> Slots() {
  using namespace marvek;
  return {
      {"alignment hooks", [] { return Installed(&SetAlignmentHooks); }},
      {"basic-mode services", [] { return Installed(&SetBasicModeServices); }},
      {"calibration import's geoid chooser", [] { return TheGeoidFileChooser() != nullptr; }},
      {"change-mode services", [] { return Installed(&SetChangeModeServices); }},
      {"check-plane services", [] { return Installed(&fieldwork::SetCheckPlaneServices); }},
      {"design elevation source", [] { return Installed(&SetDesignElevationSource); }},
      {"design flow hooks", [] { return Installed(&SetDesignFlowHooks); }},
      {"dial-up provider", [] { return Installed(&SetDialupProvider); }},
      {"document services", [] { return Installed(&SetDocumentServices); }},
      {"drawing files", [] { return Installed(&SetDrawingFiles); }},
      {"geodata folder source", [] { return Installed(&coordsys::SetGeoDataFolderSource); }},
      {"grade check's offset page",
       [] {
         fieldwork::GradeOffsetPageFactory previous = fieldwork::SetGradeOffsetPageFactory(nullptr);
         const bool installed = static_cast<bool>(previous);
         fieldwork::SetGradeOffsetPageFactory(std::move(previous));
         return installed;
       }},
      {"GNSS settings hooks", [] { return dynamic_cast<gnss::GnssSettingsHooks*>(&settings::Hooks()) != nullptr; }},
      {"GNSS site queries", [] { return Installed(&SetGnssSiteQueries); }},
      {"GNSS total-station services", [] { return Installed(&gnss::SetGnssTsServices); }},
      {"main-window channel", [] { return Installed(&SetMainWindowChannel); }},
      {"map GNSS", [] { return Installed(&SetMapGnss); }},
      {"map hooks", [] { return Installed(&SetMapHooks); }},
      {"machine-control coordinate systems", [] { return Installed(&SetMcCoordinateSystems); }},
      {"measure services", [] { return Installed(&fieldwork::SetMeasureServices); }},
      {"memory-card saver hooks", [] { return Installed(&SetMemoryCardSaverHooks); }},
      {"menu services", [] { return Installed(&shell::SetMenuServices); }},
      {"mode dialog services", [] { return Installed(&modes::SetModeDialogServices); }},
      {"mode GNSS", [] { return Installed(&modes::SetModeGnss); }},
      {"mode menus' site answers", [] { return Installed(&modes::SetModeMenuSiteAnswers); }},
      {"pick source", [] { return Installed(&modes::SetPickSource); }},
      {"record file hooks", [] { return Installed(&sitedata::SetRecordFileHooks); }},
      {"settings hooks", [] { return Installed(&settings::SetSettingsHooks); }},
      {"shell hooks", [] { return Installed(&shell::SetShellHooks); }},
      {"site dialog services", [] { return Installed(&SetSiteDialogServices); }},
      {"site hooks", [] { return Installed(&settings::SetSiteHooks); }},
      {"slope point pickers", [] { return Installed(&SetSlopePointPickers); }},
      {"station picker hooks", [] { return Installed(&SetStationPickerHooks); }},
      {"surface site source", [] { return Installed(&SetSurfaceSiteSource); }},
      {"work-order hooks", [] { return Installed(&settings::SetWorkOrderHooks); }},
      {"work report hooks", [] { return Installed(&sitedata::SetWorkReportHooks); }},
  };
}

// Slots, and start-up's "not built" lines (by their beginning), that wait for work not landed
// yet: one line each, naming the work that will install it.
const std::vector<std::string> kAwaiting = {
    // start-up and shut-down
};

// Slots whose default is the program's own answer, with what it answers from.
const std::vector<std::string> kOwnDefault = {
    "basic-mode services: the running program's change of operator and the site dialogs' mode",
    "machine-control coordinate systems: the program's coordinate-system components",
    "memory-card saver hooks: the program's card and design choices",
    "mode menus' site answers: the open document's design",
    "surface site source: the open document's points and lines",
};

// The slot a list line is for: its text before the first ':'.
std::string SlotOf(const std::string& line) { return line.substr(0, line.find(':')); }

std::set<std::string> SlotsOf(const std::vector<std::string>& lines) {
  std::set<std::string> slots;
  for (const std::string& line : lines) slots.insert(SlotOf(line));
  return slots;
}

// The program run in-process with the assembly, from start-up through the operator to its main
// menu, where `atMainMenu` runs (it may drive dialogs it opens), to the exit.
class RunningProgramTest : public marvek::testing::DialogTest {
 protected:
  RunningProgramTest() {
    clock.SetAdvanceOnUiThreadWaits(true);
    marvek::shell::ClearStartupLog();
    ResetAllSitesSettings();
    options.programPath = fs::path(MARVEK_PROGRAM);
    assembly.Apply(options);
    const fs::path root = marvek::testing::TempDir() / "Data" / "Marvek Data";
    fs::create_directories(root);
    std::ofstream(root / "AllSites.ini", std::ios::binary) << "[Units]\r\nDefaultDistance=0\r\n";
    WriteProfileDataRoot(CString::FromUtf8((root.string() + "/")));
  }
  ~RunningProgramTest() override { ResetAllSitesSettings(); }

  // Runs the program; `atMainMenu` queues the driver's steps for the main menu.
  void Run(const std::function<void()>& atMainMenu) {
    driver.AnswerMessageBoxes({IDOK});  // the total-station library
    driver.Then([](marvek::ui::DialogDriver& d) {
      ::SetWindowText(d.Control(1103), u"Ann");  // the operator's name
      d.Press(VK_RETURN);
    });
    atMainMenu();
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });  // the shut-down menu
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });        // exit
    {
      marvek::shell::CFSProgram program(assembly.StartupServices(), options);
      EXPECT_TRUE(program.InitInstance());
      program.ExitInstance();
    }
    for (const std::string& error : driver.errors()) ADD_FAILURE() << error;
    EXPECT_TRUE(driver.finished());
  }

  marvek::program::ProgramAssembly assembly;
  marvek::shell::StartupOptions options;
};

using CensusTest = RunningProgramTest;

TEST_F(CensusTest, EverySlotIsAnsweredOrNamesTheWorkItAwaits) {
  std::vector<std::string> answered, unanswered;
  Run([&] {
    driver.Then([&](marvek::ui::DialogDriver&) {
      for (const Slot& slot : Slots()) (slot.answered() ? answered : unanswered).push_back(slot.name);
    });
  });
  ASSERT_FALSE(answered.empty() && unanswered.empty()) << "the main menu never showed";

  const std::set<std::string> awaiting = SlotsOf(kAwaiting), ownDefault = SlotsOf(kOwnDefault);
  for (const std::string& slot : unanswered)
    EXPECT_TRUE(awaiting.count(slot) || ownDefault.count(slot))
        << "\"" << slot << "\" holds its default: install the program's answer in the assembly, or list it";
  for (const std::string& slot : answered)
    EXPECT_FALSE(awaiting.count(slot) || ownDefault.count(slot))
        << "\"" << slot << "\" is answered now: take its line off the census";

  // Start-up's and shut-down's stand-ins.
  std::set<std::string> logged;
  for (const std::string& line : marvek::shell::StartupLogLines()) {
    if (line.find("not built") == std::string::npos) continue;
    logged.insert(SlotOf(line));
    EXPECT_TRUE(awaiting.count(SlotOf(line))) << "\"" << line << "\": name the work it awaits";
  }
  const std::set<std::string> slotNames = [] {
    std::set<std::string> names;
    for (const Slot& slot : Slots()) names.insert(slot.name);
    return names;
  }();
  for (const std::string& slot : awaiting)
    EXPECT_TRUE(slotNames.count(slot) || logged.count(slot))
        << "\"" << slot << "\" no longer stands in at start-up or shut-down: take its line off the census";
}

// The shell's start-up puts the operator's mode in front of the site dialogs' services; the
// program's own (the wizards, the work order's map view) still answer behind it.
TEST_F(RunningProgramTest, TheSiteDialogsKeepTheProgramsServicesBehindTheOperatorsMode) {
  bool mapView = false;
  int mode = -1;
  Run([&] {
    driver.Then([&](marvek::ui::DialogDriver&) {
      mode = marvek::SiteDialogServicesInUse().UserMode();
      marvek::WorkOrderView view;
      view.site = u"Demo";
      view.workOrder = u"Day 1";
      EXPECT_FALSE(marvek::SiteDialogServicesInUse().RunWorkOrderView(view));
    });
    driver.Then([&](marvek::ui::DialogDriver& d) {
      mapView = dynamic_cast<CFSWorkOrderMapDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
  });
  EXPECT_EQ(mode, 2);
  EXPECT_TRUE(mapView) << "the opened work order's view is the program's map screen";
}

// The document's numbered menu, help text, surface line and format settings screens are the
// program's own: the menu answers the item chosen by its number, the help text shows its title
// and text with the OK key alone, labelled by the caller's text, a surface line is defined on
// the map dialog of tapped job points, and a new site's formats on the shell's settings page.
TEST_F(RunningProgramTest, TheDocumentsMenuHelpTextSurfaceLineAndFormatScreensAreTheProgramsOwn) {
  int chosen = -1;
  bool helpShown = false, okShown = false, cancelShown = true, lineDialog = false, lineDefined = true,
       formatPage = false;
  Run([&] {
    driver.Then([&](marvek::ui::DialogDriver&) {
      chosen = marvek::DocumentServicesInUse().RunMenuDialog(5254, 5255, {CString(u"First"), CString(u"Second")});
    });
    driver.Then([](marvek::ui::DialogDriver& d) { d.Press('2'); });
    driver.Then([&](marvek::ui::DialogDriver&) {
      marvek::DocumentServicesInUse().ShowHelpText(6641, CString(u"Two files were copied."), 5035);
    });
    driver.Then([&](marvek::ui::DialogDriver& d) {
      auto* dialog = dynamic_cast<CFSHelpTextDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
      ASSERT_NE(dialog, nullptr);
      d.Pump();
      helpShown = marvek::ui::ScreenShowsText(std::u16string(LoadResString(6641).GetString())) &&
                  marvek::ui::ScreenShowsText(u"Two files were copied.");
      okShown = marvek::ui::ScreenShowsText(std::u16string(LoadResString(5035).GetString()));
      CKeyBar* keys = dialog->GetKeyBar();
      ASSERT_NE(keys, nullptr);
      cancelShown = keys->IsCancelKeyShown() != FALSE;
      d.Press(VK_RETURN);
    });
    driver.Then([&](marvek::ui::DialogDriver&) {
      lineDefined = marvek::DocumentServicesInUse().DefineSurfaceLine(kLinesBoundary, CString(u"Boundary1"));
    });
    driver.Then([&](marvek::ui::DialogDriver& d) {
      lineDialog = dynamic_cast<CFSDefineSurfaceLineDlg*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
    driver.Then([&](marvek::ui::DialogDriver&) { marvek::DocumentServicesInUse().RunFormatSettingsDialog(); });
    driver.Then([&](marvek::ui::DialogDriver& d) {
      formatPage = dynamic_cast<marvek::shell::CFSFormatSettings*>(CWnd::FromHandlePermanent(d.Dialog())) != nullptr;
      ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
    });
  });
  EXPECT_TRUE(formatPage) << "the new site's format settings";
  EXPECT_EQ(chosen, 2);
  EXPECT_TRUE(helpShown) << "the title and the text";
  EXPECT_TRUE(okShown) << "the OK key's text";
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(lineDialog);
  EXPECT_FALSE(lineDefined) << "cancelled";
}

// The map's test keys follow the marker file "EnableTestFunctions" beside the program at
// start-up: with it, Ctrl+R on a map screen reached from the menus (the work order opened from the
// work-order menu, then the compute menu's distance and area) shows the position rate in the
// map's corner and a second Ctrl+R takes it off; without it, Ctrl+R shows nothing.
class TestFunctionsTest : public RunningProgramTest {
 protected:
  // Runs the program from a folder of its own, the marker file beside it when `marker`; from the
  // main menu the distance and area screen opens and Ctrl+R is pressed twice. Whether the rate
  // showed after each.
  std::pair<bool, bool> RateShownAfterTwoCtrlR(bool marker) {
    const fs::path folder = marvek::testing::MakeTempSubdir(marker ? "program-marked" : "program-plain");
    std::string error;
    options.programPath =
        marvek::testing::CopyProgramBeside(fs::path(MARVEK_PROGRAM), folder, {"Marvek_PC.ltk", "cp1252.txt"}, &error);
    EXPECT_FALSE(options.programPath.empty()) << error;
    if (marker) marvek::testing::WriteFile(folder / "EnableTestFunctions.txt", "");
    std::pair<bool, bool> shown{false, true};
    auto ctrlR = [](marvek::ui::DialogDriver& d) {
      marvek::ui::InjectKey(VK_CONTROL, true);
      d.Press('R');
      d.Pump();
      marvek::ui::InjectKey(VK_CONTROL, false);
      d.Pump();
      // The map's next paint.
      if (auto* screen = dynamic_cast<CFSMapDlg*>(CWnd::FromHandlePermanent(d.Dialog()))) {
        ::InvalidateRect(screen->GetPlanControl().GetSafeHwnd(), nullptr, FALSE);
        ::UpdateWindow(screen->GetPlanControl().GetSafeHwnd());
      }
      d.Pump();
    };
    // A site with one work order in the data root.
    const fs::path site = marvek::testing::TempDir() / "Data" / "Marvek Data" / "Plain";
    fs::create_directories(site / "Work Orders" / "Day1");
    marvek::testing::WriteFile(site / "Site.ini", "[Units]\r\n");
    Run([&] {
      // Work orders, open a work order: the site, its work order, no design; then compute,
      // distance and area.
      for (UINT key : {UINT('1'), UINT('2'), UINT(VK_RETURN), UINT(VK_RETURN), UINT(VK_RETURN), UINT('5'), UINT('3')})
        driver.Then([key](marvek::ui::DialogDriver& d) { d.Press(key); });
      driver.Then([&](marvek::ui::DialogDriver& d) {
        EXPECT_NE(dynamic_cast<CFSMapDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr);
        ctrlR(d);
        shown.first = marvek::ui::ScreenShowsText(u" Hz");
        ctrlR(d);
        shown.second = marvek::ui::ScreenShowsText(u" Hz");
        ::PostMessage(d.Dialog(), WM_COMMAND, IDCANCEL, 0);
      });
      driver.Then([](marvek::ui::DialogDriver& d) { d.Press(VK_ESCAPE); });  // the compute menu
    });
    GetMapControlGlobals().rateDisplay = false;  // as the program starts, whatever the keys did
    return shown;
  }
};

TEST_F(TestFunctionsTest, WithTheMarkerFileCtrlRShowsThePositionRateAndTakesItOff) {
  EXPECT_EQ(RateShownAfterTwoCtrlR(true), std::make_pair(true, false));
}

TEST_F(TestFunctionsTest, WithoutTheMarkerFileCtrlRShowsNoPositionRate) {
  EXPECT_EQ(RateShownAfterTwoCtrlR(false), std::make_pair(false, false));
}

}  // namespace
